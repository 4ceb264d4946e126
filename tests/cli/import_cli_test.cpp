/*
 * Runs the import and export verbs on small tables written to a scratch directory and checks exit
 * codes, messages and the exact bytes of the files produced. Each test gets its own directory from
 * the fixture, writes its table there, runs the command and reads the result back. Datasets are
 * compared as raw bytes, so line endings and the blanks around numbers count. Refused imports are
 * also checked for what they leave on disk: an earlier output stays as it was and a new one does
 * not appear.
 */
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

std::string example(const std::string& name) { return std::string(CLEARANCE_EXAMPLES) + "/" + name; }

// Binary mode keeps the \r\n line ends as they are on disk, which the byte comparisons depend on.
std::string read_bytes(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

// An existing file is replaced. The stream closes on return, so the bytes are on disk before the
// command under test opens the file.
void write_bytes(const fs::path& p, const std::string& bytes) {
    std::ofstream out(p, std::ios::binary);
    out << bytes;
}

class ImportCli : public ::testing::Test {
protected:
    void SetUp() override {
        // The process id and the test name keep tests that run at the same time in separate
        // processes out of each other's directory.
        dir_ = fs::temp_directory_path() / ("clearance_import_" + std::to_string(::getpid()) + "_" +
                                            ::testing::UnitTest::GetInstance()->current_test_info()->name());
        // A process id can come round again, so anything left under the same name is cleared
        // first; otherwise a stale file could satisfy or break an existence check.
        fs::remove_all(dir_);
        fs::create_directories(dir_);
    }
    void TearDown() override { fs::remove_all(dir_); }
    std::string at(const std::string& name) const { return (dir_ / name).string(); }
    fs::path dir_;
};

// A semicolon table with decimal commas, as a spreadsheet in much of Europe saves it.
const std::string wide_table =
    "time;1;1;2;2;3;3\r\n12;310;290;250;262;400;385\r\n24;95,5;101;80;*;120;118\r\n"
    "36;30;28;20;22;40;44\r\n48;9;<LOQ;ND;5;6;7\r\n";

// The repeated headings 1;1;2;2;3;3 make three animals with two replicates each. "<LOQ" and "ND"
// are the two censored cells, set to 2 for a LOQ of 4, while "*" is not counted among them.
TEST_F(ImportCli, ImportWritesADatasetThatAnalyses) {
    write_bytes(at("lab.csv"), wide_table);
    const CliResult r = run_cli({"import", at("lab.csv"), "-o", at("study.zev"), "--exp-no", "L-7", "--mrl", "40",
                                 "--loq", "4", "--species", "cow", "--date", "1 May 2024"});
    ASSERT_EQ(r.exit_code, 0) << r.err;
    EXPECT_NE(r.out.find("3 animals"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("wide (one column per animal)"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("2 censored cells set to half the LOQ"), std::string::npos) << r.out;
    const std::string zev = read_bytes(at("study.zev"));
    // rfind with position 0 tests for a prefix. After the three text lines come 3 animals, the MRL
    // of 40, the LOQ of 4, the -1 in the CV's place, 2 replicates and 4 sample times.
    EXPECT_EQ(zev.rfind("L-7\r\n1 May 2024\r\ncow\r\n 3 \r\n 40 \r\n 4 \r\n-1 \r\n 2 \r\n 4 \r\n", 0), 0u) << zev;
    const CliResult a = run_cli({"analyze", at("study.zev"), "--method", "ttsc"});
    EXPECT_EQ(a.exit_code, 0) << a.err;
}

TEST_F(ImportCli, RefusalNamesLineAndColumnAndWritesNothing) {
    write_bytes(at("lab.csv"), "# mrl: 40\n# loq: 4\ntime;1;2;3\n1;5;5;5\n2;abc;4;4\n");
    // The output exists beforehand, so that a refused import can be seen to leave its old content
    // in place.
    write_bytes(at("study.zev"), "previous");
    const CliResult r = run_cli({"import", at("lab.csv"), "-o", at("study.zev")});
    EXPECT_EQ(r.exit_code, 1);
    EXPECT_NE(r.err.find("line 5, column 2: concentration \"abc\" is not a number"), std::string::npos) << r.err;
    EXPECT_EQ(read_bytes(at("study.zev")), "previous");

    // This table has no "# mrl" line and no option supplies one, so the message has to name the
    // option that would.
    write_bytes(at("nomrl.csv"), wide_table);
    const CliResult m = run_cli({"import", at("nomrl.csv"), "-o", at("new.zev")});
    EXPECT_EQ(m.exit_code, 1);
    EXPECT_NE(m.err.find("the MRL is not given"), std::string::npos) << m.err;
    EXPECT_NE(m.err.find("--mrl"), std::string::npos) << m.err;
    EXPECT_FALSE(fs::exists(at("new.zev")));
}

// Code 3 stands for an input that can't be read, be it missing or a directory; code 1 for an
// output with the wrong extension or in a folder that does not exist; code 2 for a command without
// -o.
TEST_F(ImportCli, ExitCodesForUnreadableFilesAndWrongNames) {
    EXPECT_EQ(run_cli({"import", at("missing.csv"), "-o", at("a.zev")}).exit_code, 3);
    EXPECT_EQ(run_cli({"import", dir_.string(), "-o", at("a.zev")}).exit_code, 3);
    write_bytes(at("lab.csv"), wide_table);
    const CliResult wrong = run_cli({"import", at("lab.csv"), "-o", at("a.txt"), "--mrl", "4", "--loq", "1"});
    EXPECT_EQ(wrong.exit_code, 1);
    EXPECT_NE(wrong.err.find("extension must be (.zev) !!!"), std::string::npos);
    EXPECT_EQ(run_cli({"import", at("lab.csv"), "-o", at("no/such/dir/a.zev"), "--mrl", "4", "--loq", "1"}).exit_code,
              1);
    EXPECT_EQ(run_cli({"export", at("missing.zev"), "-o", at("a.csv")}).exit_code, 3);
    EXPECT_EQ(run_cli({"export", example("duplicate.zev"), "-o", at("no/such/dir/a.csv")}).exit_code, 1);
    EXPECT_EQ(run_cli({"import", at("lab.csv")}).exit_code, 2);
}

TEST_F(ImportCli, ExportThenImportGivesTheExampleBack) {
    // The three examples cover duplicates, single replicates with values below the LOQ, and a
    // missing sample. The trip through CSV must return each dataset byte for byte, so export may
    // lose nothing that import needs.
    for (const char* name : {"duplicate.zev", "single_below_loq.zev", "triplicate_missing_sample.zev"}) {
        SCOPED_TRACE(name);
        const CliResult e = run_cli({"export", example(name), "-o", at("table.csv")});
        ASSERT_EQ(e.exit_code, 0) << e.err;
        EXPECT_EQ(read_bytes(at("table.csv")).substr(0, 10), "# exp_no: ");
        const CliResult i = run_cli({"import", at("table.csv"), "-o", at("back.zev")});
        ASSERT_EQ(i.exit_code, 0) << i.err;
        EXPECT_EQ(read_bytes(at("back.zev")), read_bytes(example(name)));
    }
}

// Empty cells are refused until --empty says what they are; each answer gives its own dataset.
TEST_F(ImportCli, EmptyCellsNeedTheEmptyOption) {
    write_bytes(at("gaps.csv"), "# mrl: 40\n# loq: 4\n# cv: 0.1\ntime,1,2,3\n12,10,11,12\n24,,6,7\n36,2,,3\n48,1,1,1\n");
    struct Case {
        std::vector<std::string> option;
        int exit_code;
        std::string says;                   // on standard output, or standard error when refused
        std::vector<std::string> samples;   // the n_samples lines of the written file
    };
    // Read as censored, the gaps still count as samples and all animals keep 4. Left out, they
    // bring animals 1 and 2 down to 3 while animal 3 keeps 4. An unknown answer is a usage error,
    // not a refusal of the table.
    const std::vector<Case> cases = {
        {{}, 1, "line 6, column 2: the concentration is empty (and 1 other cell)", {}},
        {{"--empty", "censored"}, 0, "2 empty cells read as below the LOQ", {" 4 ", " 4 ", " 4 "}},
        {{"--empty", "not-taken"}, 0, "2 empty cells left out as not taken", {" 3 ", " 3 ", " 4 "}},
        {{"--empty", "zero"}, 2, "--empty", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.option.empty() ? "no option" : c.option[1]);
        // The cases share one output name, so the file of the case before must go for the
        // existence check to speak of this one.
        fs::remove(at("gaps.zev"));
        std::vector<std::string> args = {"import", at("gaps.csv"), "-o", at("gaps.zev")};
        args.insert(args.end(), c.option.begin(), c.option.end());
        const CliResult r = run_cli(args);
        EXPECT_EQ(r.exit_code, c.exit_code) << r.err;
        EXPECT_NE((c.exit_code == 0 ? r.out : r.err).find(c.says), std::string::npos) << r.out << r.err;
        EXPECT_EQ(fs::exists(at("gaps.zev")), c.exit_code == 0);
        if (c.exit_code == 1)
            EXPECT_NE(r.err.find("(--empty censored reads the 2 empty cells as below the LOQ"), std::string::npos)
                << r.err;
        if (c.exit_code != 0) continue;
        const std::string zev = read_bytes(at("gaps.zev"));
        std::vector<std::string> lines;
        // Each step cuts the text up to the next \r\n and moves past both characters. Text after
        // the last \r\n would be dropped.
        for (std::size_t p = 0, e; (e = zev.find("\r\n", p)) != std::string::npos; p = e + 2) lines.push_back(zev.substr(p, e - p));
        ASSERT_GE(lines.size(), 12u);
        // Nine header lines take indexes 0 to 8, so the sample counts of the three animals are at
        // 9, 10 and 11; hence at least 12 lines are asserted first.
        EXPECT_EQ(std::vector<std::string>(lines.begin() + 9, lines.begin() + 12), c.samples);
    }
}

}  // namespace
}  // namespace clearance::testing
