// The command-line tool as a whole process: fork, exec, dynamic linking, the run, exit. Scripts
// and pipelines start it once a file, so its start is part of every answer they get.
//
// Before the tool drew its files with cairo it linked the window library (Qt Widgets, PrintSupport,
// X11, EGL, DBus; a 38 MB binary) to write PDFs. Measured with this benchmark on the shared build
// machine (median of three runs, the old and the new binary alternating):
//   BM_CliVersion        before 13.3 ms, after 5.0 ms
//   BM_CliAnalyzeExample before 16.6 ms, after 8.1 ms (examples/duplicate.zev, the Total Analysis)
// bench/baseline.json holds the figures before for `make bench`, and the labels repeat them next to
// the ones measured now. CLEARANCE_CLI_UNDER_TEST names another binary to measure (an older build,
// for the figures before).

#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <string>
#include <vector>

extern char** environ;

namespace {

std::string tool() {
    const char* other = std::getenv("CLEARANCE_CLI_UNDER_TEST");
    return other && *other ? other : CLEARANCE_CLI;
}

// Runs the tool with its output thrown away; false when it did not end with exit status 0.
bool run(const std::vector<std::string>& args) {
    std::vector<char*> argv;
    const std::string program = tool();
    argv.push_back(const_cast<char*>(program.c_str()));
    for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    pid_t pid = 0;
    const int rc = posix_spawn(&pid, program.c_str(), &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (rc != 0) return false;
    int status = 0;
    if (waitpid(pid, &status, 0) != pid) return false;
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

void measure(benchmark::State& state, const std::vector<std::string>& args, const char* before) {
    for (auto _ : state) {
        if (!run(args)) {
            state.SkipWithError("the command-line tool did not run");
            break;
        }
    }
    state.SetLabel(before);
}

void BM_CliVersion(benchmark::State& state) { measure(state, {"--version"}, "before: 13.3 ms"); }
BENCHMARK(BM_CliVersion)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_CliAnalyzeExample(benchmark::State& state) {
    measure(state, {"analyze", std::string(CLEARANCE_EXAMPLES) + "/duplicate.zev"}, "before: 16.6 ms");
}
BENCHMARK(BM_CliAnalyzeExample)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
