#include "cli/batch_analyze.h"

#include <sched.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <iostream>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>

#include <nlohmann/json.hpp>

#include "clearance/clearance.h"
#include "cli/commands.h"
#include "cli/analysis_run.h"
#include "cli/method_cli.h"
#include "methods/total_analysis.h"
#include "model/outcome.h"
#include "model/outcome_text.h"

namespace clearance::cli {
namespace {

// Beyond this many files the batch shows how far it is, when standard error is a terminal.
constexpr std::size_t progress_above = 4;

// What one file adds to the output, in the one form asked for: a CSV row, a JSON array element
// (indented as the array's member), or a text section. Nothing else of the file's run is kept.
struct FileOutcome {
    bool ok = false;
    std::string bytes;
};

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

// A JSON value written as a member of the array the batch prints: its lines indented one level
// further, so the streamed array is the bytes of nlohmann's dump(2) of the whole.
std::string as_array_member(const nlohmann::json& j) {
    const std::string text = j.dump(2);
    std::string out = "  ";
    out.reserve(text.size() + text.size() / 8);
    for (const char c : text) {
        out += c;
        if (c == '\n') out += "  ";
    }
    return out;
}

std::string csv_line(const BatchRequest& req, const std::string& file, std::vector<std::string> cells,
                     const std::string& error) {
    cells.resize(cell_count(req.method));
    std::vector<std::string> row;
    row.reserve(cells.size() + 2);
    row.push_back(file);
    for (auto& c : cells) row.push_back(std::move(c));
    row.push_back(error);
    return csv_row(row);
}

FileOutcome failed_file(const BatchRequest& req, const std::string& file, const std::string& error) {
    FileOutcome out;
    if (req.csv) out.bytes = csv_line(req, file, {}, error);
    else if (req.json) out.bytes = as_array_member({{"file", file}, {"error", error}});
    else out.bytes = "== " + file + "\n" + "error: " + error + "\n";
    return out;
}

FileOutcome analyse_one(const BatchRequest& req, const std::string& file) {
    const MethodCli method = method_cli_for(req.method);
    auto session = std::make_unique<Session>();
    RecordingUi ui;
    SessionOptions so = req.session;
    so.file = file;
    // Read once; an unreadable file reports its reason in its own row instead of beside the
    // other files' output.
    int rc = exit_ok;
    const ReadResult read = read_into_session(*session, ui, so, rc);
    if (!read.ok) return failed_file(req, file, "file does not exist: " + read.reason);
    // The settings were tried before the batch began; one refused here is no row of numbers.
    if (rc != exit_ok) return failed_file(req, file, "file does not exist");

    const std::string setting_messages = joined_messages(ui);
    ui.clear();
    const RunRecord r = run_method_command(*session, method_of_key(req.method));
    const Session& s = *session;

    FileOutcome out;
    std::string error;
    out.ok = !method.csv(s).empty();
    if (!out.ok) {
        for (const auto& m : r.messages) error += (error.empty() ? "" : "; ") + m.text;
        if (error.empty()) error = "the method left no table";
    }

    if (req.csv) {
        std::vector<std::string> cells;
        if (req.method == "total") {
            if (out.ok)
                for (const auto& row : total_csv_cells(s)) cells.insert(cells.end(), row.begin(), row.end());
        } else {
            const Outcome& o = s.outcome;
            const bool time = out.ok && o.kind == OutcomeKind::withdrawal_time;
            cells = {method_name(method_of_key(req.method)), time ? (o.method == Method::scpm ? csv_number(o.value) : csv_shown(o.value, 3)) : "",
                     out.ok ? outcome_kind_name(o.kind) : "refused"};
        }
        out.bytes = csv_line(req, file, std::move(cells), error);
    } else if (req.json) {
        nlohmann::json j = analysis_document(s, r, method);
        j["file"] = file;
        if (!setting_messages.empty()) j["setting_messages"] = setting_messages;
        if (!out.ok) j["error"] = error;
        out.bytes = as_array_member(j);
    } else {
        out.bytes = "== " + file + "\n" + analysis_text(s, r, method, method_of_key(req.method));
    }
    return out;
}

// The CPUs this process may run on (taskset, cgroup cpusets), not all the machine has.
// WebAssembly has no affinity to ask about.
std::size_t usable_cpus() {
#ifndef __EMSCRIPTEN__
    cpu_set_t set;
    CPU_ZERO(&set);
    if (::sched_getaffinity(0, sizeof set, &set) == 0) return std::max(1, CPU_COUNT(&set));
#endif
    return std::max(1u, std::thread::hardware_concurrency());
}

}  // namespace

int run_batch_analyze(const BatchRequest& req) {
    const std::size_t n = req.files.size();
    const bool show_progress = n > progress_above && ::isatty(STDERR_FILENO);
    const std::size_t workers = std::max<std::size_t>(1, std::min(usable_cpus(), n));
    // A worker starts a file only this far ahead of the one printed next, so a slow file holds
    // back a bounded number of finished ones instead of the rest of the batch.
    const std::size_t window = 4 * workers;

    std::mutex mutex;
    std::condition_variable ready;      // a result was stored
    std::condition_variable room;       // a result was printed
    std::vector<std::optional<FileOutcome>> pending(window);
    std::size_t next = 0;               // the next file a worker takes
    std::size_t printed = 0;            // the files written out so far
    bool stop = false;                  // the output failed: no more work
    std::atomic<std::size_t> done{0};

    auto work = [&] {
        for (;;) {
            std::size_t i;
            {
                std::unique_lock lock(mutex);
                room.wait(lock, [&] { return stop || next >= n || next < printed + window; });
                if (stop || next >= n) return;
                i = next++;
            }
            FileOutcome o;
            try {
                o = analyse_one(req, req.files[i]);
            } catch (const std::exception& e) {
                o = failed_file(req, req.files[i], std::string("the analysis failed: ") + e.what());
            }
            {
                const std::lock_guard lock(mutex);
                pending[i % window] = std::move(o);
            }
            ++done;
            ready.notify_all();
        }
    };

    std::thread reporter;
    if (show_progress) {
        reporter = std::thread([&] {
            for (std::size_t shown = ~std::size_t{0}; shown != n;) {
                const std::size_t d = done.load();
                if (d != shown) std::cerr << "\ranalysed " << d << " of " << n << " files" << std::flush;
                shown = d;
                if (d != n) std::this_thread::sleep_for(std::chrono::milliseconds(100));
                if (d != n && [&] { const std::lock_guard lock(mutex); return stop; }()) break;
            }
            std::cerr << "\n";
        });
    }
    std::vector<std::thread> pool;
    for (std::size_t w = 0; w < workers; ++w) pool.emplace_back(work);

    if (req.csv) std::cout << csv_row(csv_header(req.method));
    else if (req.json) std::cout << (n == 0 ? "[]" : "[\n");
    bool any_failed = false;
    while (printed < n) {
        FileOutcome o;
        {
            std::unique_lock lock(mutex);
            ready.wait(lock, [&] { return pending[printed % window].has_value(); });
            o = std::move(*pending[printed % window]);
            pending[printed % window].reset();
        }
        any_failed = any_failed || !o.ok;
        std::cout << o.bytes;
        if (req.json) std::cout << (printed + 1 < n ? ",\n" : "\n]");
        {
            const std::lock_guard lock(mutex);
            ++printed;
            // A full disk or a closed pipe takes the rest of the output with it.
            if (!std::cout) stop = true;
        }
        room.notify_all();
        if (stop) break;
    }
    if (req.json) std::cout << "\n";
    for (auto& t : pool) t.join();
    if (reporter.joinable()) reporter.join();
    std::cout.flush();
    if (!std::cout) return exit_failure;
    return any_failed ? exit_failure : exit_ok;
}

}  // namespace clearance::cli
