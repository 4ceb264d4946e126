/*
 * Builds documents and books of pages and checks how they are laid out on sheets. The first three
 * tests render a real PDF, write it out through `PdfFile` and let poppler's command-line tools
 * report text, word positions and page counts; they are skipped where `pdftotext` is not found.
 * The others read `PdfBook::plan()`, which gives the words and header of each sheet without a PDF,
 * so they run everywhere. Shared themes are that no row or letter gets lost, and that sheet
 * numbers and totals agree.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <regex>
#include <string>
#include <vector>

#include "render/pdf_book.h"
#include "support/command_output.h"

namespace clearance {
namespace {

namespace fs = std::filesystem;

// The shell's exit status is 0 only if the tool is on the path; the output is discarded to keep
// the test log quiet.
bool have_poppler() { return std::system("command -v pdftotext >/dev/null 2>&1") == 0; }


// The PDF written to a temporary file, for poppler to read.
class PdfFile {
public:
    // The name includes the running test's name, so this can be constructed only inside a test,
    // and two objects in one test share a path. The stream is a temporary that closes at the end
    // of its statement, so the file is complete before poppler opens it.
    explicit PdfFile(const std::string& bytes) {
        path_ = fs::temp_directory_path() /
                ("clearance_pdf_book_" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) + "_" +
                 ::testing::UnitTest::GetInstance()->current_test_info()->name() + ".pdf");
        std::ofstream(path_, std::ios::binary) << bytes;
    }
    ~PdfFile() { fs::remove(path_); }
    std::string text() const { return clearance::testing::command_output("pdftotext -layout '" + path_.string() + "' - 2>/dev/null"); }
    // The right end of the rightmost word of any page, in points.
    double rightmost() const {
        // The iterator below points into this string, so it has to stay a named variable for the
        // whole loop. Without any words the result is 0.
        const std::string html = clearance::testing::command_output("pdftotext -bbox '" + path_.string() + "' - 2>/dev/null");
        static const std::regex x_max(R"re(xMax="([0-9.]+)")re");
        double most = 0;
        for (auto it = std::sregex_iterator(html.begin(), html.end(), x_max); it != std::sregex_iterator(); ++it)
            most = std::max(most, std::stod((*it)[1]));
        return most;
    }
    // The leading "0" keeps `stoi` from throwing when the command prints nothing: "" becomes 0,
    // while "2" becomes "02" and reads as 2.
    int pages() const { return std::stoi("0" + clearance::testing::command_output("pdfinfo '" + path_.string() + "' | sed -n 's/^Pages: *//p'")); }

private:
    fs::path path_;
};

// The word has no space to wrap at, so it can only be cut at the margin. The half point of
// tolerance covers rounding in the reported positions.
TEST(PdfBook, AWordLongerThanALineIsBrokenAtTheEdgeAndNothingIsLost) {
    if (!have_poppler()) GTEST_SKIP() << "poppler-utils is not installed";
    DocumentBuilder b;
    const std::string word(300, 'x');
    b.text("    Species          :").zone().text(word).end();
    const RenderedFile pdf = render_document_pdf(b.finish(), {"Data listing", "long.zev"});
    ASSERT_TRUE(pdf.ok) << pdf.reason;
    const PdfFile file(pdf.bytes);
    EXPECT_LE(file.rightmost(), PdfBook::page_width - PdfBook::right_margin + 0.5);
    // Counts every x in the PDF, including the sheet header, so neither the title, the file name
    // nor the label may contain that letter.
    std::string letters = file.text();
    EXPECT_EQ(std::count(letters.begin(), letters.end(), 'x'), 300);
}

// The 150 rows need at least two sheets and `new_page` starts another, hence at least three. Each
// sheet must show its own number along with the total.
TEST(PdfBook, APageTooLongForOneSheetRunsOnAndEverySheetIsCounted) {
    if (!have_poppler()) GTEST_SKIP() << "poppler-utils is not installed";
    DocumentBuilder b;
    for (int i = 1; i <= 150; ++i) b.text("row ").number(i).end();
    b.new_page().text("second page").end();
    const RenderedFile pdf = render_document_pdf(b.finish(), {"Test", "t.zev"});
    ASSERT_TRUE(pdf.ok) << pdf.reason;
    const PdfFile file(pdf.bytes);
    const int pages = file.pages();
    EXPECT_GE(pages, 3);
    const std::string text = file.text();
    for (int p = 1; p <= pages; ++p)
        EXPECT_NE(text.find("page " + std::to_string(p) + " of " + std::to_string(pages)), std::string::npos) << p;
    EXPECT_TRUE(std::regex_search(text, std::regex("row +150")));
    EXPECT_NE(text.find("second page"), std::string::npos);
}

// The empty document adds no sheet, the picture and the image one each, which makes two. The stray
// byte in the book's file name must not make rendering fail.
TEST(PdfBook, PicturesAndImagesEachMakeAPageAndAnEmptyBookStillOne) {
    if (!have_poppler()) GTEST_SKIP() << "poppler-utils is not installed";
    PdfBook book({"Study report", "bad \xff name.zev"});
    book.add_document(PrintDocument{});
    book.add_picture({[](Canvas& c) {
                          c.move_to(300, 300);
                          c.text("inside the picture");
                      },
                      6000, 3000, palette::white},
                     "A caption");
    // Four bytes for each of 20 by 10 pixels, so one row takes 80 bytes, the last argument below.
    const std::vector<unsigned char> pixels(4 * 20 * 10, 0x80);
    book.add_image(pixels.data(), 20, 10, 80);
    const RenderedFile pdf = book.render();
    ASSERT_TRUE(pdf.ok) << pdf.reason;
    const PdfFile file(pdf.bytes);
    EXPECT_EQ(file.pages(), 2);  // a document without pages prints none
    const std::string text = file.text();
    EXPECT_NE(text.find("A caption"), std::string::npos);
    EXPECT_NE(text.find("inside the picture"), std::string::npos);
    EXPECT_NE(text.find("page 2 of 2"), std::string::npos);

    PdfBook empty({"WT list of the TTSC analysis", "x.zev"});
    empty.add_document(PrintDocument{});
    const RenderedFile one = empty.render();
    ASSERT_TRUE(one.ok);
    // Same test, so the same path as `file`: this overwrites the first PDF, whose pages and text
    // must have been read by now.
    const PdfFile blank(one.bytes);
    EXPECT_EQ(blank.pages(), 1);
    EXPECT_NE(blank.text().find("page 1 of 1"), std::string::npos);
}


