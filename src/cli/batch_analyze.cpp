#include "cli/batch_analyze.h"

#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <filesystem>
#include <iostream>
#include <map>
#include <memory>
#include <thread>

#include <nlohmann/json.hpp>

#include "cli/commands.h"
#include "cli/analysis_run.h"
#include "cli/method_cli.h"
#include "dataset/zev_file.h"
#include "methods/total_analysis.h"
#include "model/outcome.h"
#include "model/outcome_text.h"

namespace clearance::cli {
namespace {

// Beyond this many files the batch shows how far it is, when standard error is a terminal.
constexpr std::size_t progress_above = 4;

struct FileOutcome {
    bool ok = false;
    std::string error;
    std::vector<std::string> cells;  // the CSV cells after the file name
    nlohmann::json document;
    std::string text;
};

// The outcome column: what the run came to, in words a spreadsheet filter can use.
std::string outcome_name(OutcomeKind k) {
    switch (k) {
        case OutcomeKind::withdrawal_time: return "withdrawal time";
        case OutcomeKind::no_safe_time: return "no safe time";
        case OutcomeKind::beyond_tmax: return "beyond tmax";
        case OutcomeKind::rising_curve: return "rising curve";
        case OutcomeKind::unsafe_to_end: return "unsafe to the end";
        case OutcomeKind::not_applicable: return "not applicable";
        case OutcomeKind::refused: return "refused";
        case OutcomeKind::none: break;
    }
    return "none";
}

// The Total Analysis table as one row: every cell named by its variant and method.
std::vector<std::string> total_header() {
    std::vector<std::string> head;
    for (int row = 1; row <= 5; ++row)
        for (int col = 1; col <= 4; ++col)
            head.push_back(std::string(total_row_labels[row]) + " " + total_column_names[col]);
    return head;
}

std::vector<std::string> csv_header(const std::string& method) {
    std::vector<std::string> head = {"file"};
    std::vector<std::string> cells =
        method == "total" ? total_header() : std::vector<std::string>{"method", "withdrawal time", "outcome"};
    head.insert(head.end(), cells.begin(), cells.end());
    head.push_back("error");
    return head;
}

std::size_t cell_count(const std::string& method) { return csv_header(method).size() - 2; }

std::string joined_messages(const RecordingUi& ui) {
    std::string out;
    for (const auto& m : ui.messages()) out += (out.empty() ? "" : "; ") + m.text;
    return out;
}

FileOutcome analyse_one(const BatchRequest& req, const std::string& file) {
    FileOutcome out;
    // Read first on its own, so an unreadable file reports its reason in its row instead of
    // printing beside the other files' output.
    {
        auto probe = std::make_unique<Dataset>();
        const ReadResult r = read_dataset(file, file, *probe);
        if (!r.ok) {
            out.error = "file does not exist: " + r.reason;
            out.document = {{"file", file}, {"error", out.error}};
            out.text = "error: " + out.error + "\n";
            return out;
        }
    }
    const MethodCli method = method_cli_for(req.method);
    auto session = std::make_unique<Session>();
    RecordingUi ui;
    SessionOptions so = req.session;
    so.file = file;
    if (prepare_session(*session, ui, so) != exit_ok) {
        out.error = "file does not exist";
        out.document = {{"file", file}, {"error", out.error}};
        out.text = "error: " + out.error + "\n";
        return out;
    }
    const std::string setting_messages = joined_messages(ui);
    ui.clear();
    const std::unique_ptr<AnalysisResult> result = run_analysis(*session, method_of(req.method));
    const AnalysisResult& r = *result;
    const Session& s = *session;

    const std::string table = method.csv(s);
    out.ok = !table.empty();
    if (!out.ok) {
        for (const auto& m : r.messages) out.error += (out.error.empty() ? "" : "; ") + m.text;
        if (out.error.empty()) out.error = "the method left no table";
    }

    nlohmann::json j = analysis_document(s, r, method);
    j["file"] = file;
    if (!setting_messages.empty()) j["setting_messages"] = setting_messages;
    if (!out.ok) j["error"] = out.error;
    out.document = std::move(j);

    if (req.method == "total") {
        if (out.ok)
            for (const auto& row : total_csv_cells(s)) out.cells.insert(out.cells.end(), row.begin(), row.end());
    } else {
        const Outcome& o = s.outcome;
        const bool time = out.ok && o.kind == OutcomeKind::withdrawal_time;
        out.cells = {method_name(method_of(req.method)), time ? (o.method == Method::scpm ? csv_number(o.value) : csv_shown(o.value, 3)) : "",
                     out.ok ? outcome_name(o.kind) : "refused"};
    }
    out.cells.resize(cell_count(req.method));

    out.text = analysis_text(s, r, method, method_of(req.method));
    return out;
}

}  // namespace

int run_batch_analyze(const BatchRequest& req) {
    const std::size_t n = req.files.size();
    std::vector<FileOutcome> outcomes(n);
    std::atomic<std::size_t> next{0}, done{0};
    const bool show_progress = n > progress_above && ::isatty(STDERR_FILENO);
    const unsigned cores = std::max(1u, std::thread::hardware_concurrency());
    const std::size_t workers = std::min<std::size_t>(cores, n);

    auto work = [&] {
        for (std::size_t i; (i = next.fetch_add(1)) < n;) {
            try {
                outcomes[i] = analyse_one(req, req.files[i]);
            } catch (const std::exception& e) {
                outcomes[i] = FileOutcome{};
                outcomes[i].error = std::string("the analysis failed: ") + e.what();
                outcomes[i].document = {{"file", req.files[i]}, {"error", outcomes[i].error}};
                outcomes[i].text = "error: " + outcomes[i].error + "\n";
                outcomes[i].cells.resize(cell_count(req.method));
            }
            ++done;
        }
    };
    std::vector<std::thread> pool;
    for (std::size_t w = 1; w < workers; ++w) pool.emplace_back(work);
    if (show_progress) {
        // The main thread reports while the workers run, then joins in.
        std::thread reporter([&] {
            for (std::size_t shown = ~std::size_t{0}; shown != n;) {
                const std::size_t d = done.load();
                if (d != shown) std::cerr << "\ranalysed " << d << " of " << n << " files" << std::flush;
                shown = d;
                if (d != n) std::this_thread::sleep_for(std::chrono::milliseconds(100));
            }
            std::cerr << "\n";
        });
        work();
        for (auto& t : pool) t.join();
        reporter.join();
    } else {
        work();
        for (auto& t : pool) t.join();
    }

    bool any_failed = false;
    for (const auto& o : outcomes) any_failed = any_failed || !o.ok;
    if (req.csv) {
        std::cout << csv_row(csv_header(req.method));
        for (std::size_t i = 0; i < n; ++i) {
            std::vector<std::string> row = {req.files[i]};
            outcomes[i].cells.resize(cell_count(req.method));
            row.insert(row.end(), outcomes[i].cells.begin(), outcomes[i].cells.end());
            row.push_back(outcomes[i].error);
            std::cout << csv_row(row);
        }
    } else if (req.json) {
        nlohmann::json all = nlohmann::json::array();
        for (auto& o : outcomes) all.push_back(std::move(o.document));
        std::cout << all.dump(2) << "\n";
    } else {
        for (std::size_t i = 0; i < n; ++i) std::cout << "== " << req.files[i] << "\n" << outcomes[i].text;
    }
    std::cout.flush();
    if (!std::cout) return exit_failure;
    return any_failed ? exit_failure : exit_ok;
}

}  // namespace clearance::cli
