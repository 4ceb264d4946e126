/*
 * Checks the analyze verb when it is given several files: one row or JSON member per file in
 * argument order, with a broken file reported in its place while the rest go on. Expected values
 * come from separate runs of the tool on the same inputs, so batch and single results are held to
 * be equal. The later tests cover many files at once, output that cannot be written, and the
 * progress line, which needs a child process on a pseudo-terminal because run_cli does not give
 * standard error one.
 */
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <fcntl.h>
#include <pty.h>
#include <sys/wait.h>
#include <unistd.h>

#include "cli/cli_runner.h"

namespace clearance::testing {
namespace {

namespace fs = std::filesystem;

std::string example(const std::string& name) { return std::string(CLEARANCE_EXAMPLES) + "/" + name; }
// A study the reader refuses because a concentration is 0; the tests use it as the one failing
// member of a batch.
const std::string broken = std::string(CLEARANCE_TEST_DATA) + "/unreadable/conc_zero.zev";

// getline drops the newline and yields no empty entry after the last one, so the size of the
// result is the number of printed lines.
std::vector<std::string> lines(const std::string& text) {
    std::vector<std::string> out;
    std::istringstream in(text);
    for (std::string l; std::getline(in, l);) out.push_back(l);
    return out;
}

// The cells of a single run's Total Analysis table, row by row, as one line.
std::string single_total_cells(const std::string& file) {
    const CliResult r = run_cli({"analyze", file, "--csv"});
    EXPECT_EQ(r.exit_code, 0) << r.err;
    std::string cells;
    const auto rows = lines(r.out);
    // Skips the header and cuts each row at its first comma, keeping that comma. Rows "a,1,2" and
    // "b,3,4" become ",1,2,3,4", ready to be put straight after a file name.
    for (std::size_t i = 1; i < rows.size(); ++i) cells += rows[i].substr(rows[i].find(','));
    return cells;
}

TEST(BatchAnalyze, BrokenFileInTheMiddleGetsItsRowAndTheBatchGoesOn) {
    const std::vector<std::string> files = {example("duplicate.zev"), broken, example("single_below_loq.zev"),
                                            example("triplicate_missing_sample.zev")};
    std::vector<std::string> args = {"analyze"};
    args.insert(args.end(), files.begin(), files.end());
    args.push_back("--csv");
    const CliResult r = run_cli(args);
    // One failed file is enough for exit code 1, even though the other files have complete rows.
    EXPECT_EQ(r.exit_code, 1);
    const auto rows = lines(r.out);
    ASSERT_EQ(rows.size(), 5u) << r.out;
    // rfind with position 0 can match only at the start, so a result of 0 means the row begins
    // with this text.
    EXPECT_EQ(rows[0].rfind("file,lognormal+mono SCLR,lognormal+mono TSC,", 0), 0u) << rows[0];
    EXPECT_EQ(rows[0].substr(rows[0].size() - 6), ",error");
    for (std::size_t i = 0; i < files.size(); ++i) {
        SCOPED_TRACE(files[i]);
        ASSERT_EQ(rows[i + 1].rfind(files[i] + ",", 0), 0u);
        if (files[i] == broken) {
            // The message contains commas, so its CSV cell has to be quoted.
            EXPECT_NE(rows[i + 1].find("\"file does not exist: line 20: sample_conc(1, 1, 1) = 0 is not above 0\""),
                      std::string::npos);
        } else {
            // The batch row holds the single run's cells, and an empty error.
            EXPECT_EQ(rows[i + 1], files[i] + single_total_cells(files[i]) + ",");
        }
    }
}

TEST(BatchAnalyze, JsonIsAnArrayOfTheSingleRunDocuments) {
    // The good file stands on both sides of the broken one, to show that a failure changes neither
    // the result before it nor the one after it.
    const CliResult r =
        run_cli({"analyze", example("duplicate.zev"), broken, example("duplicate.zev"), "--method", "sclr", "--json"});
    EXPECT_EQ(r.exit_code, 1);
    const nlohmann::json all = nlohmann::json::parse(r.out);
    ASSERT_EQ(all.size(), 3u);
    const CliResult single = run_cli({"analyze", example("duplicate.zev"), "--method", "sclr", "--json"});
    const nlohmann::json one = nlohmann::json::parse(single.out);
    EXPECT_EQ(all[0]["record"], one["record"]);
    EXPECT_EQ(all[0]["wt_text"], one["wt_text"]);
    EXPECT_EQ(all[0]["file"], example("duplicate.zev"));
    EXPECT_EQ(all[1]["file"], broken);
    EXPECT_NE(all[1]["error"].get<std::string>().find("is not above 0"), std::string::npos);
    EXPECT_EQ(all[2]["record"], one["record"]);
}

TEST(BatchAnalyze, SettingsApplyToEveryFile) {
    const CliResult batch = run_cli({"analyze", example("duplicate.zev"), example("single_below_loq.zev"), "--method",
                                     "tsc", "--normal", "--confidence", "99", "--csv"});
    ASSERT_EQ(batch.exit_code, 0) << batch.err;
    const auto rows = lines(batch.out);
    ASSERT_EQ(rows.size(), 3u);
    EXPECT_EQ(rows[0], "file,method,withdrawal time,outcome,error");
    for (const char* name : {"duplicate.zev", "single_below_loq.zev"}) {
        const CliResult one =
            run_cli({"analyze", example(name), "--method", "tsc", "--normal", "--confidence", "99", "--json"});
        const nlohmann::json j = nlohmann::json::parse(one.out);
        // Rows follow the argument order, so the name starting with 'd' is row 1 and the other is
        // row 2.
        const std::string row = rows[name[0] == 'd' ? 1 : 2];
        const std::string prefix = example(name) + ",TSC,";
        ASSERT_EQ(row.rfind(prefix, 0), 0u) << row;
        const std::string rest = row.substr(prefix.size());
        const std::size_t comma = rest.find(',');
        EXPECT_NEAR(std::stod(rest.substr(0, comma)), j["wt_result"].get<double>(), 1e-12 * j["wt_result"].get<double>());
        // The row holds the time the "Withdrawal time" box shows, not more digits of it.
        EXPECT_EQ(std::stod(rest.substr(0, comma)), std::stod(j["wt_text"].get<std::string>())) << row;
        // Counts the digits after the decimal point: for "30.125" that is 6 - 2 - 1 = 3.
        EXPECT_LE(rest.substr(0, comma).size() - rest.find('.') - 1, 3u) << row;
        EXPECT_EQ(rest.substr(comma), ",withdrawal time,");
    }
}

// Hundreds of files, analysed in parallel, printed in the order given, and no progress line when
// standard error is not a terminal.
TEST(BatchAnalyze, HundredsOfFilesComeOutInOrder) {
    const fs::path dir = fs::temp_directory_path() / ("clearance_batch_" + std::to_string(::getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir);
    const std::vector<std::string> sources = {"duplicate.zev", "single_below_loq.zev", "triplicate_missing_sample.zev"};
    std::vector<std::string> expected_rows(sources.size());
    for (std::size_t k = 0; k < sources.size(); ++k) {
        // Naming the file twice makes this a batch, whose rows begin with the path. Removing the
        // path leaves the cells that every copy of this source must reproduce.
        const CliResult one = run_cli({"analyze", example(sources[k]), example(sources[k]), "--method", "ttsc", "--csv"});
        expected_rows[k] = lines(one.out)[1].substr(example(sources[k]).size());
    }
    std::vector<std::string> args = {"analyze", "--method", "ttsc", "--csv"};
    std::vector<std::size_t> source_of;
    for (int i = 0; i < 300; ++i) {
        // The pick runs 0, 1, 2, 0, 1 and repeats every five files, so neighbours come from
        // different sources and cells printed beside the wrong path can be noticed.
        const std::size_t k = (i * 7 + i / 5) % sources.size();
        const fs::path f = dir / ("study_" + std::to_string(i) + ".zev");
        fs::copy_file(example(sources[k]), f);
        args.push_back(f.string());
        source_of.push_back(k);
    }
    const CliResult r = run_cli(args);
    EXPECT_EQ(r.exit_code, 0) << r.err;
    EXPECT_EQ(r.err, "");
    const auto rows = lines(r.out);
    ASSERT_EQ(rows.size(), 301u);
    // The first four entries of args are options, so file i is args[4 + i], and its row is i + 1
    // because of the header.
    for (int i = 0; i < 300; ++i)
        EXPECT_EQ(rows[i + 1], args[4 + i] + expected_rows[source_of[i]]) << "row " << i;
    fs::remove_all(dir);
}

// The array is written member by member as each file is done; the bytes are still those of the
// whole array printed at once, in the order of the arguments.
TEST(BatchAnalyze, StreamedJsonIsTheWholeArrayInArgumentOrder) {
    const std::vector<std::string> files = {example("duplicate.zev"), broken, example("triplicate_missing_sample.zev"),
                                            example("single_below_loq.zev")};
    std::vector<std::string> args = {"analyze"};
    args.insert(args.end(), files.begin(), files.end());
    args.push_back("--json");
    const CliResult r = run_cli(args);
    EXPECT_EQ(r.exit_code, 1) << r.err;  // the broken file fails, the batch goes on
    const nlohmann::json all = nlohmann::json::parse(r.out);
    // Parsing and dumping again sorts the keys of each object and indents by two spaces, so equal
    // bytes mean the tool writes that same layout and ends with a single newline.
    EXPECT_EQ(r.out, all.dump(2) + "\n");
    ASSERT_EQ(all.size(), files.size());
    for (std::size_t i = 0; i < files.size(); ++i) EXPECT_EQ(all[i]["file"], files[i]) << i;
    EXPECT_TRUE(all[1].contains("error"));
    EXPECT_FALSE(all[0].contains("error"));
}

// Output that cannot be written stops the batch and is a failure, not a success that printed
// nothing; it does not wait for the files nobody will see.
TEST(BatchAnalyze, AFullDeviceEndsTheBatchAsAFailure) {
    if (!fs::exists("/dev/full")) GTEST_SKIP() << "no /dev/full on this system";
    for (const std::string form : {"--csv", "--json", "--text"}) {
        std::vector<std::string> args = {"analyze", "--method", "ttsc"};
        for (int i = 0; i < 400; ++i) args.push_back(example("duplicate.zev"));
        // "--text" only labels the default form in this loop and is not passed to the tool.
        if (form != "--text") args.push_back(form);
        CliSetup setup;
        // Writes to this device fail with "no space left", which stands in for a full disk. The
        // alarm ends a run that hangs instead of stopping.
        setup.stdout_path = "/dev/full";
        setup.alarm_seconds = 60;
        const CliResult r = run_cli(args, setup);
        EXPECT_EQ(r.exit_code, 1) << form << "\n" << r.err;
        EXPECT_NE(r.err.find("No space left on device"), std::string::npos) << form << "\n" << r.err;
    }
}

// Runs the tool with standard error on a terminal (standard output to /dev/null); what the
// terminal showed.
std::string stderr_on_terminal(const std::vector<std::string>& args) {
    int master = -1;
    // forkpty puts the child's three standard streams on a new terminal and returns 0 in the
    // child. Only standard output is then redirected, so what the parent reads from master is what
    // was written to standard error.
    const pid_t pid = forkpty(&master, nullptr, nullptr, nullptr);
    if (pid == 0) {
        const int null = ::open("/dev/null", O_WRONLY);
        ::dup2(null, STDOUT_FILENO);
        // execv takes pointers to writable characters and a null entry at the end, so the
        // arguments are copied into strings that live until the call. If execv fails, _exit leaves
        // at once and the child does not go on running the parent's tests.
        std::vector<char*> argv;
        std::string prog = CLEARANCE_CLI;
        argv.push_back(prog.data());
        std::vector<std::string> copy = args;
        for (auto& a : copy) argv.push_back(a.data());
        argv.push_back(nullptr);
        ::execv(prog.c_str(), argv.data());
        ::_exit(127);
    }
    std::string shown;
    char buf[512];
    // Reads until end of file or an error; on Linux the master reports an error once the child's
    // side is closed. Reading before waitpid matters, because a child blocked on a full terminal
    // buffer would never exit.
    for (ssize_t n; (n = ::read(master, buf, sizeof buf)) > 0;) shown.append(buf, static_cast<std::size_t>(n));
    int status = 0;
    ::waitpid(pid, &status, 0);
    ::close(master);
    return shown;
}

TEST(BatchAnalyze, ProgressLineOnlyOnATerminalAndOnlyForMoreThanAFewFiles) {
    std::vector<std::string> five = {"analyze", "--method", "ttsc", "--csv"};
    for (int i = 0; i < 5; ++i) five.push_back(example("duplicate.zev"));
    const std::string shown = stderr_on_terminal(five);
    EXPECT_NE(shown.find("analysed 5 of 5 files"), std::string::npos) << shown;
    EXPECT_EQ(run_cli(five).err, "");  // standard error not a terminal

    // Five files show the line and four do not, which fixes the threshold from both sides.
    std::vector<std::string> four(five.begin(), five.end() - 1);
    EXPECT_EQ(stderr_on_terminal(four), "");
}

}  // namespace
}  // namespace clearance::testing
