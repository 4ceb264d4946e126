/*
 * Runs the report, list and wtlist commands through run_cli and checks exit codes, standard output
 * and error text. The fixture writes two small data files into a directory named after the running
 * test and deletes it afterwards; the tests pass those paths as arguments. Output is matched as
 * exact fragments, spaces included, so a change in column layout breaks these tests. The exit
 * codes expected here are 0 for success, 1 for a refusal or a failed write, 2 for a usage error
 * and 3 for a missing input file.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "cli/cli_runner.h"

namespace clearance::testing {
namespace {

namespace fs = std::filesystem;

// Three cows in duplicate: at the MRL of 40 cow 1 never gets safe, so TSC finds no withdrawal time;
// at an MRL of 120 every cow is safe at 24 h.
const char* const three_cows =
    "97-013\r\n12 May 1997\r\ncow\r\n 3 \r\n 40 \r\n 4 \r\n-1 \r\n 2 \r\n 2 \r\n"
    " 2 \r\n 2 \r\n 2 \r\n"
    " 2 \r\n 2 \r\n 2 \r\n 1 \r\n 2 \r\n 2 \r\n"
    " 12 \r\n 310 \r\n 12 \r\n 290 \r\n 24 \r\n 95.5 \r\n 24 \r\n 101 \r\n"
    " 12 \r\n 250 \r\n 12 \r\n 262 \r\n 24 \r\n 80 \r\n"
    " 12 \r\n 400 \r\n 12 \r\n 385 \r\n 24 \r\n 3.5 \r\n 24 \r\n 6 \r\n";

// One animal with a single value at 12 h and at 24 h. RefusalsAndUnreadableFiles expects each
// command it tries on this file to be refused.
const char* const one_cow =
    "1\r\n1\r\ncow\r\n 1 \r\n 40 \r\n 4 \r\n .1 \r\n 1 \r\n 2 \r\n 2 \r\n 1 \r\n 1 \r\n"
    " 12 \r\n 310 \r\n 24 \r\n 95.5 \r\n";

class ReportCli : public ::testing::Test {
protected:
    void SetUp() override {
        // The test name in the path keeps the tests of this fixture apart, so two of them running
        // at once in separate processes do not delete each other's files.
        dir_ = fs::temp_directory_path() /
               ("clearance_report_cli_" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) + "_" +
                ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::create_directories(dir_);
        cows_ = write("cows.zev", three_cows);
        one_ = write("one.zev", one_cow);
    }
    void TearDown() override { fs::remove_all(dir_); }

    std::string write(const std::string& name, const std::string& bytes) {
        const std::string path = (dir_ / name).string();
        // Binary mode keeps the \r\n line ends as given on platforms that translate them. The
        // temporary stream closes at the end of this statement, so the file is complete before its
        // path is returned.
        std::ofstream(path, std::ios::binary) << bytes;
        return path;
    }
    static std::string read(const std::string& path) {
        std::ifstream in(path, std::ios::binary);
        std::stringstream ss;
        ss << in.rdbuf();
        return ss.str();
    }
    // Form feeds separate pages rather than end them: "a\fb" counts as 2. Empty output is 0 pages,
    // not 1.
    static int pages(const std::string& text) {
        return text.empty() ? 0 : 1 + static_cast<int>(std::count(text.begin(), text.end(), '\f'));
    }
    static bool has(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

    fs::path dir_;
    std::string cows_;
    std::string one_;
};

TEST_F(ReportCli, PreviewAndPrintedReport) {
    CliResult preview = run_cli({"report", cows_, "--method", "tsc", "--preview"});
    EXPECT_EQ(preview.exit_code, 0) << preview.err;
    EXPECT_EQ(pages(preview.out), 2);
    // Searching backwards from position 0 can match only at the very start, so this checks a
    // prefix: nothing, not even a form feed, may come before the first heading.
    EXPECT_EQ(preview.out.rfind("\n    Experiment number:", 0), 0u) << preview.out;
    EXPECT_TRUE(has(preview.out, "    calculation method:     TSC\n"));
    EXPECT_TRUE(has(preview.out, "    Withdrawaltime    :     n.a.\n"));

    // Without a withdrawal time the printed report refuses, and says why.
    CliResult printed = run_cli({"report", cows_, "--method", "tsc"});
    EXPECT_EQ(printed.exit_code, 1);
    EXPECT_TRUE(printed.out.empty());
    EXPECT_TRUE(has(printed.err, "message: (re-)analyse the data file with single method!!!\n")) << printed.err;
    // The per-animal message of TSC comes first.
    EXPECT_TRUE(has(printed.err, "message: for animal: 1 no safetime can be determined within time-frame\n"))
        << printed.err;

    // --mrl replaces the file's 40. The values at 24 h are 95.5, 101, 80, 3.5 and 6, all below
    // 120, so the report that was refused above is now printed.
    CliResult settled = run_cli({"report", cows_, "--method", "tsc", "--mrl", "120", "--normal", "--no-monotonic"});
    EXPECT_EQ(settled.exit_code, 0) << settled.err;
    EXPECT_EQ(pages(settled.out), 1);
    EXPECT_TRUE(has(settled.out, "    Max Residue Limit :      120 \n"));
    EXPECT_TRUE(has(settled.out, "    monotonic         :     no\n"));
    EXPECT_TRUE(has(settled.out, "    lognormal/normal  :     normal\n"));
}

TEST_F(ReportCli, OutputFileHoldsWhatStandardOutputWouldShow) {
    const std::string out = (dir_ / "report.txt").string();
    CliResult to_file = run_cli({"report", cows_, "--method", "ttsc", "--mrl", "120", "-o", out});
    EXPECT_EQ(to_file.exit_code, 0) << to_file.err;
    EXPECT_TRUE(to_file.out.empty());
    CliResult to_stdout = run_cli({"report", cows_, "--method", "ttsc", "--mrl", "120"});
    // The two runs differ only in -o, so the file must match standard output byte for byte; read()
    // opens it in binary mode for that reason.
    EXPECT_EQ(read(out), to_stdout.out);
    EXPECT_TRUE(has(to_stdout.out, "    calculation method:     TTSC\n"));

    // The folders "no" and "such" do not exist. The run must fail and name the file rather than
    // create them.
    CliResult unwritable =
        run_cli({"report", cows_, "--method", "ttsc", "--mrl", "120", "-o", (dir_ / "no" / "such" / "r.txt").string()});
    EXPECT_EQ(unwritable.exit_code, 1);
    EXPECT_TRUE(has(unwritable.err, "r.txt")) << unwritable.err;
}

TEST_F(ReportCli, TotalAnalysisPrintOut) {
    // This runs at the file's own MRL of 40, where TSC alone is refused a printed report; the
    // Total Analysis still succeeds.
    CliResult r = run_cli({"report", cows_, "--method", "total"});
    EXPECT_EQ(r.exit_code, 0) << r.err;
    EXPECT_EQ(pages(r.out), 1);
    EXPECT_TRUE(has(r.out, "    calculation method: Total Analysis\n"));
    EXPECT_TRUE(has(r.out, "    method                  SCLR          TSC           SCPM          TTSC\n"));
    EXPECT_TRUE(has(r.out, "    no anim used")) << r.out;

    // The Total Analysis has no preview form.
    EXPECT_EQ(run_cli({"report", cows_, "--method", "total", "--preview"}).exit_code, 2);
}

TEST_F(ReportCli, Listings) {
    CliResult raw = run_cli({"list", cows_});
    EXPECT_EQ(raw.exit_code, 0) << raw.err;
    EXPECT_EQ(pages(raw.out), 3);
    // Cow 2 has one value at 24 h, so its row ends after 80, where a duplicate would add a second
    // figure.
    EXPECT_TRUE(has(raw.out, "               24     80 \n"));

    CliResult pre = run_cli({"list", cows_, "--preprocessed"});
    EXPECT_EQ(pre.exit_code, 0) << pre.err;
    EXPECT_EQ(pages(pre.out), 3);
    EXPECT_TRUE(has(pre.out, "                             PREPROCESSED DATA\n"));
}

TEST_F(ReportCli, WtList) {
    CliResult r = run_cli({"wtlist", cows_, "--mrl", "120"});
    EXPECT_EQ(r.exit_code, 0) << r.err;
    EXPECT_TRUE(has(r.out, "WT List of TTSC-analysis          page  1 of 1\n")) << r.out;
}

TEST_F(ReportCli, RefusalsAndUnreadableFiles) {
    for (const auto& args : std::vector<std::vector<std::string>>{
             {"list", one_}, {"list", one_, "--preprocessed"}, {"wtlist", one_}, {"report", one_, "--method", "ttsc"},
             {"report", one_, "--method", "total"}}) {
        // A refusal leaves standard output empty and puts its message on the error stream, so
        // redirected output never holds half a report.
        CliResult r = run_cli(args);
        EXPECT_EQ(r.exit_code, 1) << args[0];
        EXPECT_TRUE(r.out.empty());
        EXPECT_TRUE(has(r.err, "message: select a data file!!!\n")) << r.err;
    }
    for (const std::string verb : {"list", "wtlist", "report"}) {
        std::vector<std::string> args = {verb, (dir_ / "missing.zev").string()};
        // report without a method is a usage error with exit code 2, as checked below, so a method
        // is added to let the run reach the missing file and its code 3.
        if (verb == "report") args.insert(args.end(), {"--method", "ttsc"});
        CliResult r = run_cli(args);
        EXPECT_EQ(r.exit_code, 3) << verb;
        EXPECT_TRUE(has(r.err, "file does not exist")) << r.err;
    }
    CliResult no_method = run_cli({"report", cows_});
    EXPECT_EQ(no_method.exit_code, 2);
}

}  // namespace
}  // namespace clearance::testing
