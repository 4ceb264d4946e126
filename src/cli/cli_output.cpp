#include "cli/cli_output.h"

#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <iostream>

#include "cli/commands.h"

namespace clearance::cli {

std::string json_text(const nlohmann::json& j) {
    return j.dump(2, ' ', false, nlohmann::json::error_handler_t::replace) + "\n";
}

StdoutCapture::StdoutCapture() : original_(std::cout.rdbuf(buffer_.rdbuf())) {}

StdoutCapture::~StdoutCapture() {
    if (!finished_) std::cout.rdbuf(original_);
}

int StdoutCapture::finish(int exit_code, const std::string& verb) {
    std::cout.flush();
    std::cout.rdbuf(original_);
    finished_ = true;
    const std::string bytes = buffer_.str();
    // Anything a library printed through stdio goes first, as it would have without the capture.
    int err = 0;
    if (std::fflush(stdout) != 0) err = errno;
    std::size_t done = 0;
    while (err == 0 && done < bytes.size()) {
        const ssize_t n = ::write(STDOUT_FILENO, bytes.data() + done, bytes.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) err = errno;
        else if (n == 0) err = EIO;
        else done += static_cast<std::size_t>(n);
    }
    // A file on a network share may report a failed write only when it is closed. Standard output
    // that was closed before the start is no fault when nothing had to be written to it.
    if (err == 0 && !bytes.empty() && ::close(STDOUT_FILENO) != 0 && errno != EINTR) err = errno;
    if (err == 0) return exit_code;
    std::cerr << "clearance" << (verb.empty() ? "" : " " + verb) << ": cannot write standard output: "
              << std::strerror(err) << "\n";
    return exit_code == exit_ok ? exit_failure : exit_code;
}

}  // namespace clearance::cli
