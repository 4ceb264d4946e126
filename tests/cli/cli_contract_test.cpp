// The promises every verb keeps whatever the file names, the output and the option texts: valid
// JSON for any bytes in a path, a failed write on standard output is a failure, a refused method
// exits 1 with its message on standard error, no read hangs, numbers are read as the program
// reads them.

#include <gtest/gtest.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <filesystem>
#include <fstream>
#include <sstream>

#include <nlohmann/json.hpp>

#include "cli/cli_runner.h"

namespace clearance::testing {
namespace {

namespace fs = std::filesystem;

std::string data(const std::string& name) { return std::string(CLEARANCE_TEST_DATA) + "/" + name; }
bool has(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

std::string joined(const std::vector<std::string>& args) {
    std::string out;
    for (const auto& a : args) out += (out.empty() ? "" : " ") + a;
    return out;
}

class ScratchDir {
public:
    ScratchDir() {
        static std::atomic<int> counter{0};
        path_ = fs::temp_directory_path() /
                ("clearance_contract_" + std::to_string(::getpid()) + "_" + std::to_string(counter++));
        fs::remove_all(path_);
        fs::create_directories(path_);
    }
    ~ScratchDir() {
        std::error_code ec;
        fs::remove_all(path_, ec);
    }
    const fs::path& path() const { return path_; }

private:
    fs::path path_;
};

// ---------------------------------------------------------------- file names that are not UTF-8

TEST(CliContract, InfoJsonOfAPathThatIsNotUtf8IsValidJsonWithReplacementCharacters) {
    ScratchDir dir;
    // "Kühe.zev" in a folder "Zürich", both named in Latin-1 as an old share would have them.
    const fs::path folder = dir.path() / "Z\xFCrich";
    fs::create_directory(folder);
    const fs::path file = folder / "K\xFChe.zev";
    fs::copy_file(data("duplicate_3_animals.zev"), file);
    CliResult r = run_cli({"info", file.string(), "--json"});
    ASSERT_EQ(r.exit_code, 0) << r.err;
    nlohmann::json j;
    ASSERT_NO_THROW(j = nlohmann::json::parse(r.out)) << r.out;
    EXPECT_EQ(j["data_name"], "K\xEF\xBF\xBDhe.zev");
    EXPECT_TRUE(has(j["data_path"].get<std::string>(), "/Z\xEF\xBF\xBDrich/K\xEF\xBF\xBDhe.zev")) << j["data_path"];
    EXPECT_EQ(j["ntot"], 3);
    // The text form keeps the name's own bytes.
    CliResult text = run_cli({"info", file.string()});
    EXPECT_EQ(text.exit_code, 0);
}

// ---------------------------------------------------------------- standard output that fails

std::vector<std::vector<std::string>> verbs_that_print() {
    const std::string f = data("duplicate_3_animals.zev");
    const std::string example = std::string(CLEARANCE_EXAMPLES) + "/duplicate.zev";
    return {{"info", f},
            {"info", f, "--json"},
            {"factor", "20"},
            {"factor", "20", "--json"},
            {"analyze", f},
            {"analyze", f, "--method", "ttsc", "--json"},
            {"analyze", f, "--method", "scpm", "--csv"},
            {"report", f, "--method", "total"},
            {"report", example, "--method", "sclr"},
            {"list", f},
            {"wtlist", f},
            {"--help"}};
}

TEST(CliContract, AFullDeviceOnStandardOutputIsAFailureWithTheReason) {
    if (!fs::exists("/dev/full")) GTEST_SKIP() << "no /dev/full on this system";
    for (const auto& args : verbs_that_print()) {
        CliSetup setup;
        setup.stdout_path = "/dev/full";
        CliResult r = run_cli(args, setup);
        EXPECT_EQ(r.exit_code, 1) << joined(args) << "\n" << r.err;
        EXPECT_TRUE(has(r.err, "cannot write standard output: No space left on device")) << joined(args) << r.err;
    }
}

TEST(CliContract, AFileSizeLimitOnStandardOutputIsAFailureNotATruncatedTable) {
    ScratchDir dir;
    const std::string out = (dir.path() / "out.csv").string();
    for (const auto& args : verbs_that_print()) {
        CliSetup setup;
        setup.stdout_path = out;
        setup.file_size_limit = 16;  // as a disk that fills after 16 bytes
        CliResult r = run_cli(args, setup);
        EXPECT_EQ(r.exit_code, 1) << joined(args) << "\n" << r.err;
        EXPECT_TRUE(has(r.err, "cannot write standard output: File too large")) << joined(args) << r.err;
    }
}

TEST(CliContract, AnOutputThatFitsIsWrittenWhole) {
    ScratchDir dir;
    const std::string out = (dir.path() / "out.csv").string();
    CliSetup setup;
    setup.stdout_path = out;
    setup.file_size_limit = 1 << 20;
    CliResult r = run_cli({"analyze", data("duplicate_3_animals.zev"), "--method", "scpm", "--csv"}, setup);
    ASSERT_EQ(r.exit_code, 0) << r.err;
    CliResult plain = run_cli({"analyze", data("duplicate_3_animals.zev"), "--method", "scpm", "--csv"});
    std::ifstream in(out, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    EXPECT_EQ(ss.str(), plain.out);
    EXPECT_FALSE(plain.out.empty());
}

// ---------------------------------------------------------------- a refused method

TEST(CliContract, AMethodRefusedByItsCheckExitsOneWithTheMessageOnStandardErrorInEveryMode) {
    const std::string f = data("duplicate_3_animals.zev");
    for (const std::string method : {"ttsc", "tsc", "scpm", "sclr", "total"}) {
        for (const std::string mode : {"", "--json", "--csv"}) {
            std::vector<std::string> args = {"analyze", f, "--method", method, "--mrl", "0"};
            if (!mode.empty()) args.push_back(mode);
            CliResult r = run_cli(args);
            EXPECT_EQ(r.exit_code, 1) << joined(args) << "\n" << r.out;
            EXPECT_TRUE(has(r.err, "message: set an MRL!!!\n")) << joined(args) << "\n" << r.err;
            if (mode == "--json") {
                const auto j = nlohmann::json::parse(r.out);
                ASSERT_FALSE(j["messages"].empty()) << r.out;
                EXPECT_EQ(j["messages"][0]["text"], "set an MRL!!!");
            } else {
                EXPECT_FALSE(has(r.out, "set an MRL!!!")) << joined(args) << "\n" << r.out;
            }
        }
    }
}

TEST(CliContract, ReportAndWtlistOfARefusedMethodExitOne) {
    const std::string f = data("duplicate_3_animals.zev");
    for (const auto& args : std::vector<std::vector<std::string>>{
             {"report", f, "--method", "ttsc", "--mrl", "0"},
             {"report", f, "--method", "sclr", "--mrl", "0"},
             {"report", f, "--method", "total", "--mrl", "0"},
             {"wtlist", f, "--mrl", "0"}}) {
        CliResult r = run_cli(args);
        EXPECT_EQ(r.exit_code, 1) << joined(args);
        EXPECT_TRUE(has(r.err, "set an MRL!!!")) << joined(args) << "\n" << r.err;
        EXPECT_EQ(r.out, "") << joined(args);
    }
}

// SCLR finds its tolerance variance undefined for an absurd time frame: no withdrawal time, and the
// status line that says why is shown in every mode; the exit code says there is no result.
TEST(CliContract, SclrWithoutAWithdrawalTimeShowsItsStatusAndExitsOne) {
    const std::string f = data("duplicate_3_animals.zev");
    const std::string why = "linear regression method not applicable!!  (tolerance variance undefined)";
    CliResult text = run_cli({"analyze", f, "--method", "sclr", "--tmax", "1e200"});
    EXPECT_EQ(text.exit_code, 1);
    EXPECT_TRUE(has(text.out, "withdrawal time: \nstatus: " + why + "\n")) << text.out;
    EXPECT_TRUE(has(text.err, why)) << text.err;
    CliResult json = run_cli({"analyze", f, "--method", "sclr", "--tmax", "1e200", "--json"});
    EXPECT_EQ(json.exit_code, 1);
    EXPECT_EQ(nlohmann::json::parse(json.out)["wt_text"], "");
    CliResult report = run_cli({"report", f, "--method", "sclr", "--tmax", "1e200"});
    EXPECT_EQ(report.exit_code, 1);
    EXPECT_TRUE(has(report.err, why)) << report.err;
    // A run with a withdrawal time prints no status line.
    CliResult fine = run_cli({"analyze", std::string(CLEARANCE_EXAMPLES) + "/duplicate.zev", "--method", "sclr"});
    EXPECT_EQ(fine.exit_code, 0) << fine.err;
    EXPECT_FALSE(has(fine.out, "status:")) << fine.out;
}

// ---------------------------------------------------------------- named pipes

TEST(CliContract, ANamedPipeIsRefusedAtOnceWithOrWithoutAWriter) {
    ScratchDir dir;
    const std::string pipe = (dir.path() / "data.zev").string();
    ASSERT_EQ(::mkfifo(pipe.c_str(), 0600), 0);
    CliSetup setup;
    setup.alarm_seconds = 10;  // a reader that blocks is ended and fails the test
    CliResult no_writer = run_cli({"info", pipe}, setup);
    EXPECT_EQ(no_writer.exit_code, 3) << "blocked (ended by the alarm) or wrong code";
    EXPECT_TRUE(has(no_writer.err, pipe + " is not a regular file")) << no_writer.err;

    // A writer that holds the pipe open and says nothing.
    const int writer = ::open(pipe.c_str(), O_RDWR);
    ASSERT_GE(writer, 0);
    CliResult silent = run_cli({"analyze", pipe}, setup);
    ::close(writer);
    EXPECT_EQ(silent.exit_code, 3);
    EXPECT_TRUE(has(silent.err, "not a regular file")) << silent.err;
}

// ---------------------------------------------------------------- numbers in options

TEST(CliContract, NumericOptionsTakeOnlyWhatTheProgramsNumberReaderTakes) {
    const std::string f = data("duplicate_3_animals.zev");
    const std::vector<std::vector<std::string>> refused = {
        {"analyze", f, "--mrl", "0x10"},       {"analyze", f, "--confidence", "0x63"},
        {"analyze", f, "--loq", "inf"},        {"analyze", f, "--tmax", "nan"},
        {"analyze", f, "--mrl", "1e400"},      {"analyze", f, "--tank", "2 animals"},
        {"analyze", f, "--tmax", "30,5,1"},    {"analyze", f, "--mrl", "1e"},
        {"report", f, "--method", "ttsc", "--loq", "-inf"},
        {"factor", "0x14"},                    {"factor", "20", "--tank", "0x1"},
        {"plot", f, "-o", "/tmp/unused.svg", "--log-cmax", "nan"}};
    for (const auto& args : refused) {
        CliResult r = run_cli(args);
        EXPECT_EQ(r.exit_code, 2) << joined(args);
        EXPECT_TRUE(has(r.err, "invalid number!!!")) << joined(args) << "\n" << r.err;
        const std::string& option = args[args.size() - 2].rfind("-", 0) == 0 ? args[args.size() - 2] : "N";
        EXPECT_TRUE(has(r.err, option)) << joined(args) << "\n" << r.err;
        EXPECT_EQ(r.out, "");
    }
    // A decimal comma and an exponent read as in every input box.
    CliResult comma = run_cli({"analyze", f, "--method", "sclr", "--tmax", "30,5", "--json"});
    CliResult point = run_cli({"analyze", f, "--method", "sclr", "--tmax", "30.5", "--json"});
    CliResult whole = run_cli({"analyze", f, "--method", "sclr", "--tmax", "30", "--json"});
    ASSERT_EQ(comma.exit_code, point.exit_code) << comma.err;
    EXPECT_NE(comma.exit_code, 2) << comma.err;
    EXPECT_EQ(comma.out, point.out);
    EXPECT_NE(comma.out, whole.out) << "30,5 must not be read as 30";
    // Every digit of a setting counts: one with more than 15 significant digits is applied as given,
    // not refused as a value the Set command did not take (it once went through a 15-digit text).
    for (const char* option : {"--tmax", "--mrl", "--loq", "--tank"}) {
        const std::string value = std::string(option) == "--tank" ? "2.0000000000000004" : "100.00000000000001";
        CliResult long_digits = run_cli({"analyze", f, "--method", "ttsc", option, value});
        EXPECT_EQ(long_digits.exit_code, 0) << option << " " << value << ": " << long_digits.err;
    }
    CliResult exponent = run_cli({"factor", "2e1", "--confidence", "9.9E1"});
    CliResult plain = run_cli({"factor", "20", "--confidence", "99"});
    EXPECT_EQ(exponent.exit_code, 0) << exponent.err;
    EXPECT_EQ(exponent.out, plain.out);
}

}  // namespace
}  // namespace clearance::testing
