#pragma once

// What must hold for any file the reader accepts and for any run of the methods on it, whatever
// the numbers. Shared by the fuzzers and the regression tests: each check returns the empty text
// when it holds and otherwise says what broke, so a fuzzer can abort with it and a test can print it.

#include <cmath>
#include <cstring>
#include <memory>
#include <regex>
#include <string>
#include <utility>

#include "model/dataset.h"
#include "model/dataset_limits.h"
#include "text/number_reader.h"
#include "dataset/zev_file.h"
#include "methods/scpm.h"
#include "methods/sclr_fit.h"
#include "methods/total_analysis.h"
#include "methods/ttsc.h"
#include "text/number_format.h"
#include "model/recording_ui.h"
#include "model/session.h"
#include "views/main_plot.h"
#include "views/recording_canvas.h"
#include "shell/analysis_commands.h"
#include "model/load_defaults.h"

namespace clearance::invariants {

inline std::string where(int a, int s = 0, int r = 0) {
    std::string t = "(" + std::to_string(a);
    if (s > 0) t += ", " + std::to_string(s);
    if (r > 0) t += ", " + std::to_string(r);
    return t + ")";
}

// ---------------------------------------------------------------- datasets

// A dataset as the reader leaves it after a successful read: counts within capacity, every
// value a positive finite number, and the derived fields consistent with the primary ones.
inline std::string read_dataset_problem(const Dataset& ds) {
    using L = DatasetLimits;
    if (ds.ntot < 0 || ds.ntot > L::max_animals) return "ntot " + std::to_string(ds.ntot);
    if (ds.repl < 1 || ds.repl > L::max_replicates) return "repl " + std::to_string(ds.repl);
    if (ds.n_milkings < 0 || ds.n_milkings > L::max_schedule) return "n_milkings " + std::to_string(ds.n_milkings);
    if (!std::isfinite(ds.mrl) || !std::isfinite(ds.loq) || !std::isfinite(ds.cv_method))
        return "a header number is not finite";
    double max_time = 0;
    double max_log_conc = -2;
    for (int a = 1; a <= ds.ntot; ++a) {
        const int m = ds.n_samples(a);
        if (m < 1 || m > L::max_samples) return "n_samples" + where(a) + " = " + std::to_string(m);
        int n_obs = 0;
        for (int s = 1; s <= m; ++s) {
            const int n = ds.n_repl(a, s);
            if (n < 1 || n > L::max_replicates) return "n_repl" + where(a, s) + " = " + std::to_string(n);
            n_obs += n;
            double low = INFINITY, high = 0;
            for (int r = 1; r <= n; ++r) {
                const double t = ds.sample_time(a, s, r), c = ds.sample_conc(a, s, r);
                if (!std::isfinite(t) || !(t > 0)) return "sample_time" + where(a, s, r) + " not positive";
                if (!std::isfinite(c) || !(c > 0)) return "sample_conc" + where(a, s, r) + " not positive";
                if (ds.censored(a, s, r) != (c < ds.loq ? 1 : 0)) return "censored" + where(a, s, r);
                const double entered = c < ds.loq ? ds.loq : c;
                low = std::fmin(low, entered);
                high = std::fmax(high, entered);
                max_time = std::fmax(max_time, t);
                max_log_conc = std::fmax(max_log_conc, std::log10(c));
            }
            if (ds.time_of_sample(a, s) != ds.sample_time(a, s, n)) return "time_of_sample" + where(a, s);
            // The mean lies between the values it averages, or is the one quantified replicate.
            const double mean = ds.conc_mean(a, s);
            if (!std::isfinite(mean)) return "conc_mean" + where(a, s) + " is not finite";
            const double slack = 1e-12 * high;
            bool single_value = false;
            for (int r = 1; r <= n; ++r) single_value = single_value || mean == ds.sample_conc(a, s, r);
            if (!single_value && (mean < low - slack || mean > high + slack))
                return "conc_mean" + where(a, s) + " lies outside its replicates";
        }
        if (ds.n_obs(a) != n_obs) return "n_obs" + where(a);
    }
    if (ds.max_time != static_cast<int>(std::fmin(std::floor(max_time), 2147483647.0))) return "max_time";
    if (ds.max_log_conc != static_cast<int>(std::floor(max_log_conc))) return "max_log_conc";
    return "";
}

// Every field, storage beyond the counts included, compared bit for bit (NaN equals itself).
inline bool same_dataset(const Dataset& a, const Dataset& b) {
    const auto same = [](const auto& x, const auto& y) { return std::memcmp(&x, &y, sizeof x) == 0; };
    return a.exp_no == b.exp_no && a.exp_date == b.exp_date && a.species == b.species && a.ntot == b.ntot &&
           same(a.mrl, b.mrl) && same(a.loq, b.loq) && same(a.cv_method, b.cv_method) && a.repl == b.repl &&
           a.n_milkings == b.n_milkings && same(a.milking_time_, b.milking_time_) &&
           same(a.n_samples_, b.n_samples_) && same(a.n_repl_, b.n_repl_) && same(a.sample_time_, b.sample_time_) &&
           same(a.sample_conc_, b.sample_conc_) && same(a.censored_, b.censored_) &&
           same(a.conc_mean_, b.conc_mean_) && same(a.time_of_sample_, b.time_of_sample_) &&
           same(a.n_obs_, b.n_obs_) && a.max_time == b.max_time && a.max_log_conc == b.max_log_conc &&
           a.data_path == b.data_path && a.data_name == b.data_name;
}

// A dataset the reader has never seen, to prove a failed read leaves the one it was given alone.
inline void fill_with_marker(Dataset& ds) {
    ds.exp_no = "marker";
    ds.ntot = 2;
    ds.mrl = 7;
    ds.loq = 3;
    ds.repl = 2;
    ds.n_milkings = 1;
    for (int a = 1; a <= 2; ++a) {
        ds.n_samples(a) = 1;
        ds.n_repl(a, 1) = 2;
        ds.sample_time(a, 1, 1) = ds.sample_time(a, 1, 2) = 12;
        ds.sample_conc(a, 1, 1) = ds.sample_conc(a, 1, 2) = 40 + a;
    }
    ds.n_samples(3) = 17;  // beyond the counts, and must stay so
    ds.data_path = "/marker.zev";
    ds.data_name = "marker.zev";
}

// A header text as it reads back after a save: a line break inside it (possible only for a CR in
// the middle of a line) becomes a blank, and blanks at either end are not kept.
inline std::string saved_text(std::string t) {
    for (char& c : t)
        if (c == '\r' || c == '\n') c = ' ';
    const std::size_t b = t.find_first_not_of(" \t");
    if (b == std::string::npos) return "";
    return t.substr(b, t.find_last_not_of(" \t") - b + 1);
}

// The reader on any bytes: a failure names its line and leaves the dataset alone; a success gives
// a dataset within its invariants that every writer saves, and whose saved file reads back to
// the same values. Numbers are written with 15 significant digits and header texts lose their
// outer blanks on reading, so the first save may round or trim; after that a save and a read
// change nothing.
inline std::string read_and_save_problem(const std::string& bytes) {
    auto ds = std::make_unique<Dataset>();
    fill_with_marker(*ds);
    const auto before = std::make_unique<Dataset>(*ds);
    const ReadResult r = parse_dataset(bytes, *ds);
    if (!r.ok) {
        if (r.reason.empty() || r.line < 1) return "a failed read gives no line or no reason";
        if (!same_dataset(*ds, *before)) return "a failed read changed the dataset: " + r.reason;
        return "";
    }
    if (ds->data_path != before->data_path || ds->data_name != before->data_name)
        return "parse_dataset changed the file identity";
    if (std::string p = read_dataset_problem(*ds); !p.empty()) return "after a read: " + p;
    // A file that reads has ended its last value: more digits after it would be another line, so
    // the file read with them added is the same dataset. A cut number ("0.3" of "0.397") is never
    // taken for a whole one. (A last CR stands for the CR LF it was cut from.)
    {
        auto longer = std::make_unique<Dataset>(*before);
        const std::string more = !bytes.empty() && bytes.back() == '\r' ? "\n7" : "7";
        if (!parse_dataset(bytes + more, *longer).ok || !same_dataset(*longer, *ds))
            return "the last value read had no line end: more digits would change it";
    }

    for (Writer w : {Writer::save_file, Writer::editor_return, Writer::single_replicate_entry}) {
        auto copy = std::make_unique<Dataset>(*ds);
        const FormatResult first = format_dataset(w, 0, *copy);
        if (!first.ok) return "a dataset that was read cannot be saved: " + first.reason;
        auto back = std::make_unique<Dataset>();
        const ReadResult again = parse_dataset(first.bytes, *back);
        if (!again.ok) return "a saved file cannot be read: " + again.reason;
        if (back->ntot != ds->ntot || back->n_samples_ != ds->n_samples_)
            return "a saved file reads back with other counts";
        for (int a = 1; a <= ds->ntot; ++a)
            for (int s = 1; s <= ds->n_samples(a); ++s)
                for (int r = 1; r <= back->n_repl(a, s); ++r) {
                    const double t = ds->sample_time(a, s, r), t2 = back->sample_time(a, s, r);
                    const double c = ds->sample_conc(a, s, r), c2 = back->sample_conc(a, s, r);
                    if (std::fabs(t2 - t) > 1e-14 * t || std::fabs(c2 - c) > 1e-14 * c)
                        return "a saved value reads back as another number at" + where(a, s, r);
                }
        for (auto [x, x2] : {std::pair{ds->mrl, back->mrl}, {ds->loq, back->loq}, {ds->cv_method, back->cv_method}})
            if (std::fabs(x2 - x) > 1e-14 * std::fabs(x)) return "a saved header number reads back as another number";
        if (back->exp_no != saved_text(ds->exp_no) || back->exp_date != saved_text(ds->exp_date) ||
            back->species != saved_text(ds->species))
            return "a saved header text reads back as another text";
        const FormatResult second = format_dataset(w, 0, *back);
        if (!second.ok) return "a re-read file cannot be saved: " + second.reason;
        auto again_back = std::make_unique<Dataset>();
        if (!parse_dataset(second.bytes, *again_back).ok) return "a file saved twice cannot be read";
        const FormatResult third = format_dataset(w, 0, *again_back);
        if (!third.ok || third.bytes != second.bytes) return "saving a re-read file changes it";
    }
    return "";
}

// ---------------------------------------------------------------- number texts

// A number as the displays print it: "#.###" ("12.", ".5", "."), a plain decimal ("12", "0.5")
// or either with an exponent ("1E-05").
inline bool is_number_text(const std::string& t) {
    static const std::regex number(R"(-?([0-9]+\.?[0-9]*|\.[0-9]*)(E[+-][0-9]{2,3})?)");
    return std::regex_match(t, number);
}

// The texts a method may leave in the "Withdrawal time" box.
inline std::string wt_text_problem(const std::string& t) {
    if (t.empty() || t == "n.a." || t == "WT infinit" || t == " > TMAX") return "";
    if (is_number_text(t)) return "";
    if (t.size() > 1 && t[0] == '>' && is_number_text(t.substr(1))) return "";
    return "wt_text \"" + t + "\" is not a withdrawal-time text";
}

// What one method run leaves: a finite, non-negative wt_result, a withdrawal-time text, and
// a message box for every run a check refused (a refused run leaves method_text empty). The
// dataset is only read.
inline std::string method_run_problem(const Session& s, const Dataset& before, std::size_t messages_before,
                                      const RecordingUi& ui, const std::string& method) {
    const double wt = s.settings.wt_result;
    if (!std::isfinite(wt)) return method + ": wt_result " + plain_number(wt);
    if (wt < 0) return method + ": negative wt_result " + plain_number(wt);
    if (std::string p = wt_text_problem(s.shell.wt_text); !p.empty()) return method + ": " + p;
    if (s.shell.method_text.empty() && ui.messages().size() == messages_before)
        return method + ": refused without a message";
    if (!same_dataset(s.dataset, before)) return method + " changed the dataset";
    return "";
}

// Every cell of the Total Analysis table is a finite number, and so is its text.
inline std::string total_table_problem(const Session& s) {
    for (int row = 1; row <= 5; ++row)
        for (int col = 1; col <= 4; ++col) {
            const double v = s.total.at(row, col);
            if (!std::isfinite(v)) return "total_wt" + where(row, col) + " = " + plain_number(v);
            if (v < 0) return "total_wt" + where(row, col) + " is negative";
            if (row <= 4) {
                const std::string text = total_cell_text(v, s.scpm.scpm_last_unsafe_time);
                if (text.find("NaN") != std::string::npos || text.find("Inf") != std::string::npos)
                    return "total cell text " + text;
            }
        }
    return "";
}

// ---------------------------------------------------------------- runs

// The main window redraws its plot after every run, so the fuzzers draw it too: the sanitizers
// then watch the plot code on every result the methods can leave.
// Every place it draws at must be a finite one.
inline std::string draw_plot(Session& s, Ui& ui) {
    RecordingCanvas canvas;
    draw_main_plot(s, canvas, ui);
    for (const auto& op : canvas.ops())
        for (double v : {op.x1, op.y1, op.x2, op.y2, op.radius})
            if (!std::isfinite(v)) return "the main plot draws at a place that is not finite";
    return "";
}

// Settings a user can choose before a run: the confidence, the animals per tank and Tmax.
struct RunSettings {
    int conf_option = 1;
    double animals_per_tank = 1;
    double tmax = 0;  // 0: the default the reader derives from the times
};

// A session as opening the file leaves it, with the settings applied. Null when the file does
// not read.
inline std::unique_ptr<Session> opened_session(const std::string& bytes, const RunSettings& settings) {
    auto s = std::make_unique<Session>();
    if (!parse_dataset(bytes, s->dataset).ok) return nullptr;
    s->settings.tmax = default_tmax(s->dataset.max_time);
    s->settings.scale_cmax = default_scale_cmax(s->dataset.max_log_conc);
    s->shell.plot_ready = 1;
    s->settings.conf_option = settings.conf_option;
    s->settings.z_conf = z_of(confidence_of_option(settings.conf_option));
    s->settings.animals_per_tank = settings.animals_per_tank;
    if (settings.tmax > 0) s->settings.tmax = settings.tmax;
    return s;
}

// The Total Analysis, checked after every single-method run it makes and at the end. When its
// checks refuse the dataset, each method is run on its own instead under both check-box
// settings, since their own checks are not all the same.
inline std::string analysis_problem(Session& s) {
    RecordingUi ui;
    ui.set_keep_progress_history(false);
    const auto before = std::make_unique<Dataset>(s.dataset);
    std::string problem;
    std::size_t messages = 0;
    int run = 0;
    const bool shown = total_analysis_command(s, ui, [&] {
        ++run;
        if (problem.empty())
            problem = method_run_problem(s, *before, messages, ui, "total analysis run " + std::to_string(run));
        if (std::string p = draw_plot(s, ui); problem.empty() && !p.empty()) problem = p;
        messages = ui.messages().size();
    });
    if (!problem.empty()) return problem;
    if (shown) {
        if (run != 13) return "the Total Analysis made " + std::to_string(run) + " runs";
        if (std::string p = total_table_problem(s); !p.empty()) return p;
        if (!same_dataset(s.dataset, *before)) return "the Total Analysis changed the dataset";
        return "";
    }
    if (ui.messages().empty()) return "the Total Analysis refused without a message";

    struct Method {
        const char* name;
        void (*run)(Session&, Ui&);
    };
    const Method methods[] = {{"TTSC", ttsc_command}, {"TSC", tsc_command}, {"SCPM", scpm_command}, {"SCLR", sclr_command}};
    for (bool boxes : {true, false}) {
        s.controls.monotonic_checked = s.controls.lognormal_checked = boxes;
        for (const Method& m : methods) {
            const std::size_t count = ui.messages().size();
            s.settings.wt_result = 0;
            m.run(s, ui);
            if (std::string p = method_run_problem(s, *before, count, ui, m.name); !p.empty()) return p;
            if (std::string p = draw_plot(s, ui); !p.empty()) return m.name + (": " + p);
        }
    }
    return "";
}

}  // namespace clearance::invariants
