/*
 * Checks the documents the program writes as PDF against the text form of the same command.
 * text_and_pdf runs a verb once for each form; pdf_pages reads word positions back through
 * pdftotext, and text_pages turns the text into words with columns. expect_words_at_their_columns
 * then matches the two word by word and works out the left edge and column width, which zone_of
 * needs to place a word in a zone. The tests of the DocumentPdf fixture are skipped where the
 * poppler tools are not installed.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "cli/cli_runner.h"
#include "support/command_output.h"

namespace clearance::testing {
namespace {

namespace fs = std::filesystem;

std::string example(const std::string& name) { return std::string(CLEARANCE_EXAMPLES) + "/" + name; }
std::string fixture(const std::string& name) { return std::string(CLEARANCE_TEST_DATA) + "/" + name; }


bool have_poppler() { return std::system("command -v pdftotext >/dev/null 2>&1 && command -v pdfinfo >/dev/null 2>&1") == 0; }

// A word of a PDF page where pdftotext finds it, in points from the top left of the page.
struct PdfWord {
    double x_min, y_min, x_max;
    std::string text;
};
struct PdfPage {
    double width = 0;
    std::vector<PdfWord> words;
};

// The ampersand is replaced last so that nothing is decoded twice: "&amp;lt;" ends as "&lt;",
// whereas an earlier turn for the ampersand would go on to make it "<".
std::string unescape(std::string t) {
    for (const auto& [from, to] : {std::pair<std::string, std::string>{"&lt;", "<"}, {"&gt;", ">"}, {"&quot;", "\""},
                                   {"&apos;", "'"}, {"&amp;", "&"}})
        for (std::size_t at = 0; (at = t.find(from, at)) != std::string::npos; at += to.size()) t.replace(at, from.size(), to);
    return t;
}

std::vector<PdfPage> pdf_pages(const fs::path& pdf) {
    const std::string html = command_output("pdftotext -bbox '" + pdf.string() + "' - 2>/dev/null");
    static const std::regex tag(
        R"re(<page width="([0-9.]+)"|<word xMin="([0-9.]+)" yMin="([0-9.]+)" xMax="([0-9.]+)" yMax="[0-9.]+">([^<]*)</word>)re");
    std::vector<PdfPage> pages;
    // Matches come in document order, so a page tag opens a page and the word tags after it belong
    // to that page. Only one alternative matches at a time: group 1 marks a page, groups 2 to 5
    // are set for a word.
    for (auto it = std::sregex_iterator(html.begin(), html.end(), tag); it != std::sregex_iterator(); ++it) {
        const std::smatch& m = *it;
        if (m[1].matched) {
            pages.push_back({std::stod(m[1]), {}});
        } else if (!pages.empty()) {
            pages.back().words.push_back({std::stod(m[2]), std::stod(m[3]), std::stod(m[4]), unescape(m[5])});
        }
    }
    return pages;
}

// The header line every sheet starts with lies above the document's first line.
constexpr double header_bottom = 45;

// The words below the header in reading order: line by line, each line from left to right (the
// order pdftotext gives follows its own guess of the text flow).
std::vector<PdfWord> body_words(const PdfPage& page) {
    std::vector<PdfWord> out;
    for (const PdfWord& w : page.words)
        if (w.y_min > header_bottom) out.push_back(w);
    std::stable_sort(out.begin(), out.end(), [](const PdfWord& a, const PdfWord& b) {
        // Tops within half a point of each other count as one line, where x decides; a larger
        // difference orders the words by line.
        if (std::fabs(a.y_min - b.y_min) > 0.5) return a.y_min < b.y_min;
        return a.x_min < b.x_min;
    });
    return out;
}

// Takes the words up to and including header_bottom, the exact complement of body_words, and joins
// them with single blanks in the order pdftotext gave them.
std::string header_text(const PdfPage& page) {
    std::string out;
    for (const PdfWord& w : page.words)
        if (w.y_min <= header_bottom) out += (out.empty() ? "" : " ") + w.text;
    return out;
}

// The words of the text form with the column each starts in, page by page (pages split at form feeds).
struct TextWord {
    int column;
    std::string text;
};
// Splits on blanks only and counts columns from zero on every line. The page count words are cut
// out after the columns are fixed, so the words that follow keep the column they had in the text.
std::vector<std::vector<TextWord>> text_pages(const std::string& text) {
    std::vector<std::vector<TextWord>> pages(1);
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) {
        // A form feed counts as a page break only as the first character of a line; it is removed
        // so that the line's columns start at zero.
        if (!line.empty() && line[0] == '\f') {
            pages.emplace_back();
            line.erase(0, 1);
        }
        int column = 0;
        for (std::size_t i = 0; i < line.size();) {
            if (line[i] == ' ') {
                ++i;
                ++column;
                continue;
            }
            TextWord w{column, {}};
            while (i < line.size() && line[i] != ' ') {
                // UTF-8 continuation bytes (10xxxxxx) take no column of their own, so a two-byte
                // letter moves the column by one.
                if ((static_cast<unsigned char>(line[i]) & 0xC0) != 0x80) ++column;
                w.text += line[i++];
            }
            pages.back().push_back(w);
        }
    }
    // A form feed at the very end of the text opens a page with no words, which has no sheet to
    // compare with.
    if (pages.back().empty() && pages.size() > 1) pages.pop_back();
    // The WT list states its own page count in its title line; a PDF sheet carries the count of its
    // header only, so the text form's "page N of M" has no word in the PDF's body.
    for (auto& page : pages)
        for (std::size_t i = 0; i + 4 < page.size(); ++i)
            if (page[i].text == "TTSC-analysis" && page[i + 1].text == "page" && page[i + 3].text == "of")
                page.erase(page.begin() + static_cast<std::ptrdiff_t>(i) + 1, page.begin() + static_cast<std::ptrdiff_t>(i) + 5);
    return pages;
}

// Gives each test a fresh temporary folder, deleted with its contents afterwards. When SetUp
// skips, dir_ stays empty and TearDown has nothing to delete.
class DocumentPdf : public ::testing::Test {
protected:
    void SetUp() override {
        if (!have_poppler()) GTEST_SKIP() << "poppler-utils is not installed";
        char pattern[] = "/tmp/clearance-docs-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        dir_ = pattern;
    }
    void TearDown() override {
        std::error_code ec;
        if (!dir_.empty()) fs::remove_all(dir_, ec);
    }

    // Runs a document verb twice, for its text and for its PDF; the PDF's path.
    fs::path text_and_pdf(std::vector<std::string> args, std::string& text) {
        // args is a copy, so the -o added below stays out of the caller's list. The file name is
        // the same on each call, so a test must finish with one PDF before it asks for the next.
        const CliResult t = run_cli(args);
        EXPECT_EQ(t.exit_code, 0) << t.err;
        text = t.out;
        const fs::path pdf = dir_ / "doc.pdf";
        args.push_back("-o");
        args.push_back(pdf.string());
        const CliResult p = run_cli(args);
        EXPECT_EQ(p.exit_code, 0) << p.err;
        EXPECT_EQ(p.out, "");
        return pdf;
    }

    fs::path dir_;
};

// Every word of the PDF is the word of the text form, at the position of its column: one left
// edge and one column width for the page, to a tenth of a point.
void expect_words_at_their_columns(const std::vector<TextWord>& text, const std::vector<PdfWord>& pdf, double& left,
                                   double& column) {
    ASSERT_EQ(pdf.size(), text.size());
    std::size_t lo = 0, hi = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        ASSERT_EQ(pdf[i].text, text[i].text) << "word " << i;
        // The words furthest left and right span the widest distance, which keeps rounding in the
        // coordinates from weighing much on the column width. For example, column 2 at 62 points
        // and column 42 at 302 points give 240 / 40 = 6 points a column and a left edge of 62 - 2
        // * 6 = 50.
        if (text[i].column < text[lo].column) lo = i;
        if (text[i].column > text[hi].column) hi = i;
    }
    // With all words in one column the division below would be by zero.
    ASSERT_GT(text[hi].column, text[lo].column);
    column = (pdf[hi].x_min - pdf[lo].x_min) / (text[hi].column - text[lo].column);
    left = pdf[lo].x_min - text[lo].column * column;
    ASSERT_GT(column, 3.0);
    for (std::size_t i = 0; i < text.size(); ++i)
        EXPECT_NEAR(pdf[i].x_min, left + text[i].column * column, 0.1) << text[i].text << " in column " << text[i].column;
}

// The zone (of 14 columns) a word of the page starts in.
int zone_of(const PdfWord& w, double left, double column) {
    // A word at a zone edge belongs to the zone it opens.
    return static_cast<int>(std::floor((w.x_min - left) / (14 * column) + 0.01));
}

TEST_F(DocumentPdf, TotalAnalysisValuesStandInTheZonesOfTheirHeadings) {
    for (const char* name : {"duplicate.zev", "single_below_loq.zev", "triplicate_missing_sample.zev"}) {
        SCOPED_TRACE(name);
        std::string text;
        const fs::path pdf = text_and_pdf({"report", example(name), "--method", "total"}, text);
        const auto pages = pdf_pages(pdf);
        ASSERT_EQ(pages.size(), 1u);
        const std::vector<PdfWord> words = body_words(pages[0]);
        double left = 0, column = 0;
        expect_words_at_their_columns(text_pages(text)[0], words, left, column);

        // The headings, then the five rows of the table: each value in the zone of its heading.
        std::size_t at = 0;
        while (at < words.size() && words[at].text != "method") ++at;
        // Fails both when no "method" was found, at being words.size() then, and when fewer than
        // four words follow it.
        ASSERT_LT(at + 4, words.size());
        std::vector<int> heading_zones;
        for (const char* heading : {"SCLR", "TSC", "SCPM", "TTSC"}) {
            ++at;
            ASSERT_EQ(words[at].text, heading);
            heading_zones.push_back(zone_of(words[at], left, column));
        }
        // Zones count from 0 and are 14 columns wide, so zone 2 runs from column 28 to 41 and zone
        // 5 from 70 to 83. zone_of adds a hundredth of a zone, 0.14 column, so that a word
        // measured a hair left of its edge is not put in the zone before.
        EXPECT_EQ(heading_zones, std::vector<int>({2, 3, 4, 5}));
        int rows = 0;
        for (std::size_t i = at + 1; i < words.size(); ++i) {
            const bool label = words[i].text == "lognorm+mono" || words[i].text == "lognorm" ||
                               words[i].text == "normal" || words[i].text == "normal+mono" || words[i].text == "no";
            if (!label) continue;
            ++rows;
            // The values start right after the label, which is a single word except in the row
            // beginning with "no", where two more words belong to it.
            const std::size_t first = i + (words[i].text == "no" ? 3 : 1);  // "no anim used"
            ASSERT_LE(first + 4, words.size());
            for (int k = 0; k < 4; ++k) {
                const PdfWord& value = words[first + static_cast<std::size_t>(k)];
                EXPECT_NEAR(value.y_min, words[i].y_min, 0.01) << value.text << " is on the line of " << words[i].text;
                EXPECT_EQ(zone_of(value, left, column), heading_zones[static_cast<std::size_t>(k)])
                    << words[i].text << ": " << value.text;
            }
            // Leaves i on the row's last value, so the loop goes on with the word after it and no
            // value is taken for a label.
            i = first + 3;
        }
        EXPECT_EQ(rows, 5);
    }
}

TEST_F(DocumentPdf, WtListColumnsStandUnderTheirHeadingsOnEveryPage) {
    for (const char* name : {"duplicate.zev", "single_below_loq.zev", "triplicate_missing_sample.zev"}) {
        SCOPED_TRACE(name);
        std::string text;
        const fs::path pdf = text_and_pdf({"wtlist", example(name)}, text);
        const auto pages = pdf_pages(pdf);
        const auto expected = text_pages(text);
        ASSERT_EQ(pages.size(), expected.size()) << "one sheet for each page of the list";
        for (std::size_t p = 0; p < pages.size(); ++p) {
            SCOPED_TRACE("page " + std::to_string(p + 1));
            const std::vector<PdfWord> words = body_words(pages[p]);
            double left = 0, column = 0;
            expect_words_at_their_columns(expected[p], words, left, column);
            std::size_t at = 0;
            while (at < words.size() && words[at].text != "MRL") ++at;
            ASSERT_LT(at + 2, words.size());
            ASSERT_EQ(words[at + 1].text, "WT");
            ASSERT_EQ(words[at + 2].text, "ZEV");
            const int zones[3] = {zone_of(words[at], left, column), zone_of(words[at + 1], left, column),
                                  zone_of(words[at + 2], left, column)};
            int rows = 0;
            // The entries: three numbers a line, each in the zone of its heading.
            for (std::size_t i = at + 3; i + 2 < words.size(); ++i) {
                // An entry is three words with exactly the same top; the window moves on by one
                // word until it finds such a triple. The next check drops triples whose first word
                // holds anything but digits, dots and minus signs.
                if (words[i + 1].y_min != words[i].y_min || words[i + 2].y_min != words[i].y_min) continue;
                if (words[i].text.find_first_not_of("0123456789.-") != std::string::npos) continue;
                for (int k = 0; k < 3; ++k)
                    EXPECT_EQ(zone_of(words[i + static_cast<std::size_t>(k)], left, column), zones[k])
                        << words[i + static_cast<std::size_t>(k)].text;
                ++rows;
                i += 2;
            }
            // Without this a page whose entries were not recognised would pass with nothing
            // compared.
            EXPECT_GT(rows, 0);
        }
    }
}

TEST_F(DocumentPdf, ALongSpeciesTextWrapsAtABlankAndStaysOnThePage) {
    const std::string file = fixture("long_header_texts.zev");
    const std::vector<std::vector<std::string>> verbs = {
        {"report", file, "--method", "total"}, {"report", file, "--method", "ttsc"}, {"wtlist", file}, {"list", file}};
    for (const auto& args : verbs) {
        SCOPED_TRACE(args[0] + " " + (args.size() > 3 ? args[3] : ""));
        std::string text;
        const fs::path pdf = text_and_pdf(args, text);
        // Words are kept whole and in their order, however the lines are cut.
        std::vector<std::string> expected;
        // The pages are flattened into one list on both sides, so a word may move to another line
        // or sheet as long as the sequence stays the same.
        for (const auto& page : text_pages(text))
            for (const TextWord& w : page) expected.push_back(w.text);
        std::vector<std::string> printed;
        for (const PdfPage& page : pdf_pages(pdf)) {
            for (const PdfWord& w : page.words) {
                EXPECT_LE(w.x_max, page.width - 20) << w.text << " runs past the right edge";
                EXPECT_GE(w.x_min, 20) << w.text;
            }
            for (const PdfWord& w : body_words(page)) printed.push_back(w.text);
        }
        EXPECT_EQ(printed, expected);
        // The species line of the text form is longer than a sheet is wide, so it took more lines.
        double first_y = -1, last_y = -1;
        for (const PdfWord& w : body_words(pdf_pages(pdf).at(0))) {
            // The first appearance of each word counts. A word that is not found leaves its -1 in
            // place, which fails one of the two checks after the loop.
            if (w.text == "(Holstein" && first_y < 0) first_y = w.y_min;
            if (w.text == "h)" && last_y < 0) last_y = w.y_min;
        }
        ASSERT_GE(first_y, 0);
        EXPECT_GT(last_y, first_y + 5);
    }
}

TEST_F(DocumentPdf, EveryDocumentIsARealPdfWithItsTitleCreatorDateAndPageHeaders) {
    const std::string version = run_cli({"--version"}).out.substr(0, run_cli({"--version"}).out.find('\n'));
    struct Case {
        std::vector<std::string> args;
        std::string title;
    };
    const std::vector<Case> cases = {
        {{"report", example("duplicate.zev"), "--method", "total"}, "Total Analysis"},
        {{"report", example("duplicate.zev"), "--method", "sclr"}, "Analysis report (SCLR)"},
        {{"report", example("duplicate.zev"), "--method", "ttsc", "--preview"}, "Analysis report preview (TTSC)"},
        {{"list", example("duplicate.zev")}, "Data listing"},
        {{"list", example("duplicate.zev"), "--preprocessed"}, "Pre-processed data listing"},
        {{"wtlist", example("duplicate.zev")}, "WT list of the TTSC analysis"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.title);
        std::string text;
        const fs::path pdf = text_and_pdf(c.args, text);
        EXPECT_EQ(command_output("file -b '" + pdf.string() + "'").rfind("PDF document", 0), 0u);
        const std::string info = command_output("pdfinfo '" + pdf.string() + "' 2>/dev/null");
        // The line break at the end of the search text makes sure that nothing follows the title.
        EXPECT_NE(info.find("Title:           " + c.title + " - duplicate.zev\n"), std::string::npos) << info;
        EXPECT_NE(info.find("Creator:         Clearance " + version + "\n"), std::string::npos) << info;
        EXPECT_TRUE(std::regex_search(info, std::regex(R"(CreationDate:\s+\S.*20[0-9][0-9])"))) << info;
        const auto pages = pdf_pages(pdf);
        ASSERT_FALSE(pages.empty());
        for (std::size_t p = 0; p < pages.size(); ++p)
            EXPECT_EQ(header_text(pages[p]), c.title + " - duplicate.zev page " + std::to_string(p + 1) + " of " +
                                                 std::to_string(pages.size()));
        // The text layer spells every word out: no ligature stands for "fi" or "fl".
        const std::string all = command_output("pdftotext '" + pdf.string() + "' - 2>/dev/null");
        // EF AC are the first two UTF-8 bytes of U+FB00 to U+FB3F, where the Latin ligatures lie;
        // the one for "fi", U+FB01, is EF AC 81.
        EXPECT_EQ(all.find("\xEF\xAC"), std::string::npos);
        // The search above would also pass on an empty text; "confidence" contains "fi", so
        // finding it shows that the pair came through as two letters.
        if (c.args[0] == "report" && c.title != "Total Analysis") EXPECT_NE(all.find("confidence"), std::string::npos);
    }
}

TEST_F(DocumentPdf, AnExtensionThatNamesNoFormatIsAUsageErrorAndWritesNothing) {
    const std::vector<std::vector<std::string>> verbs = {
        {"report", example("duplicate.zev"), "--method", "ttsc"}, {"list", example("duplicate.zev")},
        {"wtlist", example("duplicate.zev")}};
    // A copy, since each name adds -o and a path to args and takes them off again at the end of
    // the pass.
    for (auto args : verbs) {
        for (const char* name : {"out.doc", "out", "out.svg"}) {
            SCOPED_TRACE(args[0] + " " + name);
            args.push_back("-o");
            args.push_back((dir_ / name).string());
            const CliResult r = run_cli(args);
            EXPECT_EQ(r.exit_code, 2);
            EXPECT_NE(r.err.find(".pdf"), std::string::npos) << r.err;
            EXPECT_FALSE(fs::exists(dir_ / name));
            args.resize(args.size() - 2);
        }
    }
}

TEST_F(DocumentPdf, TextFilesAreTheTextFormAndAFailedWriteLeavesTheOldFile) {
    std::string text;
    text_and_pdf({"list", example("duplicate.zev")}, text);
    const fs::path txt = dir_ / "list.TXT";
    ASSERT_EQ(run_cli({"list", example("duplicate.zev"), "-o", txt.string()}).exit_code, 0);
    std::ifstream in(txt, std::ios::binary);
    std::stringstream got;
    got << in.rdbuf();
    EXPECT_EQ(got.str(), text);

    // A folder in the way: the command fails and says where.
    fs::create_directory(dir_ / "taken.pdf");
    const CliResult r = run_cli({"wtlist", example("duplicate.zev"), "-o", (dir_ / "taken.pdf").string()});
    // Exit code 1 tells a failed write from a usage error, which gives 2.
    EXPECT_EQ(r.exit_code, 1);
    EXPECT_NE(r.err.find("taken.pdf"), std::string::npos) << r.err;
    EXPECT_TRUE(fs::is_directory(dir_ / "taken.pdf"));
}

// A plain TEST, so it runs without poppler too. ldd also lists libraries that are needed only by
// other libraries, so one pulled in indirectly is found as well.
TEST(CommandLineTool, LinksNoWindowLibrary) {
    if (std::system("command -v ldd >/dev/null 2>&1") != 0) GTEST_SKIP() << "ldd is not installed";
    const std::string libraries = command_output(std::string("ldd '") + CLEARANCE_CLI + "' 2>&1");
    // Shows that ldd really listed libraries; an error message in their place would let the
    // searches below pass unnoticed.
    ASSERT_NE(libraries.find("libc.so"), std::string::npos) << libraries;
    for (const char* name : {"libQt", "libX11", "libxcb", "libEGL", "libGL", "libdbus"})
        EXPECT_EQ(libraries.find(name), std::string::npos) << name << "\n" << libraries;
}

}  // namespace
}  // namespace clearance::testing
