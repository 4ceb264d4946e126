// The command-line tool as a whole process: 1,000 typical studies in one `clearance analyze` batch
// against 1,000 runs of `clearance analyze` on one file each; the batch's peak memory for 10 and for
// 1,000 files; and the CPU time a batch spends on a study against the analysis of the same studies
// in this process.
#include <benchmark/benchmark.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <fcntl.h>
#include <unistd.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "model/recording_ui.h"
#include "model/session.h"
#include "shell/analysis_commands.h"
#include "shell/file_commands.h"

extern char** environ;

namespace {

namespace fs = std::filesystem;
using namespace clearance;
constexpr int studies = 1000;

// The three example studies, copied round-robin into a folder that goes when the program ends.
const char* const examples[] = {"duplicate.zev", "single_below_loq.zev", "triplicate_missing_sample.zev"};

struct StudyFolder {
    fs::path dir = fs::temp_directory_path() / ("clearance_batch_bench_" + std::to_string(::getpid()));
    std::vector<std::string> files;
    StudyFolder() {
        fs::create_directories(dir);
        for (int i = 0; i < studies; ++i) {
            const fs::path f = dir / ("study_" + std::to_string(i) + ".zev");
            fs::copy_file(fs::path(CLEARANCE_EXAMPLES) / examples[i % 3], f, fs::copy_options::overwrite_existing);
            files.push_back(f.string());
        }
    }
    ~StudyFolder() {
        std::error_code ec;
        fs::remove_all(dir, ec);
    }
};

const std::vector<std::string>& study_files() {
    static StudyFolder folder;
    return folder.files;
}

// What the kernel counted for a finished child: the figures /usr/bin/time -v prints as its CPU
// times and its "Maximum resident set size".
struct ChildUsage {
    double cpu_seconds = 0;
    long max_rss_kb = 0;
};

// Runs the tool with standard output to /dev/null; the exit code.
int run(const std::vector<std::string>& args, ChildUsage* usage = nullptr) {
    std::vector<char*> argv;
    std::string prog = CLEARANCE_CLI;
    argv.push_back(prog.data());
    std::vector<std::string> copy = args;
    for (auto& a : copy) argv.push_back(a.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    pid_t pid = 0;
    const int rc = posix_spawn(&pid, prog.c_str(), &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (rc != 0) return -1;
    int status = 0;
    struct rusage ru {};
    wait4(pid, &status, 0, &ru);
    if (usage) {
        usage->cpu_seconds = static_cast<double>(ru.ru_utime.tv_sec + ru.ru_stime.tv_sec) +
                             static_cast<double>(ru.ru_utime.tv_usec + ru.ru_stime.tv_usec) * 1e-6;
        usage->max_rss_kb = ru.ru_maxrss;
    }
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

void BM_OneBatchOf1000Studies(benchmark::State& state) {
    std::vector<std::string> args = {"analyze", "--csv"};
    for (const auto& f : study_files()) args.push_back(f);
    double cpu = 0;
    for (auto _ : state) {
        ChildUsage u;
        if (run(args, &u) != 0) state.SkipWithError("the batch failed");
        cpu += u.cpu_seconds;
    }
    state.SetItemsProcessed(state.iterations() * studies);
    // The CPU time of all threads of the batch, start and output included, per study.
    state.counters["cpu_per_study_ns"] = cpu * 1e9 / (static_cast<double>(state.iterations()) * studies);
}

// The batch's peak resident memory, with the CSV rows it prints as in BM_OneBatchOf1000Studies.
void BM_BatchPeakMemory(benchmark::State& state) {
    const auto count = static_cast<std::size_t>(state.range(0));
    std::vector<std::string> args = {"analyze", "--csv"};
    for (std::size_t i = 0; i < count; ++i) args.push_back(study_files()[i]);
    long peak = 0;
    for (auto _ : state) {
        ChildUsage u;
        if (run(args, &u) != 0) state.SkipWithError("the batch failed");
        peak = std::max(peak, u.max_rss_kb);
    }
    state.counters["max_rss_kb"] = static_cast<double>(peak);
}
BENCHMARK(BM_BatchPeakMemory)->Arg(10)->Arg(1000)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

// The same studies analysed in this process, one at a time: read and Total Analysis, as a batch does
// for each file before it prints the row. Its CPU time per study is what the batch is held to.
void BM_InProcessAnalysisOfTheExamples(benchmark::State& state) {
    RecordingUi ui;
    ui.set_keep_progress_history(false);
    std::size_t i = 0;
    for (auto _ : state) {
        const std::string file = study_files()[i++ % 3];
        auto s = std::make_unique<Session>();
        if (!open_dataset_file(*s, ui, file, fs::path(file).filename().string()).ok)
            state.SkipWithError("an example could not be read");
        ui.clear();
        benchmark::DoNotOptimize(total_analysis_command(*s, ui));
    }
}
BENCHMARK(BM_InProcessAnalysisOfTheExamples)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_OneBatchOf1000Studies)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

void BM_1000SingleRuns(benchmark::State& state) {
    for (auto _ : state)
        for (const auto& f : study_files())
            if (run({"analyze", f, "--csv"}) != 0) {
                state.SkipWithError("a run failed");
                break;
            }
    state.SetItemsProcessed(state.iterations() * studies);
}
BENCHMARK(BM_1000SingleRuns)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);

}  // namespace
