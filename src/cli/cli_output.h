#pragma once

#include <sstream>
#include <string>

#include <nlohmann/json.hpp>

namespace clearance::cli {

// JSON as the tool prints it: indented by two, one line feed at the end. Texts that are not
// UTF-8 (a file name from a Latin-1 share) have each invalid byte sequence replaced by U+FFFD, so
// the output is always valid JSON.
std::string json_text(const nlohmann::json& j);

// Holds everything the verb writes to std::cout until the verb is done, so that a failed write
// can be told from a finished one with the system's reason, whatever the stream buffer did.
class StdoutCapture {
public:
    StdoutCapture();
    ~StdoutCapture();
    StdoutCapture(const StdoutCapture&) = delete;
    StdoutCapture& operator=(const StdoutCapture&) = delete;

    // Writes what was captured to standard output and closes it. A write or close that fails
    // prints "clearance VERB: cannot write standard output: REASON" on standard error and turns an
    // exit code of 0 into 1; any other exit code stays.
    int finish(int exit_code, const std::string& verb);

private:
    std::ostringstream buffer_;
    std::streambuf* original_;
    bool finished_ = false;
};

}  // namespace clearance::cli
