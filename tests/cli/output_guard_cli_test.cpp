// No verb writes over a file it reads, under any of its names, and export writes only CSV.

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "cli/cli_runner.h"

namespace clearance::testing {
namespace {

namespace fs = std::filesystem;

// Binary mode leaves the bytes untouched, so two equal results mean equal files. A file that can't
// be opened reads as an empty string.
std::string read_bytes(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

// Gives each test a fresh directory holding a copy of an example as data.zev. The tests aim
// outputs at their own input, so they work on the copy and not on the shared example.
class OutputGuard : public ::testing::Test {
protected:
    void SetUp() override {
        // The process id and test name separate tests running at once, and clearing the directory
        // first removes what an earlier run under the same id may have left.
        dir_ = fs::temp_directory_path() / ("clearance_guard_" + std::to_string(::getpid()) + "_" +
                                            ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(dir_);
        fs::create_directories(dir_);
        fs::copy_file(std::string(CLEARANCE_EXAMPLES) + "/duplicate.zev", at("data.zev"));
    }
    void TearDown() override { fs::remove_all(dir_); }
    std::string at(const std::string& name) const { return (dir_ / name).string(); }
    fs::path dir_;
};

TEST_F(OutputGuard, NoVerbWritesOverItsInputUnderAnyName) {
    const std::string original = read_bytes(at("data.zev"));
    {
        // The inner scope closes the stream, which flushes it, before the table is read back as
        // the reference copy.
        std::ofstream table(at("table.csv"), std::ios::binary);
        table << "# mrl: 40\n# loq: 4\ntime,1,2,3\n1,5,5,5\n2,4,4,4\n3,3,3,3\n";
    }
    const std::string table = read_bytes(at("table.csv"));
    fs::create_symlink(at("data.zev"), at("link.zev"));
    fs::create_symlink("table.csv", at("table_link.zev"));  // a relative link that names the table as a dataset
    // A hard link is a second name for the same file, not a pointer to it, so comparing resolved
    // paths would not reveal it. The .pdf ending gives the report verb a plausible output name.
    fs::create_hard_link(at("data.zev"), at("hard.pdf"));

    struct Case {
        const char* name;
        std::vector<std::string> args;
        std::string input;  // the file that must stay as it was
    };
    const std::string data = at("data.zev");
    // The outputs reach the input by its own name, through links and by a path with "/./" in it.
    // The last case turns this round: the input is the link and the output its target.
    const std::vector<Case> cases = {
        {"export onto itself", {"export", data, "-o", data}, data},
        {"export through a symbolic link", {"export", data, "-o", at("link.zev")}, data},
        {"export as another spelling of the name", {"export", data, "-o", dir_.string() + "/./data.zev"}, data},
        {"list onto itself", {"list", data, "-o", data}, data},
        {"report through a hard link", {"report", data, "--method", "ttsc", "-o", at("hard.pdf")}, data},
        {"wtlist through a symbolic link", {"wtlist", data, "-o", at("link.zev")}, data},
        {"plot onto itself", {"plot", data, "-o", data}, data},
        {"import onto its table through a link", {"import", at("table.csv"), "-o", at("table_link.zev"), "--cv", "0.1"},
         at("table.csv")},
        {"list of a link onto its target", {"list", at("link.zev"), "-o", data}, data},
    };
    // The cases run on the same files, so damage done by one would also show in those after it.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const CliResult r = run_cli(c.args);
        EXPECT_EQ(r.exit_code, 2) << r.err;
        EXPECT_NE(r.err.find("a verb never writes over what it reads"), std::string::npos) << r.err;
        EXPECT_TRUE(r.out.empty()) << r.out;
        // Only the import case reads the table; all others are compared with the original dataset.
        EXPECT_EQ(read_bytes(c.input), c.input == data ? original : table);
    }
    // The links must survive as well: the hard link keeps the old bytes, and the symbolic link has
    // not been replaced by a regular file.
    EXPECT_EQ(read_bytes(at("hard.pdf")), original);
    EXPECT_TRUE(fs::is_symlink(at("link.zev")));
}

TEST_F(OutputGuard, ExportWritesCsvOnlyWhereItWasAskedTo) {
    struct Case {
        std::string output;
        int exit_code;
    };
    // "csv" is a name without an extension, so it is refused although it ends in those letters.
    // "TABLE.CSV" shows that case does not matter. The empty name is a usage error too.
    const std::vector<Case> cases = {
        {at("other.zev"), 2}, {at("x.pdf"), 2}, {at("table.txt"), 2}, {at("csv"), 2}, {"", 2},
        {at("table.csv"), 0}, {at("TABLE.CSV"), 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.output);
        const CliResult r = run_cli({"export", at("data.zev"), "-o", c.output});
        EXPECT_EQ(r.exit_code, c.exit_code) << r.err;
        // A refused name must not leave a file behind, not even an empty one.
        EXPECT_EQ(fs::exists(c.output), c.exit_code == 0);
        if (c.exit_code == 0) EXPECT_EQ(read_bytes(c.output).rfind("# exp_no: ", 0), 0u);
    }
    const CliResult to_stdout = run_cli({"export", at("data.zev"), "-o", "-"});
    EXPECT_EQ(to_stdout.exit_code, 0) << to_stdout.err;
    // The file compared here was written by the loop above, so this check has to come after it.
    EXPECT_EQ(to_stdout.out, read_bytes(at("table.csv")));
}

// "-o -" is standard output for every verb that prints a document, as for export.
TEST_F(OutputGuard, DashIsStandardOutput) {
    for (const std::vector<std::string>& verb :
         std::vector<std::vector<std::string>>{{"list"}, {"wtlist"}, {"report", "--method", "ttsc"}}) {
        SCOPED_TRACE(verb[0]);
        std::vector<std::string> args = verb;
        // The dataset goes in right behind the verb, giving for instance "report data.zev --method
        // ttsc", with the options after it.
        args.insert(args.begin() + 1, at("data.zev"));
        const CliResult plain = run_cli(args);
        args.insert(args.end(), {"-o", "-"});
        const CliResult dash = run_cli(args);
        EXPECT_EQ(dash.exit_code, 0) << dash.err;
        EXPECT_FALSE(dash.out.empty());
        // Running once without -o gives the reference, so "-" must change nothing in what is
        // printed.
        EXPECT_EQ(dash.out, plain.out);
        EXPECT_FALSE(fs::exists(dir_ / "-"));
    }
}

TEST_F(OutputGuard, AnEmptyOutputNameIsAUsageError) {
    for (const std::vector<std::string>& verb : std::vector<std::vector<std::string>>{
             {"list"}, {"report", "--method", "ttsc"}, {"wtlist"}, {"plot"}, {"export"}, {"import"}}) {
        SCOPED_TRACE(verb[0]);
        std::vector<std::string> args = verb;
        // import gets the dataset here instead of a table. The message expected is still the one
        // about -o, so the empty name has to be caught before the input is judged.
        args.insert(args.begin() + 1, at("data.zev"));
        args.insert(args.end(), {"-o", ""});
        const CliResult r = run_cli(args);
        EXPECT_EQ(r.exit_code, 2) << r.err;
        // The whole of standard error is compared, so no second message or usage text may follow.
        EXPECT_EQ(r.err, "clearance " + verb[0] + ": -o needs a file name\n");
        EXPECT_TRUE(r.out.empty()) << r.out;
    }
}

}  // namespace
}  // namespace clearance::testing
