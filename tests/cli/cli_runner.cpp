#include "cli/cli_runner.h"

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <sstream>
#include <stdexcept>

namespace clearance::testing {
namespace {

std::string slurp(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

}  // namespace

CliResult run_cli(const std::vector<std::string>& args, const std::string& stdin_text) {
    char out_name[] = "/tmp/clearance_cli_out_XXXXXX";
    char err_name[] = "/tmp/clearance_cli_err_XXXXXX";
    char in_name[] = "/tmp/clearance_cli_in_XXXXXX";
    int out_fd = mkstemp(out_name);
    int err_fd = mkstemp(err_name);
    int in_fd = mkstemp(in_name);
    if (out_fd < 0 || err_fd < 0 || in_fd < 0) throw std::runtime_error("cannot create temporary files");
    if (!stdin_text.empty() && write(in_fd, stdin_text.data(), stdin_text.size()) < 0)
        throw std::runtime_error("cannot write stdin file");
    lseek(in_fd, 0, SEEK_SET);

    pid_t pid = fork();
    if (pid == 0) {
        dup2(in_fd, 0);
        dup2(out_fd, 1);
        dup2(err_fd, 2);
        std::vector<char*> argv;
        std::string exe = CLEARANCE_CLI;
        argv.push_back(exe.data());
        std::vector<std::string> copy = args;
        for (auto& a : copy) argv.push_back(a.data());
        argv.push_back(nullptr);
        execv(exe.c_str(), argv.data());
        _exit(127);
    }
    int status = 0;
    waitpid(pid, &status, 0);
    close(out_fd);
    close(err_fd);
    close(in_fd);
    CliResult r;
    r.exit_code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    r.out = slurp(out_name);
    r.err = slurp(err_name);
    std::remove(out_name);
    std::remove(err_name);
    std::remove(in_name);
    return r;
}

}  // namespace clearance::testing
