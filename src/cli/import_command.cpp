/*
 * Converts between a CSV residue table and a .zev dataset, one verb for each direction. Import
 * reads the whole table as text, lets import_csv parse it together with the header values given as
 * options, and calls replace_file only once parsing has succeeded, so a refused table leaves the
 * output name untouched. Export loads the dataset first and then sends it either to a file or to
 * standard output. Both report failures on standard error and return the exit code that main
 * passes to StdoutCapture.
 */
#include <cctype>
#include <iostream>
#include <optional>

#include "cli/commands.h"
#include "dataset/csv_export.h"
#include "dataset/csv_import.h"
#include "dataset/file_replace.h"
#include "dataset/zev_file.h"

namespace clearance::cli {
namespace {

struct ImportOptions {
    std::string table;
    std::string output;
    // These stay empty when the option is left out, which keeps "not given" apart from a given 0
    // or an empty text; run_import hands that distinction on to import_csv.
    std::optional<std::string> exp_no, date, species;
    std::optional<double> mrl, loq, cv;
    std::string empty;  // "", "censored" or "not-taken"
};

int run_import(const ImportOptions& o) {
    if (!has_dataset_extension(o.output)) {
        std::cerr << "clearance import: " << o.output << ": extension must be (.zev) !!!\n";
        return exit_failure;
    }
    std::string text, reason;
    if (!read_table_file(o.table, text, reason)) {
        std::cerr << "clearance import: " << reason << "\n";
        return exit_unreadable;
    }
    CsvHeaderFields given;
    given.exp_no = o.exp_no;
    given.exp_date = o.date;
    given.species = o.species;
    given.mrl = o.mrl;
    given.loq = o.loq;
    given.cv_method = o.cv;
    // Without --empty the text is "" and falls through to refuse; the IsMember check on the option
    // lets no other unknown word get this far.
    const EmptyCells empty = o.empty == "censored"    ? EmptyCells::censored
                             : o.empty == "not-taken" ? EmptyCells::not_taken
                                                      : EmptyCells::refuse;
    const CsvImport in = import_csv(text, given, empty);
    if (!in.ok) {
        std::cerr << "clearance import: " << o.table << ": " << in.reason << "\n";
        if (in.line == 0 && in.reason.find("not given") != std::string::npos)
            std::cerr << "(the --mrl, --loq and --cv options give the values beside the table)\n";
        if (empty == EmptyCells::refuse && in.empty_cells > 0 && in.line == in.first_empty_line &&
            in.column == in.first_empty_column)
            std::cerr << "(--empty censored reads the " << in.empty_cells
                      << (in.empty_cells == 1 ? " empty cell" : " empty cells")
                      << " as below the LOQ, half the LOQ; --empty not-taken leaves them out, as *)\n";
        return exit_failure;
    }
    const ReplaceResult w = replace_file(absolute_dataset_path(o.output), in.zev_bytes);
    if (!w.ok) {
        std::cerr << "clearance import: " << w.reason << "\n";
        return exit_failure;
    }
    const Dataset& ds = *in.dataset;
    std::cout << o.output << ": " << ds.ntot << " animals, " << ds.n_milkings << " milkings at most, "
              << (ds.repl == 1 ? "single" : ds.repl == 2 ? "duplicate" : "triplicate") << " replicates; layout "
              << csv_layout_name(in.layout) << "; " << import_counts_text(in) << "\n";
    return exit_ok;
}

struct ExportOptions {
    std::string file;
    std::string output;
};

// A table is written only where it was asked for: a .csv name or standard output, never a .zev
// or a document name that would later be taken for one.
bool csv_name(const std::string& name) {
    // The guard comes first because size() - 4 would wrap around for a shorter name and substr
    // would throw. "Table.CSV" gives the tail ".CSV", lowered to ".csv", and is accepted.
    if (name.size() < 4) return false;
    std::string tail = name.substr(name.size() - 4);
    for (char& c : tail) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return tail == ".csv";
}

int run_export(const ExportOptions& o) {
    if (o.output != "-" && !csv_name(o.output)) {
        std::cerr << "clearance export: " << o.output
                  << ": the table is written as CSV (a name ending in .csv, or - for standard output)\n";
        return exit_usage;
    }
    auto ds = std::make_unique<Dataset>();
    const ReadResult r = read_dataset(o.file, o.file, *ds);
    if (!r.ok) {
        std::cerr << "file does not exist\n" << o.file << ": " << r.reason << "\n";
        return exit_unreadable;
    }
    // The table goes to std::cout, which main's StdoutCapture holds back; a write that fails later
    // still turns this exit_ok into 1.
    if (o.output == "-") {
        std::cout << format_csv(*ds);
        return exit_ok;
    }
    const ReplaceResult w = export_csv(*ds, o.output);
    if (!w.ok) {
        std::cerr << "clearance export: " << w.reason << "\n";
        return exit_failure;
    }
    return exit_ok;
}

}  // namespace

Runner add_import_command(CLI::App& app) {
    // The parser fills these fields after this function has returned, and the callback reads them
    // later still, so the callback shares ownership to keep them alive.
    auto o = std::make_shared<ImportOptions>();
    CLI::App* sub = app.add_subcommand(
        "import", "turn a residue table (CSV, long or wide layout) into a .zev dataset");
    sub->add_option("table", o->table, "the CSV file")->required();
    sub->add_option("-o,--output", o->output, "the .zev file to write")->required();
    sub->add_option("--exp-no", o->exp_no, "experiment number (replaces the table's \"# exp_no:\" line)");
    sub->add_option("--date", o->date, "experiment date (replaces \"# date:\")");
    sub->add_option("--species", o->species, "species (replaces \"# species:\")");
    sub->add_option("--mrl", o->mrl, "maximum residue limit (replaces \"# mrl:\")");
    sub->add_option("--loq", o->loq, "limit of quantification (replaces \"# loq:\")");
    sub->add_option("--cv", o->cv, "CV of the method, -1 to compute it from the replicates (replaces \"# cv:\")");
    sub->add_option("--empty", o->empty,
                    "what empty concentration cells are: censored (below the LOQ, stored as half the LOQ) or "
                    "not-taken (left out, as *); without it a table with empty cells is refused")
        ->check(CLI::IsMember({"censored", "not-taken"}));
    return [o] { return run_import(*o); };
}

Runner add_export_command(CLI::App& app) {
    auto o = std::make_shared<ExportOptions>();
    CLI::App* sub = app.add_subcommand("export", "write a .zev dataset as a CSV table (long layout)");
    sub->add_option("file", o->file, "the .zev dataset")->required();
    sub->add_option("-o,--output", o->output, "the CSV file to write (FILE.csv), or - for standard output")->required();
    return [o] { return run_export(*o); };
}

}  // namespace clearance::cli
