/*
 * Builds what the import dialog shows before a CSV table is saved: the non-blank boxes are handed
 * to the CSV reader as header fields, and its result becomes a summary line and one row per
 * sample. Empty cells are first previewed under a provisional reading, and the user's answer is
 * then passed in for a second run. Separate helpers fill the boxes from the table, find typed
 * limits that differ from it, word the questions and name the first reason that prevents saving.
 */
#include "entry/import_preview.h"

#include <cmath>

#include "text/number_format.h"
#include "text/number_reader.h"

namespace clearance {
namespace {

bool blank(const std::string& t) { return t.find_first_not_of(" \t") == std::string::npos; }

// A typed limit as the general parameters dialog reads it: the leading number, a comma taken as the
// decimal point. A text too large for a number gives no usable value, which the checks refuse.
std::optional<double> typed_number(const std::string& text) {
    // Blank and zero must stay apart: a blank box gives no value at all, while 0 is a given value
    // that import_save_problem refuses. "1e400" also ends up as 0.
    if (blank(text)) return std::nullopt;
    const ParsedNumber p = parse_number_checked(text);
    return p.finite ? p.value : 0;
}

std::optional<std::string> typed_text(const std::string& text) {
    if (blank(text)) return std::nullopt;
    return text;
}

CsvHeaderFields given_fields(const ImportBoxes& b) {
    CsvHeaderFields f;
    f.exp_no = typed_text(b.exp_no);
    f.exp_date = typed_text(b.date);
    f.species = typed_text(b.species);
    f.mrl = typed_number(b.mrl);
    f.loq = typed_number(b.loq);
    f.cv_method = typed_number(b.cv);
    return f;
}

std::string separator_name(char c) {
    switch (c) {
        case ',': return "comma";
        case ';': return "semicolon";
        case '\t': return "tab";
    }
    return "none";
}

const char* replicate_mode(int repl) { return repl == 1 ? "single" : repl == 2 ? "duplicate" : "triplicate"; }

}  // namespace

ImportPreview preview_import(const std::string& text, const ImportBoxes& boxes) {
    // The refuse mode stands for a question not yet answered; it marks the preview as pending and
    // is not handed to the CSV reader.
    return preview_with_empty_cells(text, boxes, EmptyCells::refuse);
}

ImportPreview preview_with_empty_cells(const std::string& text, const ImportBoxes& boxes, EmptyCells empty) {
    ImportPreview p;
    // Before the question the empty cells are read as if censored, only so that the preview can
    // show the rest of the table around them; the saved dataset never takes this reading unasked.
    const bool pending = empty == EmptyCells::refuse;
    p.import = import_csv(text, given_fields(boxes), pending ? EmptyCells::censored : empty);
    const CsvImport& in = p.import;
    // A failed import leaves the rows empty and puts the reason in the summary; returning here
    // also keeps the dataset from being dereferenced.
    if (!in.ok) {
        p.summary = in.reason;
        return p;
    }
    const Dataset& ds = *in.dataset;
    p.replicate_columns = ds.repl;
    std::string counts = import_counts_text(in);
    if (pending && in.empty_cells > 0) {
        // This phrase must match the wording of import_counts_text letter for letter, or the
        // counts stay as they are. With 2 empty cells, "; 2 empty cells read as below the LOQ"
        // becomes "; 2 empty cells (marked): asked on saving whether they are below the LOQ or not
        // taken".
        const std::string read_as = "; " + std::to_string(in.empty_cells) +
                                    (in.empty_cells == 1 ? " empty cell" : " empty cells") + " read as below the LOQ";
        const std::size_t at = counts.find(read_as);
        if (at != std::string::npos)
            counts.replace(at, read_as.size(),
                           "; " + std::to_string(in.empty_cells) +
                               (in.empty_cells == 1 ? " empty cell (marked): asked on saving whether it is"
                                                    : " empty cells (marked): asked on saving whether they are") +
                               " below the LOQ or not taken");
    }
    p.summary = "layout " + csv_layout_name(in.layout) + ", " + separator_name(in.separator) + " separated; " +
                std::to_string(ds.ntot) + " animals, up to " + std::to_string(ds.n_milkings) + " milkings, " +
                replicate_mode(ds.repl) + "; " + counts;
    for (int a = 1; a <= ds.ntot; ++a)
        for (int s = 1; s <= ds.n_samples(a); ++s) {
            PreviewRow row;
            // Labels are stored from 0, animals are numbered from 1.
            row.animal = in.animal_labels[a - 1];
            row.animal_no = a;
            row.sample = s;
            row.time = plain_number(ds.time_of_sample(a, s));
            // An empty cell shows the word "empty" instead of the number the reader put in its
            // place, so a provisional value is not mistaken for a measurement.
            for (int r = 1; r <= ds.n_repl(a, s); ++r)
                row.replicates.push_back({in.was_empty(a, s, r) ? std::string("empty") : plain_number(ds.sample_conc(a, s, r)),
                                          ds.censored(a, s, r) == 1, in.was_replaced(a, s, r), in.was_empty(a, s, r)});
            p.rows.push_back(std::move(row));
        }
    return p;
}

// A field the table does not give leaves its box blank, and given_fields reads a blank box as not
// given, so absence survives the way there and back.
ImportBoxes boxes_from_table(const CsvHeaderFields& f) {
    ImportBoxes b;
    b.exp_no = f.exp_no.value_or("");
    b.date = f.exp_date.value_or("");
    b.species = f.species.value_or("");
    if (f.mrl) b.mrl = plain_number(*f.mrl);
    if (f.loq) b.loq = plain_number(*f.loq);
    if (f.cv_method) b.cv = plain_number(*f.cv_method);
    return b;
}

std::string empty_cells_question(const CsvImport& in) {
    // The wording expects at least one empty cell, since it names the place of the first.
    const int n = in.empty_cells;
    return "The table has " + std::to_string(n) + (n == 1 ? " empty cell" : " empty cells") + " (the first on line " +
           std::to_string(in.first_empty_line) + ", column " + std::to_string(in.first_empty_column) +
           "). An empty cell is neither a measurement nor a \"<LOQ\" mark.\n\n" +
           (n == 1 ? "Is it a result below the LOQ?\n\n" : "Are they results below the LOQ?\n\n") +
           "Yes: below the LOQ, stored as half the LOQ.\nNo: samples not taken, left out as *.";
}

std::vector<HeaderConflict> header_conflicts(const CsvHeaderFields& file, const ImportBoxes& typed) {
    std::vector<HeaderConflict> out;
    const auto check = [&](const char* caption, const std::optional<double>& from_file, const std::string& box) {
        const std::optional<double> v = typed_number(box);
        // A conflict needs a value on both sides. They are compared as numbers, so a typed "0.50"
        // agrees with 0.5 from the table; the question then quotes the box exactly as typed.
        if (from_file && v && *v != *from_file) out.push_back({caption, plain_number(*from_file), box});
    };
    check("MRL", file.mrl, typed.mrl);
    check("LOQ", file.loq, typed.loq);
    check("CVmeth", file.cv_method, typed.cv);
    return out;
}

std::string header_conflict_question(const HeaderConflict& c) {
    return "The table gives " + c.caption + " " + c.file_text + ", the box holds " + c.typed_text +
           ".\n\nKeep the table's value?\n\nYes: " + c.file_text + " from the table.\nNo: " + c.typed_text +
           " as typed.";
}

std::string import_save_problem(const ImportPreview& preview, const ImportBoxes& boxes) {
    // The typed limits are checked before the import result, so a bad box is named first even when
    // the table failed too. Blank boxes are skipped here, and an empty return means no problem was
    // found.
    const CsvHeaderFields f = given_fields(boxes);
    if (f.mrl && !(*f.mrl > 0)) return "MRL must be >0!!!";
    if (f.loq && !(*f.loq > 0)) return "LOQ must be >0!!!";
    // Only zero is refused, so -1 passes for duplicates and triplicates.
    if (f.cv_method && *f.cv_method == 0)
        return "CVMethod must be >0 or -1(in case of duplicate of triplicate samples)!!!";
    if (!preview.import.ok) return preview.import.reason;
    return "";
}

}  // namespace clearance
