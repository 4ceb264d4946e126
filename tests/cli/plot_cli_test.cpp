/*
 * Runs the plot verb on a four-cow dataset and inspects the drawings it writes as SVG, PNG and
 * PDF. The fixture writes the dataset to a directory of its own and offers small readers: a count
 * of data circles in the SVG, the size in the PNG header and the text of the PDF through the
 * external pdftotext tool. Text checks depend on that tool being installed; the others do not. The
 * remaining tests cover refusals, where the exit code tells apart a wrong command line, an
 * unreadable dataset and a plot that can't be made or saved.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "cli/cli_runner.h"

namespace clearance::testing {
namespace {

namespace fs = std::filesystem;

// Four cows sampled at 10, 25, 40 and 50 h, MRL 5, LOQ 1, single replicates with a CV of 0.1.
const char* const four_cows =
    "E-17\r\n1 June 2024\r\ncow\r\n 4 \r\n 5 \r\n 1 \r\n .1 \r\n 1 \r\n 4 \r\n"
    " 4 \r\n 4 \r\n 4 \r\n 4 \r\n"
    " 1 \r\n 1 \r\n 1 \r\n 1 \r\n 1 \r\n 1 \r\n 1 \r\n 1 \r\n"
    " 1 \r\n 1 \r\n 1 \r\n 1 \r\n 1 \r\n 1 \r\n 1 \r\n 1 \r\n"
    " 10 \r\n 300 \r\n 25 \r\n 60 \r\n 40 \r\n 9 \r\n 50 \r\n 2 \r\n"
    " 10 \r\n 450 \r\n 25 \r\n 90 \r\n 40 \r\n 14 \r\n 50 \r\n 3 \r\n"
    " 10 \r\n 250 \r\n 25 \r\n 40 \r\n 40 \r\n 6 \r\n 50 \r\n 1.5 \r\n"
    " 10 \r\n 380 \r\n 25 \r\n 70 \r\n 40 \r\n 12 \r\n 50 \r\n 2.5 \r\n";

class PlotCli : public ::testing::Test {
protected:
    void SetUp() override {
        // The test name in the path keeps the tests of this fixture from sharing a directory, as
        // several of them write the same file names.
        dir_ = fs::temp_directory_path() /
               ("clearance_plot_cli_" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) + "_" +
                ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::create_directories(dir_);
        cows_ = (dir_ / "cows.zev").string();
        // The temporary stream is destroyed at the end of the statement, so the dataset is
        // complete on disk before a command reads it.
        std::ofstream(cows_, std::ios::binary) << four_cows;
    }
    void TearDown() override { fs::remove_all(dir_); }

    std::string out(const std::string& name) const { return (dir_ / name).string(); }

    static std::string read(const std::string& path) {
        std::ifstream in(path, std::ios::binary);
        std::stringstream s;
        s << in.rdbuf();
        return s.str();
    }

    // The data circles: closed curves stroked in dark red.
    static int dark_red_circles(const std::string& svg) {
        // The count goes line by line and relies on each path element starting a line with its
        // style and curve on that same line. The colour is 128 of 255, which is 50.196078 percent.
        // Requiring a " C " curve segment leaves out straight lines drawn in the same red.
        std::istringstream lines(svg);
        int n = 0;
        for (std::string line; std::getline(lines, line);)
            if (line.rfind("<path", 0) == 0 && line.find("stroke:rgb(50.196078%,0%,0%)") != std::string::npos &&
                line.find(" C ") != std::string::npos)
                ++n;
        return n;
    }

    // The text of a PDF as pdftotext reads it.
    static std::string pdf_text(const std::string& path) {
        std::string text;
        // The "-" sends the extracted text to standard output, where the pipe picks it up, and
        // -raw keeps the order of the page's content. Error messages are discarded, so a failed
        // extraction shows as missing text.
        FILE* p = popen(("pdftotext -raw '" + path + "' - 2>/dev/null").c_str(), "r");
        if (!p) return text;
        char buffer[4096];
        // fread may return less than a full buffer, so only the n bytes received are appended; 0
        // ends the loop.
        for (std::size_t n; (n = fread(buffer, 1, sizeof buffer, p)) > 0;) text.append(buffer, n);
        pclose(p);
        return text;
    }

    // Width and height of a PNG from its header.
    static std::pair<int, int> png_size(const std::string& png) {
        // PNG stores numbers with the highest byte first. The casts matter because a plain char
        // may be signed, and a byte above 127 would then turn negative and spoil the sum. The
        // bytes 0, 0, 2, 242 give 2 * 256 + 242 = 754, twice the width of the main window.
        auto be32 = [&](std::size_t at) {
            return (static_cast<unsigned char>(png[at]) << 24) | (static_cast<unsigned char>(png[at + 1]) << 16) |
                   (static_cast<unsigned char>(png[at + 2]) << 8) | static_cast<unsigned char>(png[at + 3]);
        };
        // The size check comes before any byte is read: the height ends at byte 23, so 24 bytes
        // are needed. Width and height start at 16 and 20, behind the 8-byte signature and the
        // length and type of the first chunk. Anything else reports 0 by 0, which matches no
        // expected size.
        if (png.size() < 24 || png.compare(0, 8, "\x89PNG\r\n\x1a\n") != 0) return {0, 0};
        return {be32(16), be32(20)};
    }

    fs::path dir_;
    std::string cows_;
};

TEST_F(PlotCli, EachKindDrawsItsWindowAsSvgPngAndPdf) {
    struct Case {
        std::vector<std::string> args;
        int width, height;  // of the window's drawing area in pixels
        std::vector<std::string> texts;
        int data_circles;  // circles in dark red
    };
    // Four cows with four samples each give 16 circles in the main and total plots, and a single
    // animal gives 4. The distribution and detailed plots have none in that colour.
    const std::vector<Case> cases = {
        {{"--kind", "main"}, 377, 241, {"1E+03", "PREVIEW"}, 16},
        {{"--method", "ttsc", "--kind", "total"}, 631, 388, {"total plot / dataset: cows.zev", "TTSC-method", "WT= "}, 16},
        {{"--method", "sclr", "--kind", "individual", "--animal", "2"}, 631, 388, {"dataset: cows.zev / animal no: 2"}, 4},
        {{"--method", "ttsc", "--kind", "distribution"}, 440, 388,
         {"Distribution of Times to safe Concentration of: cows.zev", "Number of Animals"}, 0},
        {{"--method", "ttsc", "--kind", "detailed"}, 628, 389, {"WT(monotonic)", "test conc."}, 0},
    };
    // The tool is looked for once. Without it only the PDF's text goes unchecked, while its
    // signature, the SVG and the PNG are still tested.
    const bool have_pdftotext = std::system("command -v pdftotext >/dev/null 2>&1") == 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.args[c.args.size() - 1]);
        // The capitals in p.PDF show that the format is chosen from the extension regardless of
        // case.
        for (const std::string name : {"p.svg", "p.png", "p.PDF"}) {
            SCOPED_TRACE(name);
            std::vector<std::string> args = {"plot", cows_, "-o", out(name)};
            args.insert(args.end(), c.args.begin(), c.args.end());
            const CliResult r = run_cli(args);
            // The assertion stops the test at a failed run; otherwise the checks below could read
            // the file left by the case before, since the names are reused.
            ASSERT_EQ(r.exit_code, 0) << r.err;
            EXPECT_EQ(r.out, "");
        }
        const std::string svg = read(out("p.svg"));
        EXPECT_EQ(svg.rfind("<?xml", 0), 0u);
        const std::string box = std::to_string(c.width) + " " + std::to_string(c.height);
        EXPECT_NE(svg.find("viewBox=\"0 0 " + box + "\""), std::string::npos) << svg.substr(0, 300);
        EXPECT_NE(svg.find("</svg>"), std::string::npos);
        // The circles are counted in the SVG alone, the one of the three formats whose shapes can
        // be searched as text.
        EXPECT_EQ(dark_red_circles(svg), c.data_circles);

        // Twice the screen's pixels for the same size on paper.
        EXPECT_EQ(png_size(read(out("p.png"))), std::make_pair(2 * c.width, 2 * c.height));

        const std::string pdf = read(out("p.PDF"));
        EXPECT_EQ(pdf.rfind("%PDF-", 0), 0u);
        // This must stay behind the signature check, as it leaves the rest of the case out.
        if (!have_pdftotext) continue;
        const std::string text = pdf_text(out("p.PDF"));
        for (const std::string& t : c.texts) EXPECT_NE(text.find(t), std::string::npos) << t << "\n" << text;
    }
}

TEST_F(PlotCli, SettingsChangeTheScales) {
    if (std::system("command -v pdftotext >/dev/null 2>&1") != 0) GTEST_SKIP() << "pdftotext is not installed";
    const CliResult r =
        run_cli({"plot", cows_, "--tmax", "100", "--log-cmax", "6", "--kind", "main", "-o", out("main.pdf")});
    ASSERT_EQ(r.exit_code, 0) << r.err;
    std::istringstream text(pdf_text(out("main.pdf")));
    // Whole words are compared, not substrings, because "100" would also be found inside a longer
    // label such as "1000".
    std::vector<std::string> words;
    for (std::string w; text >> w;) words.push_back(w);
    auto has = [&](const std::string& w) { return std::find(words.begin(), words.end(), w) != words.end(); };
    // --log-cmax takes the exponent, so 6 puts the top of the axis at 1E+06, and --tmax 100 puts
    // 100 on the time axis.
    EXPECT_TRUE(has("1E+06"));
    EXPECT_TRUE(has("100"));
    EXPECT_FALSE(has("1E-01"));  // the axis now starts at 1E+01
}

TEST_F(PlotCli, RefusalsOfTheWindowsEndTheCommandWithTheirMessage) {
    struct Case {
        std::vector<std::string> args;
        std::string message;
    };
    // The dataset has four cows, so animal 5 is out of range, and 1.5 is a number but not a whole
    // one. The distribution is asked for without a method, and the detailed plot with a method
    // other than ttsc.
    const std::vector<Case> cases = {
        {{"--kind", "individual", "--animal", "5"}, "animalnumber does not exist (allowed range: 1-NTOT)!!!"},
        {{"--kind", "individual", "--animal", "1.5"}, "animalnumber must be a whole number!!!"},
        {{"--kind", "distribution"}, "method TTSC or TSC is not applicable or was not applied to the currently opened dataset"},
        {{"--method", "scpm", "--kind", "detailed"}, "the detailed plot shows the list of a TTSC run (--method ttsc)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.message);
        std::vector<std::string> args = {"plot", cows_, "-o", out("no.svg")};
        args.insert(args.end(), c.args.begin(), c.args.end());
        const CliResult r = run_cli(args);
        // These command lines are well formed and fail only on what they ask of the dataset or
        // method, hence 1 and not the usage code 2.
        EXPECT_EQ(r.exit_code, 1);
        EXPECT_NE(r.err.find("message: " + c.message), std::string::npos) << r.err;
        EXPECT_FALSE(fs::exists(out("no.svg")));
    }
}

TEST_F(PlotCli, FormatsOtherThanSvgPngAndPdfAndMissingInputsAreUsageErrors) {
    // The name "p" has no extension at all, so no format can be chosen and none is assumed. The
    // message has to mention svg, which tells the user what would be accepted.
    for (const char* name : {"p.bmp", "p", "p.txt"}) {
        SCOPED_TRACE(name);
        const CliResult r = run_cli({"plot", cows_, "-o", out(name)});
        EXPECT_EQ(r.exit_code, 2);
        EXPECT_NE(r.err.find("svg"), std::string::npos) << r.err;
        EXPECT_FALSE(fs::exists(out(name)));
    }
    // Leaving --animal out is a usage error with code 2, unlike a number that does not fit the
    // dataset, which ends with 1.
    const CliResult no_animal = run_cli({"plot", cows_, "--kind", "individual", "-o", out("i.svg")});
    EXPECT_EQ(no_animal.exit_code, 2);
    EXPECT_NE(no_animal.err.find("--animal"), std::string::npos);

    // The output name is valid here, so the code 3 comes from the dataset that can't be read.
    const CliResult missing = run_cli({"plot", out("missing.zev"), "-o", out("m.svg")});
    EXPECT_EQ(missing.exit_code, 3);

    // An axis top the Set command refuses is refused here too, before anything is drawn.
    for (const auto& [value, why] : std::vector<std::pair<std::string, std::string>>{
             {"1e300", "invalid number!!!"}, {"0", "log Cmax must be >0!!!"}, {"-3", "log Cmax must be >0!!!"}}) {
        SCOPED_TRACE(value);
        const CliResult r = run_cli({"plot", cows_, "--log-cmax", value, "-o", out("c.svg")});
        EXPECT_EQ(r.exit_code, 2);
        // The message must open with the option's name and then give the reason after a colon, so
        // the user can see which value was refused. 1e300 is a valid floating-point number, yet it
        // is refused like a malformed one.
        EXPECT_EQ(r.err.rfind("clearance: --log-cmax ", 0), 0u) << r.err;
        EXPECT_NE(r.err.find(": " + why + "\n"), std::string::npos) << r.err;
        EXPECT_FALSE(fs::exists(out("c.svg")));
    }

    // The extension is valid and the dataset can be read, so the run gets as far as saving. The
    // missing folder then gives code 1, and the message has to name the path.
    const CliResult unwritable = run_cli({"plot", cows_, "-o", out("no/such/folder/p.svg")});
    EXPECT_EQ(unwritable.exit_code, 1);
    EXPECT_NE(unwritable.err.find("no/such/folder/p.svg"), std::string::npos) << unwritable.err;
}

}  // namespace
}  // namespace clearance::testing
