/*
 * Shows what a .zev file holds: its header, its counts and the mean of each sample, as aligned
 * text or as JSON. run_info opens the file into a Session and passes that to one of two
 * formatters, which only read it. Both take most values from the dataset but tmax and scale_cmax
 * from the session's settings, so the file must be opened before either runs. A field added to one
 * formatter has to be added to the other by hand.
 */
#include <filesystem>
#include <iostream>
#include <memory>

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include "cli/cli_output.h"
#include "cli/commands.h"
#include "shell/file_commands.h"
#include "text/number_format.h"
#include "model/recording_ui.h"
#include "model/session.h"

namespace clearance::cli {
namespace {

struct InfoOptions {
    std::string file;
    bool json = false;
};

// JSON arrays run from 0: element i holds animal i + 1 (and sample j + 1 within it).
nlohmann::json info_json(const Session& s) {
    // Two animals with 3 and 2 samples give n_samples as [3, 2] and conc_mean as one row of 3
    // values and one of 2. The rows are not padded, and an animal without samples still adds an
    // empty row, so an index means the same animal in each array.
    const Dataset& ds = s.dataset;
    nlohmann::json n_samples = nlohmann::json::array(), n_repl = nlohmann::json::array(),
                   n_obs = nlohmann::json::array(), conc_mean = nlohmann::json::array(),
                   time_of_sample = nlohmann::json::array();
    for (int a = 1; a <= ds.ntot; ++a) {
        n_samples.push_back(ds.n_samples(a));
        n_obs.push_back(ds.n_obs(a));
        nlohmann::json repl_row = nlohmann::json::array(), mean_row = nlohmann::json::array(),
                       time_row = nlohmann::json::array();
        for (int smp = 1; smp <= ds.n_samples(a); ++smp) {
            repl_row.push_back(ds.n_repl(a, smp));
            mean_row.push_back(ds.conc_mean(a, smp));
            time_row.push_back(ds.time_of_sample(a, smp));
        }
        n_repl.push_back(repl_row);
        conc_mean.push_back(mean_row);
        time_of_sample.push_back(time_row);
    }
    // Each entry is a pair that starts with a string, which is what makes the library build an
    // object here and not an array. Its default object type sorts by key, so the order below is
    // not the order printed.
    return {{"data_path", ds.data_path},
            {"data_name", ds.data_name},
            {"exp_no", ds.exp_no},
            {"exp_date", ds.exp_date},
            {"species", ds.species},
            {"ntot", ds.ntot},
            {"mrl", ds.mrl},
            {"loq", ds.loq},
            {"cv_method", ds.cv_method},
            {"repl", ds.repl},
            {"n_milkings", ds.n_milkings},
            {"max_time", ds.max_time},
            {"max_log_conc", ds.max_log_conc},
            {"tmax", s.settings.tmax},
            {"scale_cmax", s.settings.scale_cmax},
            {"n_samples", n_samples},
            {"n_repl", n_repl},
            {"n_obs", n_obs},
            {"time_of_sample", time_of_sample},
            {"conc_mean", conc_mean}};
}

std::string info_text(const Session& s) {
    const Dataset& ds = s.dataset;
    std::string out;
    // Names are padded to 13 columns, enough for the longest one used here, max_log_conc with 12
    // characters; a name longer than 13 would push its value out of line.
    auto field = [&](const char* name, const std::string& value) { out += fmt::format("{:<13} {}\n", name, value); };
    field("data_name", ds.data_name);
    field("exp_no", ds.exp_no);
    field("exp_date", ds.exp_date);
    field("species", ds.species);
    field("ntot", std::to_string(ds.ntot));
    field("mrl", plain_number(ds.mrl));
    field("loq", plain_number(ds.loq));
    field("cv_method", plain_number(ds.cv_method));
    field("repl", std::to_string(ds.repl));
    field("n_milkings", std::to_string(ds.n_milkings));
    field("max_time", std::to_string(ds.max_time));
    field("max_log_conc", std::to_string(ds.max_log_conc));
    field("tmax", plain_number(s.settings.tmax));
    field("scale_cmax", plain_number(s.settings.scale_cmax));
    // With no animals the text ends after the header fields, so no table heading is printed
    // without rows.
    if (ds.ntot == 0) return out;
    out += "\nconc_mean: censored mean of each sample at time_of_sample\n";
    // The widths must match those of the row format below, or the headings no longer stand over
    // their columns.
    out += fmt::format("{:>6} {:>6} {:>12} {:>6} {:>12}\n", "animal", "sample", "time", "n_repl", "conc_mean");
    for (int a = 1; a <= ds.ntot; ++a)
        for (int smp = 1; smp <= ds.n_samples(a); ++smp)
            out += fmt::format("{:>6} {:>6} {:>12} {:>6} {:>12}\n", a, smp, plain_number(ds.time_of_sample(a, smp)),
                               ds.n_repl(a, smp), plain_number(ds.conc_mean(a, smp)));
    return out;
}

int run_info(const InfoOptions& o) {
    auto session = std::make_unique<Session>();
    RecordingUi ui;
    // Only the last part of the path is passed as the name: "data/study.zev" gives "study.zev",
    // while the full path is still what gets opened.
    const std::string name = std::filesystem::path(o.file).filename().string();
    ReadResult r = open_dataset_file(*session, ui, o.file, name);
    if (!r.ok) {
        std::cerr << "file does not exist\n" << o.file << ": " << r.reason << "\n";
        return exit_unreadable;
    }
    if (o.json)
        std::cout << json_text(info_json(*session));
    else
        std::cout << info_text(*session);
    return exit_ok;
}

}  // namespace

Runner add_info_command(CLI::App& app) {
    // Shared with the returned callback, because parsing fills the options only after this
    // function has ended.
    auto o = std::make_shared<InfoOptions>();
    CLI::App* sub = app.add_subcommand("info", "show the header, counts and sample means of a .zev file");
    sub->add_option("file", o->file, "the .zev dataset")->required();
    sub->add_flag("--json", o->json, "print as JSON (arrays run from animal 1 at index 0)");
    return [o] { return run_info(*o); };
}

}  // namespace clearance::cli
