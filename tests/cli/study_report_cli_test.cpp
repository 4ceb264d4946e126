#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "cli/cli_runner.h"
#include "support/command_output.h"

namespace clearance::testing {
namespace {

namespace fs = std::filesystem;

std::string example(const std::string& name) { return std::string(CLEARANCE_EXAMPLES) + "/" + name; }
std::string fixture(const std::string& name) { return std::string(CLEARANCE_TEST_DATA) + "/" + name; }


class StudyReport : public ::testing::Test {
protected:
    void SetUp() override {
        if (std::system("command -v pdftotext >/dev/null 2>&1 && command -v pdfinfo >/dev/null 2>&1") != 0)
            GTEST_SKIP() << "poppler-utils is not installed";
        char pattern[] = "/tmp/clearance-study-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        dir_ = pattern;
    }
    void TearDown() override {
        std::error_code ec;
        if (!dir_.empty()) fs::remove_all(dir_, ec);
    }

    // The study report of a file as PDF and its text as pdftotext reads it.
    std::string study_text(const std::string& file, std::vector<std::string> options = {}) {
        const fs::path pdf = dir_ / "study.pdf";
        std::vector<std::string> args = {"report", file, "--method", "study", "-o", pdf.string()};
        args.insert(args.end(), options.begin(), options.end());
        const CliResult r = run_cli(args);
        EXPECT_EQ(r.exit_code, 0) << r.err;
        EXPECT_EQ(r.out, "");
        pages_ = std::stoi("0" + command_output("pdfinfo '" + pdf.string() + "' | sed -n 's/^Pages: *//p'"));
        info_ = command_output("pdfinfo '" + pdf.string() + "'");
        images_ = command_output("pdfimages -list '" + pdf.string() + "' 2>/dev/null");
        return command_output("pdftotext '" + pdf.string() + "' - 2>/dev/null");
    }

    fs::path dir_;
    int pages_ = 0;
    std::string info_, images_;
};

bool has(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

TEST_F(StudyReport, HoldsEveryPartForTheDossier) {
    const std::string file = example("duplicate.zev");
    const std::string text = study_text(file);
    EXPECT_GE(pages_, 8);
    const std::string sha = command_output("sha256sum '" + file + "'").substr(0, 64);
    ASSERT_EQ(sha.size(), 64u);
    const std::string version = run_cli({"--version"}).out;
    for (const std::string& part :
         {sha, "Clearance " + version.substr(0, version.find('\n')), std::string("duplicate.zev"),
          std::string("CL-2023-11"), std::string("dairy cow"), std::string("Tmax"), std::string("260 h"),
          std::string("Animals per tank"), std::string("confidence of the limit"), std::string("Run on"),
          std::string("CALCULATED WITHDRAWAL TIMES FOR MILK"), std::string("TTSC (lognormal, monotonic)"),
          std::string("withdrawal time 164.689 h"), std::string("TSC (lognormal, monotonic)"),
          std::string("withdrawal time 163.409 h"), std::string("SCPM (monotonic)"),
          std::string("last unsafe time 120 h"), std::string("SCLR (lognormal, monotonic)"),
          std::string("withdrawal time 216.4 h"), std::string("Main results plot after SCLR"),
          std::string("SCLR FITS OF THE ANIMALS"), std::string("animals used: 8 of 8"), std::string("DATA LISTING"),
          std::string("ABOUT THESE RESULTS"), std::string("the whole last coarse step")})
        EXPECT_TRUE(has(text, part)) << part;
    EXPECT_FALSE(has(text, "\xEF\xAC")) << "a ligature in the text layer";
    EXPECT_TRUE(has(info_, "Title:           Study report - duplicate.zev"));
    // The plots are vector drawings: the file holds no pictures.
    EXPECT_EQ(std::count(images_.begin(), images_.end(), '\n'), 2) << images_;
}

TEST_F(StudyReport, NegativeResultsAndExclusionsAreStatedNotRefused) {
    const std::string excluded = study_text(fixture("sclr_one_animal_excluded.zev"));
    EXPECT_TRUE(has(excluded, "animals 1, 2, 3 and 4 never fall below the MRL")) << excluded;
    EXPECT_TRUE(has(excluded, "EXCLUDED")) << excluded;
    EXPECT_TRUE(has(excluded, "animal 5 excluded: fewer than 3 values above the")) << excluded;
    EXPECT_TRUE(has(excluded, "last unsafe time 72 h"));

    // Values below the LOQ are marked in the listing.
    const std::string loq = study_text(example("single_below_loq.zev"));
    EXPECT_TRUE(has(loq, "marked < lies below the LOQ"));
    const std::size_t listing = loq.find("DATA LISTING");
    ASSERT_NE(listing, std::string::npos);
    EXPECT_NE(loq.find(" <", listing), std::string::npos);

    // A refused method is named with its reason, and the rest of the report is still made.
    const std::string refused = study_text(example("duplicate.zev"), {"--mrl", "0"});
    EXPECT_TRUE(has(refused, "not computed:")) << refused;
    EXPECT_TRUE(has(refused, "ABOUT THESE RESULTS"));
}

TEST_F(StudyReport, TextFormHasThePagesAndAPreviewIsAUsageError) {
    const CliResult text = run_cli({"report", example("duplicate.zev"), "--method", "study"});
    ASSERT_EQ(text.exit_code, 0) << text.err;
    EXPECT_TRUE(has(text.out, "RESULTS OF THE METHODS"));
    EXPECT_TRUE(has(text.out, "withdrawal time 164.689 h"));
    const CliResult preview = run_cli({"report", example("duplicate.zev"), "--method", "study", "--preview"});
    EXPECT_EQ(preview.exit_code, 2);
    const CliResult unknown =
        run_cli({"report", example("duplicate.zev"), "--method", "study", "-o", (dir_ / "s.png").string()});
    EXPECT_EQ(unknown.exit_code, 2);
    EXPECT_FALSE(fs::exists(dir_ / "s.png"));
}

}  // namespace
}  // namespace clearance::testing
