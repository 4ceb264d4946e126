/*
 * Starts the command line program as a child process and hands back what it printed and how it
 * ended. Both run_cli overloads end in run_cli_in, which sets up temporary files for the standard
 * streams, forks, applies the CliSetup in the child and then replaces the child with the program.
 * The parent reads the files only after the child has ended, so the output is complete by then.
 */
#include "cli/cli_runner.h"

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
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

CliResult run_cli_in(const std::vector<std::string>& args, const std::string& stdin_text, const CliSetup& setup);

CliResult run_cli(const std::vector<std::string>& args, const std::string& stdin_text) {
    return run_cli_in(args, stdin_text, CliSetup{});
}

CliResult run_cli(const std::vector<std::string>& args, const CliSetup& setup) { return run_cli_in(args, "", setup); }

CliResult run_cli_in(const std::vector<std::string>& args, const std::string& stdin_text, const CliSetup& setup) {
    char out_name[] = "/tmp/clearance_cli_out_XXXXXX";
    char err_name[] = "/tmp/clearance_cli_err_XXXXXX";
    char in_name[] = "/tmp/clearance_cli_in_XXXXXX";
    int out_fd = mkstemp(out_name);
    int err_fd = mkstemp(err_name);
    int in_fd = mkstemp(in_name);
    if (out_fd < 0 || err_fd < 0 || in_fd < 0) throw std::runtime_error("cannot create temporary files");
    if (!stdin_text.empty() && write(in_fd, stdin_text.data(), stdin_text.size()) < 0)
        throw std::runtime_error("cannot write stdin file");
    // The child inherits this descriptor together with its file offset, so without the rewind it
    // would start reading behind the text just written.
    lseek(in_fd, 0, SEEK_SET);

    // A file size limit would cut standard error short too; a pipe is not limited.
    int err_pipe[2] = {-1, -1};
    if (setup.file_size_limit > 0 && pipe(err_pipe) != 0) throw std::runtime_error("cannot make a pipe");
    pid_t pid = fork();
    if (pid == 0) {
        dup2(in_fd, 0);
        if (!setup.stdout_path.empty()) {
            const int fd = open(setup.stdout_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
            if (fd < 0) _exit(126);
            // Putting the file onto out_fd's number lets the dup2 below send standard output
            // there; the temporary file stays empty, and so does r.out.
            dup2(fd, out_fd);
        }
        dup2(out_fd, 1);
        dup2(err_pipe[1] >= 0 ? err_pipe[1] : err_fd, 2);
        if (err_pipe[0] >= 0) close(err_pipe[0]);
        if (setup.file_size_limit > 0) {
            signal(SIGXFSZ, SIG_IGN);
            struct rlimit limit {setup.file_size_limit, setup.file_size_limit};
            if (setrlimit(RLIMIT_FSIZE, &limit) != 0) _exit(126);
        }
        if (setup.alarm_seconds > 0) alarm(setup.alarm_seconds);
        std::vector<char*> argv;
        std::string exe = CLEARANCE_CLI;
        argv.push_back(exe.data());
        std::vector<std::string> copy = args;
        for (auto& a : copy) argv.push_back(a.data());
        argv.push_back(nullptr);
        execv(exe.c_str(), argv.data());
        _exit(127);
    }
    std::string piped_err;
    if (err_pipe[0] >= 0) {
        // The read loop sees end of file only once every write end is closed, the parent's own
        // included. Reading before waitpid also keeps a child with much output from blocking on a
        // full pipe.
        close(err_pipe[1]);
        char chunk[4096];
        for (ssize_t n; (n = read(err_pipe[0], chunk, sizeof chunk)) != 0;) {
            if (n < 0 && errno == EINTR) continue;
            if (n < 0) break;
            piped_err.append(chunk, static_cast<std::size_t>(n));
        }
        close(err_pipe[0]);
    }
    int status = 0;
    waitpid(pid, &status, 0);
    close(out_fd);
    close(err_fd);
    close(in_fd);
    CliResult r;
    r.exit_code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    r.out = slurp(out_name);
    // The closed descriptor's number still tells which of the two ways standard error was
    // collected.
    r.err = err_pipe[0] >= 0 ? piped_err : slurp(err_name);
    std::remove(out_name);
    std::remove(err_name);
    std::remove(in_name);
    return r;
}

}  // namespace clearance::testing
