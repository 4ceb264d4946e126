// The command-line tool as a whole process: 1,000 typical studies in one `clearance analyze` batch
// against 1,000 runs of `clearance analyze` on one file each.
#include <benchmark/benchmark.h>
#include <spawn.h>
#include <sys/wait.h>
#include <fcntl.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

extern char** environ;

namespace {

namespace fs = std::filesystem;
constexpr int studies = 1000;

// The three example studies, copied round-robin into a folder that goes when the program ends.
struct StudyFolder {
    fs::path dir = fs::temp_directory_path() / ("clearance_batch_bench_" + std::to_string(::getpid()));
    std::vector<std::string> files;
    StudyFolder() {
        fs::create_directories(dir);
        const char* examples[] = {"duplicate.zev", "single_below_loq.zev", "triplicate_missing_sample.zev"};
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

// Runs the tool with standard output to /dev/null; the exit code.
int run(const std::vector<std::string>& args) {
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
    waitpid(pid, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

void BM_OneBatchOf1000Studies(benchmark::State& state) {
    std::vector<std::string> args = {"analyze", "--csv"};
    for (const auto& f : study_files()) args.push_back(f);
    for (auto _ : state)
        if (run(args) != 0) state.SkipWithError("the batch failed");
    state.SetItemsProcessed(state.iterations() * studies);
}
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