// The words of each sheet, in the order of the plan.
std::vector<std::vector<std::string>> sheet_words(const PdfBook& book) {
    std::vector<std::vector<std::string>> out;
    for (const PagePlan& p : book.plan()) {
        out.emplace_back();
        for (const PageWord& w : p.words) out.back().push_back(w.text);
    }
    return out;
}

// Lines closed with `end_heading` must reappear at the top of each later sheet, in order, while
// the title, closed with plain `end`, must not.
TEST(PdfBook, AContinuationSheetRepeatsTheHeadingsOfItsRows) {
    DocumentBuilder b;
    b.text("LISTING").end();
    b.tab(4).text("animal: ").number(7).end_heading();
    b.empty_line();
    b.tab(16).text("time").text("  concentration").end_heading();
    for (int i = 1; i <= 150; ++i) b.tab(15).number(i).text("   ").number(i * 2).end();
    b.text("end").end();
    PdfBook book({"Data listing", "x.zev"});
    book.add_document(b.finish());
    const auto sheets = sheet_words(book);
    ASSERT_GE(sheets.size(), 2u);
    const std::vector<std::string> heading = {"animal:", "7", "time", "concentration"};
    for (std::size_t i = 0; i < sheets.size(); ++i) {
        // Five words are needed because on the first sheet the compared range runs from word 1 up
        // to word 5.
        ASSERT_GE(sheets[i].size(), 5u);
        const std::size_t from = i == 0 ? 1 : 0;  // the first sheet begins with its title
        EXPECT_EQ(std::vector<std::string>(sheets[i].begin() + from, sheets[i].begin() + from + 4), heading) << i;
    }
    // Every row once, none lost at a sheet's end: a row is a number followed by its double.
    int rows = 0;
    // Looks at neighbouring words on a sheet. Rows 1 and 2 read "1 2 2 4": the pairs (1, 2) and
    // (2, 4) count, the pair (2, 2) across the rows does not. In general such a pair is 2i and i +
    // 1, and i + 1 = 4i has no whole solution, so no row is counted twice.
    for (const auto& words : sheets)
        for (std::size_t w = 1; w < words.size(); ++w) {
            const bool numbers = words[w - 1].find_first_not_of("0123456789") == std::string::npos &&
                                 words[w].find_first_not_of("0123456789") == std::string::npos;
            if (numbers && std::stoi(words[w]) == 2 * std::stoi(words[w - 1])) ++rows;
        }
    EXPECT_EQ(rows, 150);
    EXPECT_EQ(sheets.back().back(), "end");
}

// The document's own "page 1 of 3" after `page_count()` must be missing from the words of the
// sheet and appear only in `header_right`, or the reader would see it twice.
TEST(PdfBook, ADocumentsOwnPageCountIsLeftToTheSheetHeader) {
    DocumentBuilder b;
    for (int p = 1; p <= 3; ++p) {
        b.text("    WT List").page_count().text("   page  " + std::to_string(p) + " of 3").end();
        b.text("row").end();
        if (p < 3) b.new_page();
    }
    PdfBook book({"WT list of the TTSC analysis", "x.zev"});
    book.add_document(b.finish());
    const std::vector<PagePlan> plans = book.plan();
    ASSERT_EQ(plans.size(), 3u);
    for (std::size_t i = 0; i < plans.size(); ++i) {
        std::vector<std::string> words;
        for (const PageWord& w : plans[i].words) words.push_back(w.text);
        EXPECT_EQ(words, (std::vector<std::string>{"WT", "List", "row"})) << i;
        EXPECT_EQ(plans[i].header_right, "page " + std::to_string(i + 1) + " of 3");
    }
}

// Header lines that wrap must not push the rows of a page onto another sheet: the type shrinks so
// the page stays one sheet, as long as the least size allows.
TEST(PdfBook, WrappedHeaderLinesKeepAPageOnOneSheet) {
    // Each page has 60 lines before wrapping: two header lines and 58 rows. The three lengths go
    // from a short header to one of 200 letters without a break; a third sheet in the plan would
    // mean that wrapping pushed rows over.
    for (const std::size_t header : {std::size_t{3}, std::size_t{60}, std::size_t{200}}) {
        DocumentBuilder b;
        for (int p = 1; p <= 2; ++p) {
            b.text("    Experiment number: ").text(std::string(header, 'E')).zone().text("Number of animals: ").number(50).end();
            b.text("    Species          : ").text(std::string(header, 'S')).end();
            for (int i = 1; i <= 58; ++i) b.tab(15).number(i).zone().number(i).zone().number(i).end();
            if (p < 2) b.new_page();
        }
        PdfBook book({"WT list", "x.zev"});
        book.add_document(b.finish());
        EXPECT_EQ(book.plan().size(), 2u) << header;
    }
}

}  // namespace
}  // namespace clearance
