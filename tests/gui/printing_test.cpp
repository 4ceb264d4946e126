/*
 * Checks printing in stages: the layout of a built document into pages of placed words, the
 * painting of it on an image, and complete PDF files that are read back as text and word
 * positions. A DocumentBuilder collects items, finish() hands over the document, and
 * lay_out_document or print_document takes it from there. The layout tests need no printer and
 * compare positions in columns and line spacings. The PDF tests share a fixture whose pdf_ member
 * answers the question for a file name, so next_file has to be set before each print call. The
 * last tests cover picture scaling and the printer dialog.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QPrintDialog>
#include <QPrinter>
#include <QTemporaryDir>
#include <QTimer>
#include <cmath>
#include <functional>
#include <optional>

#include "gui/overview_window.h"
#include "gui/printer_setup.h"
#include "gui/qt_print_sink.h"
#include "methods/ttsc.h"
#include "pdf_text.h"
#include "reports/analysis_report.h"
#include "reports/data_listings.h"
#include "text/number_format.h"
#include "text/number_reader.h"
#include "support/dataset_builder.h"
#include "support/scripted_ui.h"
#include "shell/analysis_commands.h"

namespace clearance::gui {
namespace {

using clearance::testing::DatasetBuilder;
using clearance::testing::PdfPrinting;
using clearance::testing::ScriptedUi;

// Metrics of a proportional font at the 96 dots per inch of the pictures.
QFontMetricsF picture_metrics() {
    // Font metrics depend on the resolution of the device they are made for, so a one-pixel image
    // serves as that device. 3780 dots per metre times 0.0254 gives 96.01 dots per inch. The image
    // is static, so it is set up on the first call and reused.
    static QImage probe = [] {
        QImage i(1, 1, QImage::Format_ARGB32_Premultiplied);
        i.setDotsPerMeterX(3780);
        i.setDotsPerMeterY(3780);
        return i;
    }();
    QFont sans(QStringLiteral("Sans Serif"));
    // The hint steers Qt to some other sans serif font where the named family is not installed.
    // Widths can thus differ between machines, which is why the tests state positions in columns
    // and not in pixels.
    sans.setStyleHint(QFont::SansSerif);
    sans.setPointSizeF(10);
    return QFontMetricsF(sans, &probe);
}

// Where a word is expected: the column of the text form it starts in and its line.
struct Expected {
    QString text;
    // Both count from 0, while tab(n) counts from 1: tab(16) puts its text at column 15.
    int column;
    int line;
};

// The expected words stand in the order of the layout and must be complete, because the test
// compares the two lists by index. The name ends up in the test's name, so it must be unique and
// made of letters, digits and underscores.
struct LayoutCase {
    const char* name;
    std::function<void(DocumentBuilder&)> build;
    std::vector<Expected> expected;
};

// GoogleTest finds this overload through the namespace of LayoutCase and prints the case's name in
// its messages instead of the raw bytes of the struct.
void PrintTo(const LayoutCase& c, std::ostream* os) { *os << c.name; }

class PrintLayout : public ::testing::TestWithParam<LayoutCase> {};

TEST_P(PrintLayout, PlacesEveryWordAtItsTextColumnWhateverTheFont) {
    const LayoutCase& k = GetParam();
    DocumentBuilder b;
    k.build(b);
    const QFontMetricsF m = picture_metrics();
    const auto pages = lay_out_document(b.finish(), m);
    ASSERT_EQ(pages.size(), 1u);
    const auto& texts = pages[0].texts;
    // Fatal, because the loops below index both lists with the same i.
    ASSERT_EQ(texts.size(), k.expected.size());
    // One column width for the whole document, at least the average character ...
    double column = 0;
    // The width is taken from the layout itself: a word expected at column 14 with x = 98 gives 7.
    // The last word beyond column 0 decides, and the position check below then holds the other
    // words to the same width. Column 0 gives no width, so a case with all its words there leaves
    // 0 and skips the width checks.
    for (std::size_t i = 0; i < texts.size(); ++i)
        if (k.expected[i].column > 0) column = texts[i].x / k.expected[i].column;
    if (column > 0) EXPECT_GE(column, m.averageCharWidth() - 1e-9);
    for (std::size_t i = 0; i < texts.size(); ++i) {
        const Expected& e = k.expected[i];
        EXPECT_EQ(texts[i].text, e.text) << i;
        EXPECT_NEAR(texts[i].x, e.column * column, 1e-6) << e.text.toStdString();
        EXPECT_NEAR(texts[i].y, e.line * m.lineSpacing(), 1e-6) << e.text.toStdString();
        // ... and no word reaches into the columns of the next one.
        if (column > 0) EXPECT_LE(m.horizontalAdvance(e.text), e.text.size() * column + 1e-6) << e.text.toStdString();
    }
}

// A zone move goes to the next multiple of 14, even from a column that is one already. In the
// first case "ab" ends at column 2, so "c" starts at 14; it ends at 15, and two moves lead over 28
// to 42. The long label ends at column 38 and its next edge is also 42. A number takes a blank or
// a minus sign in front and a blank behind: 3 stands at column 1, -1.5 starts at 3, and the bar
// follows at 8.
INSTANTIATE_TEST_SUITE_P(
    Cases, PrintLayout,
    ::testing::Values(
        LayoutCase{"zones_every_fourteen_columns",
                   [](DocumentBuilder& b) { b.text("ab").zone().text("c").zone().zone().text("d").end(); },
                   {{"ab", 0, 0}, {"c", 14, 0}, {"d", 42, 0}}},
        LayoutCase{"a_zone_at_a_zone_edge_moves_on", [](DocumentBuilder& b) { b.zone().text("x").end(); },
                   {{"x", 14, 0}}},
        LayoutCase{"a_text_longer_than_a_zone_goes_to_the_next_edge",
                   [](DocumentBuilder& b) { b.text("    Experiment number: with more words").zone().text("n").end(); },
                   {{"Experiment", 4, 0}, {"number:", 15, 0}, {"with", 23, 0}, {"more", 28, 0}, {"words", 33, 0},
                    {"n", 42, 0}}},
        LayoutCase{"a_label_of_wide_letters_keeps_the_values_in_their_zones",
                   [](DocumentBuilder& b) {
                       // Four blanks and twelve letters end at column 16, so the value goes to 28,
                       // however wide an M is in the font.
                       b.text("    MMMMMMMMMMMM").zone().text("129.3").zone().text("WWW").end();
                       // This label is also 16 columns long but much narrower on paper. Its value
                       // must still use the zone at 28, where the blank for the sign moves the 8
                       // to column 29.
                       b.text("    no anim used").zone().number(8).end();
                   },
                   {{"MMMMMMMMMMMM", 4, 0}, {"129.3", 28, 0}, {"WWW", 42, 0}, {"no", 4, 1}, {"anim", 7, 1},
                    {"used", 12, 1}, {"8", 29, 1}}},
        LayoutCase{"joined_items_make_one_word", [](DocumentBuilder& b) { b.text("WWW").text("iii").text("x").end(); },
                   {{"WWWiiix", 0, 0}}},
        LayoutCase{"numbers_carry_their_blanks", [](DocumentBuilder& b) { b.number(3).number(-1.5).text("|").end(); },
                   {{"3", 1, 0}, {"-1.5", 3, 0}, {"|", 8, 0}}},
        LayoutCase{"tab_moves_to_column_n",
                   [](DocumentBuilder& b) { b.tab(16).text("time").end().tab(1).text("a").end(); },
                   {{"time", 15, 0}, {"a", 0, 1}}},
        LayoutCase{"tab_to_a_passed_column_continues_on_the_next_line",
                   [](DocumentBuilder& b) { b.text("a long text beyond").tab(4).text("x").end(); },
                   {{"a", 0, 0}, {"long", 2, 0}, {"text", 7, 0}, {"beyond", 12, 0}, {"x", 3, 1}}},
        LayoutCase{"a_line_without_break_is_continued",
                   [](DocumentBuilder& b) { b.text("a").end_without_break().text("b").end().text("c").end(); },
                   {{"ab", 0, 0}, {"c", 0, 1}}},
        LayoutCase{"empty_lines_advance", [](DocumentBuilder& b) { b.empty_line().empty_line().text("z").end(); },
                   {{"z", 0, 2}}}),
    [](const ::testing::TestParamInfo<LayoutCase>& info) { return std::string(info.param.name); });

// Covers both reasons for a new page: the height is used up, or the document asks for one with
// new_page().
TEST(PrintPages, AFullPageCarriesOnOntoANewOneAndDocumentPagesStayApart) {
    const QFontMetricsF m = picture_metrics();
    DocumentBuilder b;
    for (int i = 1; i <= 10; ++i) b.text("line " + std::to_string(i)).end();
    b.new_page().text("second").end();
    // Room for four lines: the fourth begins at 3 line spacings and needs one text height.
    const double page_height = 3 * m.lineSpacing() + m.height();
    // Ten lines at four to a page make pages of 4, 4 and 2 lines. "second" then opens a fourth
    // page although the third still has room.
    const auto pages = lay_out_document(b.finish(), m, page_height);
    // Each line is two words, "line" and its number.
    ASSERT_EQ(pages.size(), 4u);
    EXPECT_EQ(pages[0].texts.size(), 8u);
    EXPECT_EQ(pages[1].texts.size(), 8u);
    // The size check above lets the test go on after a failure, so this one guards the two index
    // accesses that follow.
    ASSERT_GE(pages[1].texts.size(), 2u);
    EXPECT_EQ(pages[1].texts[0].text + " " + pages[1].texts[1].text, "line 5");
    // Positions are relative to their own page, so the fifth line is back at the top.
    EXPECT_EQ(pages[1].texts[0].y, 0);
    EXPECT_EQ(pages[2].texts.size(), 4u);
    ASSERT_EQ(pages[3].texts.size(), 1u);
    EXPECT_EQ(pages[3].texts[0].text, "second");
}

TEST(PrintPages, APictureKeepsEveryLineOfItsPage) {
    const QFontMetricsF m = picture_metrics();
    DocumentBuilder b;
    for (int i = 1; i <= 40; ++i) b.text("x").end();
    // Without a page height nothing limits the page, and all 40 lines stay on one that grows with
    // them.
    const auto pages = lay_out_document(b.finish(), m);
    ASSERT_EQ(pages.size(), 1u);
    EXPECT_EQ(pages[0].texts.size(), 40u);
    EXPECT_NEAR(pages[0].height, 40 * m.lineSpacing(), 1e-6);
}

TEST(PrintPages, TheSinkPaintsOnAPicture) {
    QImage image(400, 100, QImage::Format_ARGB32_Premultiplied);
    // The same resolution as in picture_metrics(), so that the column bound worked out below fits
    // the painted text.
    image.setDotsPerMeterX(3780);
    image.setDotsPerMeterY(3780);
    image.fill(Qt::white);
    DocumentBuilder b;
    b.tab(20).text("XXXX").end();
    QtPrintSink sink(image, default_print_font());
    ASSERT_TRUE(sink.print_document(b.finish()));
    EXPECT_EQ(sink.pages_printed(), 1);
    // Ink only from column 20 on.
    const int start = static_cast<int>(19 * picture_metrics().averageCharWidth());
    bool ink_before = false, ink_after = false;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (image.pixelColor(x, y) != QColor(Qt::white)) (x < start ? ink_before : ink_after) = true;
    EXPECT_FALSE(ink_before);
    EXPECT_TRUE(ink_after);
}

// Gives each test its own folder, session and scripted user. Members are destroyed in reverse
// order of declaration, so temp_ comes first to keep its folder until the others are gone.
class PdfPrint : public ::testing::Test {
protected:
    void SetUp() override {
        // A fatal failure in SetUp keeps the test body from running without a folder.
        ASSERT_TRUE(temp_.isValid());
        // A default name for tests that print once; tests with several printouts set their own
        // before each one.
        pdf_.next_file = file("out.pdf");
    }
    QString file(const QString& name) const { return temp_.filePath(name); }

    // A study that TTSC analyses to a withdrawal time.
    void analysed_study() {
        // Each concs() row is one animal, with one value per time. At 40 the four values (9, 14, 6
        // and 12) are still above the limit of 5, and at 50 (2, 3, 1.5 and 2.5) they are below it
        // but above the quantification limit of 1. Every animal therefore crosses the limit
        // between the last two times.
        DatasetBuilder()
            .loq(1)
            .mrl(5)
            .cv_method(0.1)
            .header("97-013", "12 May 1997", "cow")
            .name("study.zev")
            .times({10, 25, 40, 50})
            .concs({300, 60, 9, 2})
            .concs({450, 90, 14, 3})
            .concs({250, 40, 6, 1.5})
            .concs({380, 70, 12, 2.5})
            .build_into(session_.dataset);
        session_.settings.tmax = 50;
        session_.settings.scale_cmax = 4;
        // Set before the command runs, so that its questions find their answers.
        ui_.answer_defaults();
        ttsc_command(session_, ui_);
        ASSERT_EQ(session_.shell.method_text, "TTSC");
        ASSERT_NE(text_value(session_.shell.wt_text), 0) << session_.shell.wt_text;
    }

    QTemporaryDir temp_;
    // next_file is the answer to the file question, and an empty one stands for Cancel. asked
    // counts the questions and title_asked keeps the title shown.
    PdfPrinting pdf_;
    Session session_;
    ScriptedUi ui_;
};

TEST_F(PdfPrint, TheAnalysisReportLandsInTheChosenPdfWithItsText) {
    analysed_study();
    // Building the report and printing it are separate steps; this one only returns the document,
    // or nothing.
    const auto doc = print_report(session_, ui_);
    ASSERT_TRUE(doc);
    ASSERT_TRUE(print_document(*doc, nullptr, &ui_));
    EXPECT_EQ(pdf_.asked, 1);
    EXPECT_EQ(pdf_.title_asked, pdf_file_title);
    EXPECT_TRUE(pdf_.title_asked.contains("No printer")) << "the dialog says why it asks for a file";
    // Kept for a person to look at.
    QDir().mkpath(CLEARANCE_ARTIFACTS);
    // QFile::copy does not replace an existing file, so the copy of an earlier run has to go
    // first.
    QFile::remove(QDir(CLEARANCE_ARTIFACTS).filePath("analysis_report.pdf"));
    QFile::copy(pdf_.next_file, QDir(CLEARANCE_ARTIFACTS).filePath("analysis_report.pdf"));

    const QStringList pages = clearance::testing::pdf_pages(pdf_.next_file);
    ASSERT_EQ(pages.size(), 1);
    const QString& text = pages[0];
    // Each string must appear as one unbroken run. The wide gaps of the zone moves come back from
    // the PDF as single blanks, so label and value can be matched together.
    for (const QString& expected :
         {QString("Experiment number: 97-013 Number of animals: 4"), QString("Experiment date : 12 May 1997"),
          QString("Species : cow"), QString("calculation method: TTSC"), QString("confidence level : 95%"),
          QString("monotonic : yes"), QString("lognormal/normal : lognormal"), QString("Max Residue Limit : 5"),
          QString("Limit of Quant. : 1"), QString("CoVariance Method : .1"), QString("No. Animals/Tank : 1"),
          QString("Withdrawaltime : ") + QString::fromStdString(session_.shell.wt_text),
          QString(70, QChar('_'))})
        EXPECT_TRUE(text.contains(expected)) << expected.toStdString() << "\n" << text.toStdString();
    // A successful printout shows the user no message.
    EXPECT_TRUE(ui_.messages().empty());
}

TEST_F(PdfPrint, ZonesAndTabsSitAtTheirColumns) {
    // The data listing places its columns by Tab(n): "animal:" at column 4, "time" at column 16;
    // they give the page's left edge and column width.
    DatasetBuilder().times({1, 2}).concs({5, 4}).concs({6, 3}).build_into(session_.dataset);
    pdf_.next_file = file("listing.pdf");
    ASSERT_TRUE(print_document(*print_data_file(session_, ui_), nullptr, &ui_));
    const auto listing = clearance::testing::pdf_words(pdf_.next_file);
    // Returns the position of the first word equal to w. Whole words are compared, so "lognormal"
    // does not match "lognormal/normal".
    auto x_in = [](const std::vector<clearance::testing::PdfWord>& words, const QString& w) -> std::optional<double> {
        for (const auto& word : words)
            if (word.text == w) return word.x;
        return std::nullopt;
    };
    const auto animal = x_in(listing, "animal:"), time = x_in(listing, "time");
    ASSERT_TRUE(animal && time);
    // Columns 16 and 4 are 12 apart. With "animal:" at 60 points and "time" at 132, a column is 6
    // points wide.
    const double column = (*time - *animal) / 12;
    // Column 4 has three columns to its left, so the same numbers put the left edge at 60 - 18 =
    // 42 points.
    const double left = *animal - 3 * column;
    // The width is a divisor below, so a value near zero must stop the test here.
    ASSERT_GT(column, 3);

    // Replaces the small listing data in the same session. The measured edge and width are carried
    // over, so this also requires that listing and report share them.
    analysed_study();
    pdf_.next_file = file("out.pdf");
    ASSERT_TRUE(print_document(*print_report(session_, ui_), nullptr, &ui_));
    const auto words = clearance::testing::pdf_words(pdf_.next_file);
    // Each of these is the first item after a zone move, so it starts at a zone edge.
    for (const char* w : {"97-013", "Number", "Species", "TTSC", "95%", "lognormal", "yes"}) {
        const auto x = x_in(words, w);
        ASSERT_TRUE(x) << w;
        // The distance from the left edge in zones of 14 columns; a word at a zone edge gives a
        // whole number.
        const double zones = (*x - left) / (14 * column);
        // Rules out zone 0, which would also pass as a whole number although no zone move had
        // taken place.
        EXPECT_GE(zones, 0.99) << w;
        // One hundredth of a zone is 0.14 of a column, so being off by a single column fails.
        EXPECT_NEAR(zones, std::round(zones), 0.01) << w << " starts " << *x - left << " points in";
    }
}

TEST_F(PdfPrint, EveryAnimalOnItsOwnPageAndNoEmptyPageAfter) {
    DatasetBuilder()
        .header("E-3", "today", "goat")
        .times({1, 2, 3})
        .concs({9, 5, 2})
        .concs({8, 4, 2})
        .concs({7, 3, 1})
        .build_into(session_.dataset);
    ASSERT_TRUE(print_document(*print_data_file(session_, ui_), nullptr, &ui_));
    // Three and not four: the page change between animals must not be repeated after the last one.
    EXPECT_EQ(clearance::testing::pdf_page_count(pdf_.next_file), 3);
    const QStringList pages = clearance::testing::pdf_pages(pdf_.next_file);
    ASSERT_EQ(pages.size(), 3);
    for (int a = 1; a <= 3; ++a)
        EXPECT_TRUE(pages[a - 1].contains(QString("animal: %1 of 3").arg(a))) << pages[a - 1].toStdString();
}

TEST_F(PdfPrint, ALongDocumentStartsNewSheetsByItself) {
    DocumentBuilder b;
    // There is no new_page() here, so the breaks can only come from the height of the sheet.
    for (int i = 1; i <= 200; ++i) b.text("row ").number(i).end();
    ASSERT_TRUE(print_document(b.finish(), nullptr, &ui_));
    const QStringList pages = clearance::testing::pdf_pages(pdf_.next_file);
    ASSERT_GE(pages.size(), 3);
    // The line start and the word boundary keep "row 10" or "row 100" from passing for "row 1".
    EXPECT_TRUE(pages.first().contains(QRegularExpression("^row 1\\b", QRegularExpression::MultilineOption)));
    EXPECT_TRUE(pages.last().contains("row 200"));
    // Nothing lost or doubled at the page ends.
    int rows = 0;
    for (const QString& p : pages) rows += p.count("row ");
    EXPECT_EQ(rows, 200);
}

TEST_F(PdfPrint, CancelOfTheFileQuestionPrintsNothing) {
    // The empty name plays the user who cancels the file dialog.
    pdf_.next_file.clear();
    DocumentBuilder b;
    b.text("x").end();
    EXPECT_FALSE(print_document(b.finish(), nullptr, &ui_));
    EXPECT_EQ(pdf_.asked, 1);
    // Cancel is the user's own choice, so print_document returns false without a message, unlike a
    // failed write.
    EXPECT_TRUE(ui_.messages().empty());
    EXPECT_TRUE(QDir(temp_.path()).entryList(QDir::Files).isEmpty());
}

TEST_F(PdfPrint, EachPrintoutAsksForItsFileAndANameGetsTheExtension) {
    DocumentBuilder first, second;
    first.text("first").end();
    second.text("second").end();
    // Given without an extension; the file is looked for below as one.pdf.
    pdf_.next_file = file("one");
    ASSERT_TRUE(print_document(first.finish(), nullptr, &ui_));
    pdf_.next_file = file("two.pdf");
    ASSERT_TRUE(print_document(second.finish(), nullptr, &ui_));
    EXPECT_EQ(pdf_.asked, 2);
    // value(0) yields an empty string if no page could be read, so the check fails instead of
    // indexing past the end.
    EXPECT_TRUE(clearance::testing::pdf_pages(file("one.pdf")).value(0).contains("first"));
    EXPECT_TRUE(clearance::testing::pdf_pages(file("two.pdf")).value(0).contains("second"));
}

TEST_F(PdfPrint, AFileThatCannotBeWrittenIsReported) {
    // The parent folders do not exist, so the file cannot be created.
    pdf_.next_file = file("missing/folder/out.pdf");
    DocumentBuilder b;
    b.text("x").end();
    EXPECT_FALSE(print_document(b.finish(), nullptr, &ui_));
    // Fatal, because the next lines read the first message.
    ASSERT_EQ(ui_.messages().size(), 1u);
    EXPECT_EQ(ui_.messages()[0].text, "the printout could not be written to " + pdf_.next_file.toStdString());
    EXPECT_EQ(ui_.messages()[0].title, "program-message");
}

TEST_F(PdfPrint, APictureIsPrintedOnOnePage) {
    // The plot window's size in pixels: 9465 x 5820 twips at 15 twips to a pixel.
    QImage picture(631, 388, QImage::Format_RGB32);
    picture.fill(Qt::darkBlue);
    ASSERT_TRUE(print_picture(picture, nullptr, &ui_, {"total plot", "study.zev"}));
    EXPECT_EQ(clearance::testing::pdf_page_count(pdf_.next_file), 1);
    // Headed like every other printout: the window's title, the file, the page count.
    const QString text = clearance::testing::pdf_pages(pdf_.next_file).join("");
    EXPECT_TRUE(text.contains("total plot - study.zev")) << text.toStdString();
    EXPECT_TRUE(text.contains("page 1 of 1")) << text.toStdString();
}

TEST_F(PdfPrint, TheOverviewPrintsTheTotalAnalysisTable) {
    OverviewWindow overview(session_, ui_);
    // No header is set, and the window then asks for a data file instead of printing.
    DatasetBuilder().times({1, 2}).concs({5, 4}).build_into(session_.dataset);
    overview.action("print_ov2")->trigger();
    EXPECT_EQ(ui_.message_texts(), std::vector<std::string>({"select a data file!!!"}));
    EXPECT_EQ(pdf_.asked, 0);

    DatasetBuilder().header("E-9", "today", "cow").times({1, 2}).concs({5, 4}).concs({6, 3}).build_into(session_.dataset);
    // Two cells are filled by hand in place of an analysis run: the 12 must be printed as "12."
    // next to "lognorm+mono", and the 9999 goes with the ">TMAX" looked for below.
    session_.total.at(1, 1) = 12;
    session_.total.at(2, 4) = 9999;
    ASSERT_TRUE(overview.action("print_ov2")->isEnabled());
    overview.action("print_ov2")->trigger();
    // The count runs from the start of the test, so 1 also shows that the first attempt did not
    // ask for a file.
    EXPECT_EQ(pdf_.asked, 1);
    const QString text = clearance::testing::pdf_pages(pdf_.next_file).join("");
    for (const char* expected : {"CALCULATED WITHDRAWAL TIMES FOR MILK", "calculation method: Total Analysis",
                                 "lognorm+mono 12.", ">TMAX"})
        EXPECT_TRUE(text.contains(expected)) << expected << "\n" << text.toStdString();
}

// The smaller of the two side ratios sets the scale. For 100 x 400 in 600 x 900 these are 6 and
// 2.25, so the result is 225 x 900. A picture without width must give an empty size, not a
// division by zero.
TEST(FittedSize, KeepsTheProportionsAndFillsOneSide) {
    struct Case {
        QSizeF picture, area, expected;
    };
    // A plot window of 9465 x 5820 twips on a portrait page fills the width; a tall picture the height.
    for (const Case& c : {Case{{9465, 5820}, {600, 900}, {600, 600 * 5820.0 / 9465}},
                          Case{{100, 400}, {600, 900}, {225, 900}},
                          Case{{600, 900}, {600, 900}, {600, 900}},
                          Case{{0, 10}, {600, 900}, {0, 0}}}) {
        const QSizeF s = fitted_size(c.picture, c.area);
        EXPECT_NEAR(s.width(), c.expected.width(), 1e-9);
        EXPECT_NEAR(s.height(), c.expected.height(), 1e-9);
    }
}

// print_setup() blocks until its dialog is closed, so a timer started beforehand has to find and
// cancel the dialog from within the dialog's own event loop.
TEST(PrintSetup, ShowsThePrinterDialogOnTheSharedPrinterAndCancelKeepsIt) {
    const QString before = shared_printer().printerName();
    QString seen;
    QTimer closer;
    closer.setInterval(20);
    QObject::connect(&closer, &QTimer::timeout, [&] {
        // The timer may fire before the dialog is up, or while another window is active; the cast
        // then gives null and the next tick tries again.
        if (auto* d = qobject_cast<QPrintDialog*>(QApplication::activeModalWidget())) {
            seen = d->windowTitle();
            EXPECT_EQ(d->printer(), &shared_printer());
            d->reject();
        }
    });
    closer.start();
    EXPECT_FALSE(print_setup(nullptr));
    closer.stop();
    // seen is filled only inside the dialog branch, so this also proves that the dialog appeared.
    EXPECT_EQ(seen, "print setup");
    EXPECT_EQ(shared_printer().printerName(), before);
}

}  // namespace
}  // namespace clearance::gui
