/*
 * Opens the plot windows on an analysed study and checks what they draw, print and save. A test
 * first runs an analysis, which leaves its results in the session, then calls a show function,
 * lets events settle and fetches the window by its instance function, which gives null once the
 * window is closed. Drawings are checked through the operations the canvas records, printed and
 * saved files by reading them back. The windows share the session's settings and plot mode, so a
 * change made in one is seen by the next.
 */
#include <gtest/gtest.h>

#include <QFile>
#include <QImage>
#include <QLabel>
#include <QMenuBar>
#include <QPrinter>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <memory>

#include "gui/detailed_plot_window.h"
#include "gui/distribution_window.h"
#include "gui/plot_export.h"
#include "gui/plot_window.h"
#include "gui/printer_setup.h"
#include "gui/twips.h"
#include "gui/window_printing.h"
#include "gui_test_support.h"
#include "methods/sclr_fit.h"
#include "methods/ttsc.h"
#include "pdf_text.h"
#include "render/pdf_book.h"
#include "support/dataset_builder.h"
#include "support/scripted_ui.h"
#include "views/recording_canvas.h"
#include "shell/analysis_commands.h"
#include "support/shown_result.h"

namespace clearance::gui {
namespace {

using clearance::testing::DatasetBuilder;
using clearance::testing::PdfPrinting;
using clearance::testing::save_screenshot;
using clearance::testing::ScriptedUi;
using clearance::testing::settle;
using Kind = RecordingCanvas::Kind;

// Four cows that TTSC, TSC and SCLR all analyse.
std::unique_ptr<Session> study() {
    auto s = DatasetBuilder()
                 .loq(1)
                 .mrl(5)
                 .cv_method(0.1)
                 .name("study.zev")
                 .header("97-013", "12 May 1997", "cow")
                 .times({10, 25, 40, 50, 60})
                 .concs({300, 60, 9, 2, 1.2})
                 .concs({450, 90, 14, 3, 1.5})
                 .concs({250, 40, 6, 1.5, 1.1})
                 .concs({380, 70, 12, 2.5, 1.3})
                 .session();
    // Long enough for the withdrawal time that TTSC finds for so few animals.
    s->settings.tmax = 150;
    // The test of the y scale relies on this value: an answer that is no number has to leave it at
    // 4.
    s->settings.scale_cmax = 4;
    s->shell.plot_ready = 1;
    return s;
}

// The analysis talks to a scripted user of its own, so its messages and status texts don't mix
// with those of the plot commands, which the tests compare as whole lists.
void analyse(Session& s, void (*method)(Session&, Ui&)) {
    ScriptedUi ui;
    ui.answer_defaults();
    method(s, ui);
}

// A saved file kept beside the screenshots, for a person to look at.
void keep_as_artifact(const QString& file, const QString& name) {
    const QString target = QString(CLEARANCE_ARTIFACTS) + "/" + name;
    // QFile::copy fails if the target exists, so the file of an earlier run has to go first.
    QFile::remove(target);
    QFile::copy(file, target);
}

// Counts what is on the picture now: the recording starts afresh when the canvas is cleared, so a
// redraw doesn't add to the old count.
std::size_t count_of(const QtCanvas& c, Kind kind) { return c.recording().ops_of(kind).size(); }

// Closes whatever plot windows a test left open, so the next one starts without any.
class PlotWindows : public ::testing::Test {
protected:
    // Runs after a failed ASSERT too, and before the fixture's session and main window are
    // destroyed, so no plot window outlives the data it draws.
    void TearDown() override {
        for (QWidget* w : {static_cast<QWidget*>(open_plot_window_instance()),
                           static_cast<QWidget*>(open_detailed_plot_instance()),
                           static_cast<QWidget*>(open_distribution_window_instance())})
            if (w) w->close();
        // A chooser set by a test refers to that test's local variables, which are gone by now.
        set_plot_file_chooser({});
        settle();
    }

    std::unique_ptr<Session> s_ = study();
    ScriptedUi ui_;
    QWidget main_;  // stands in for the main window that Return brings to the front
};

TEST_F(PlotWindows, IndividualPlotOfTheAnimalAskedFor) {
    analyse(*s_, sclr_command);
    ASSERT_EQ(s_->shell.method_text, "SCLR");
    // Queued before the command runs, since the question for the animal number comes up inside it.
    ui_.answer("3");
    show_individual_plot(*s_, ui_, &main_);
    settle();
    PlotWindow* w = open_plot_window_instance();
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->windowTitle(), "ZEV Plot Window");
    EXPECT_EQ(w->objectName(), "Plot1");
    EXPECT_EQ(w->drawing_area().size(), QSize(px(9465), px(5820)));
    EXPECT_EQ(w->box("Text2")->text(), "dataset: study.zev / animal no: 3");
    EXPECT_EQ(w->box("Text3")->text(), "");
    // Plot analysis is offered for the total plot after TTSC, not for a single animal.
    EXPECT_FALSE(w->action("dev")->isVisible());
    // One circle for each sample: five times for one animal, against 20 for all four in the total
    // plot.
    EXPECT_EQ(count_of(w->canvas(), Kind::circle), 5u);
    // The fitted line of animal 3 as points beyond those of the frame.
    EXPECT_GT(count_of(w->canvas(), Kind::point), 54u + 10);
    save_screenshot(*w, "plot_window_individual");
}

TEST_F(PlotWindows, TheSclrCurveReportsInTheStatusLineAndTheWindowsOwnProgressBox) {
    analyse(*s_, sclr_command);
    ASSERT_EQ(s_->sclr.sclr_ok, 1);
    show_total_plot(*s_, ui_, &main_);
    settle();
    PlotWindow* w = open_plot_window_instance();
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->box("Text3")->text(), "SCLR-method");
    const auto status = ui_.status_texts();
    // Stops here if there are fewer than two texts, as front() and back() need a list that isn't
    // empty.
    ASSERT_GE(status.size(), 2u);
    EXPECT_EQ(status.front(), "plotting  0");
    // The last text is empty: the status line is cleared when the curve is finished.
    EXPECT_EQ(status.back(), "");
    // "replot" goes to Text1 of this window, not to the main window's progress box.
    EXPECT_TRUE(ui_.progress_texts().empty());
    EXPECT_EQ(w->box("Text1")->text(), "");
    save_screenshot(*w, "plot_window_sclr");
}

TEST_F(PlotWindows, RefusalsOfTheOpeningCommandsOpenNothing) {
    // The study has four animals, so 9 is outside the allowed range.
    ui_.answer("9");
    show_individual_plot(*s_, ui_, &main_);
    // Emptying the text alone isn't enough: the sync carries it over into the session's result
    // before the total plot is asked for.
    s_->shell.wt_text.clear(); sync_result_from_texts(*s_);
    show_total_plot(*s_, ui_, &main_);
    // A session without any dataset gives the third refusal.
    Session none;
    show_distribution_plot(none, ui_, &main_);
    settle();
    EXPECT_EQ(open_plot_window_instance(), nullptr);
    EXPECT_EQ(open_distribution_window_instance(), nullptr);
    // The whole list is compared, so each call gives exactly one message, in the order of the
    // calls.
    EXPECT_EQ(ui_.message_texts(),
              (std::vector<std::string>{
                  "animalnumber does not exist (allowed range: 1-NTOT)!!!",
                  "(re-)analyse the data file with single method!!!",
                  "no Data to plot....... Please select Datafile or analyse the currently opened File using (T)TSC- or "
                  "Total-method"}));
}

TEST_F(PlotWindows, TotalPlotAfterTtscScalesReturnAndShowingAgain) {
    analyse(*s_, ttsc_command);
    ASSERT_EQ(s_->shell.method_text, "TTSC");
    s_->shell.text_centre = "cows, 1997";
    show_total_plot(*s_, ui_, &main_);
    settle();
    PlotWindow* w = open_plot_window_instance();
    ASSERT_NE(w, nullptr);
    // The mode is 1 while the total plot is shown and goes back to -1 on Return.
    EXPECT_EQ(s_->shell.plot_mode, 1);
    EXPECT_EQ(w->box("Text2")->text(), "total plot / dataset: study.zev");
    EXPECT_EQ(w->box("Text3")->text(), "TTSC-method");
    EXPECT_TRUE(w->action("dev")->isVisible());
    EXPECT_EQ(count_of(w->canvas(), Kind::circle), 20u);
    save_screenshot(*w, "plot_window_total");

    // Showing the open window again only brings it to the front.
    const int clears = w->canvas().recording().clear_count();
    show_total_plot(*s_, ui_, &main_);
    EXPECT_EQ(open_plot_window_instance(), w);
    EXPECT_EQ(w->canvas().recording().clear_count(), clears);

    // Two answers for one command: 5 is below the minimum of 10 and brings the message, then the
    // question comes again and 100 is taken.
    ui_.answer("5").answer("100");
    w->action("plot_xmax")->trigger();
    EXPECT_EQ(ui_.message_texts(), std::vector<std::string>{"Tmax minimal 10!!!"});
    EXPECT_EQ(s_->settings.tmax, 100);
    // One redraw for the whole command; the refused 5 causes none.
    EXPECT_EQ(w->canvas().recording().clear_count(), clears + 1);
    const auto labels = w->canvas().recording().texts();
    // The axis label has a blank before the number, as the number texts in the boxes do.
    EXPECT_NE(std::find(labels.begin(), labels.end(), " 100"), labels.end());

    // An answer that is no number changes neither the scale nor the picture.
    ui_.answer("abc");
    w->action("plot_ymax")->trigger();
    EXPECT_EQ(s_->settings.scale_cmax, 4);
    EXPECT_EQ(w->canvas().recording().clear_count(), clears + 1);

    w->action("back_form2")->trigger();
    settle();
    EXPECT_EQ(open_plot_window_instance(), nullptr);
    EXPECT_EQ(s_->shell.plot_mode, -1);
}

TEST_F(PlotWindows, FreeTextsAreWipedAndPrintedOnThePicture) {
    analyse(*s_, ttsc_command);
    // Set before the window opens, so that there is an old text for the new one to replace.
    s_->shell.text_x_axis = "time (h)";
    show_total_plot(*s_, ui_, &main_);
    settle();
    PlotWindow* w = open_plot_window_instance();
    ASSERT_NE(w, nullptr);
    ui_.answer("hours after the last treatment");
    w->action("text_x")->trigger();
    EXPECT_EQ(s_->shell.text_x_axis, "hours after the last treatment");
    // The picture is drawn again without the old text and the white print that wiped it.
    const auto ops = w->canvas().recording().ops_of(Kind::text);
    ASSERT_FALSE(ops.empty());
    // The axis text is the last one drawn, so it is found at the end of the recorded texts.
    EXPECT_EQ(ops.back().text, "hours after the last treatment");
    EXPECT_EQ(ops.back().colour, palette::black);
    for (const auto& op : ops) {
        EXPECT_NE(op.text, "time (h)");
        EXPECT_NE(op.colour, palette::white);
    }
    // Still 20 circles: the redraw brings back the whole plot, and nothing is drawn twice.
    EXPECT_EQ(count_of(w->canvas(), Kind::circle), 20u);
    save_screenshot(*w, "plot_window_texts");
}

TEST_F(PlotWindows, PlotAnalysisLeadsToTheDetailedPlotAndBack) {
    analyse(*s_, ttsc_command);
    show_total_plot(*s_, ui_, &main_);
    settle();
    PlotWindow* w = open_plot_window_instance();
    ASSERT_NE(w, nullptr);
    w->action("dev")->trigger();
    settle();
    // The detailed plot takes the place of the plot window, so the pointer w is no longer usable
    // from here on.
    EXPECT_EQ(open_plot_window_instance(), nullptr);
    DetailedPlotWindow* d = open_detailed_plot_instance();
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(d->windowTitle(), "Detailed plot of TTSC-mono analysis ");
    EXPECT_EQ(d->drawing_area().size(), QSize(px(9420), px(5835)));
    // One circle for each concentration that TTSC tested, not for each sample.
    EXPECT_EQ(count_of(d->canvas(), Kind::circle), static_cast<std::size_t>(s_->ttsc.n_test_conc));
    save_screenshot(*d, "detailed_ttsc_plot");

    // Becoming the active window draws it afresh from the records.
    const int clears = d->canvas().recording().clear_count();
    QEvent activate(QEvent::WindowActivate);
    // Sent directly, because a test can't count on the desktop to activate a window. sendEvent
    // returns only after the event is handled, so the redraw can be counted at once.
    QApplication::sendEvent(d, &activate);
    EXPECT_EQ(d->canvas().recording().clear_count(), clears + 1);

    d->action("back_form2")->trigger();
    settle();
    EXPECT_EQ(open_detailed_plot_instance(), nullptr);
    // Return opens the total plot again, and its window has to be fetched anew.
    PlotWindow* again = open_plot_window_instance();
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(again->box("Text2")->text(), "total plot / dataset: study.zev");
}

TEST_F(PlotWindows, AnIndividualPlotAfterADetourThroughTheDetailedPlotShowsTheAnimal) {
    analyse(*s_, ttsc_command);
    show_total_plot(*s_, ui_, &main_);
    settle();
    open_plot_window_instance()->action("dev")->trigger();
    settle();
    ASSERT_NE(open_detailed_plot_instance(), nullptr);
    // The mode still says total plot although that window is closed. The individual plot below
    // must not be misled by it.
    ASSERT_EQ(s_->shell.plot_mode, 1);

    ui_.answer("2");
    show_individual_plot(*s_, ui_, &main_);
    settle();
    PlotWindow* w = open_plot_window_instance();
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->box("Text2")->text(), "dataset: study.zev / animal no: 2");
}

TEST_F(PlotWindows, DistributionPlotAfterTsc) {
    analyse(*s_, tsc_command);
    ASSERT_EQ(s_->shell.method_text, "TSC");
    show_distribution_plot(*s_, ui_, &main_);
    settle();
    DistributionWindow* w = open_distribution_window_instance();
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->windowTitle(), "Distribution of Times to safe Concenteration");
    // At least the designed size, wider where the face needs the room for its texts.
    EXPECT_GE(w->drawing_area().width(), px(5910));
    EXPECT_EQ(w->drawing_area().height(), px(5820));
    // The name box starts where its label ends or further right, so a wide font can't make them
    // overlap.
    EXPECT_GE(w->name_box()->x(), w->findChild<QLabel*>("Label1")->geometry().right());
    EXPECT_EQ(w->name_box()->text(), "study.zev");
    EXPECT_GE(count_of(w->canvas(), Kind::box), 1u);
    EXPECT_NE(w->action("retu"), nullptr);
    EXPECT_NE(w->action("pr2"), nullptr);
    save_screenshot(*w, "distribution_plot");
    w->action("retu")->trigger();
    settle();
    EXPECT_EQ(open_distribution_window_instance(), nullptr);
}

TEST_F(PlotWindows, PrintPlotPutsTheWindowImageAcrossThePrintableWidth) {
    analyse(*s_, ttsc_command);
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    // Has to live until the printing is done, as its destructor puts the normal print environment
    // back.
    PdfPrinting pdf;
    pdf.next_file = dir.filePath("plot.pdf");
    show_total_plot(*s_, ui_, &main_);
    settle();
    PlotWindow* w = open_plot_window_instance();
    ASSERT_NE(w, nullptr);
    w->action("print_plot")->trigger();
    EXPECT_EQ(pdf.asked, 1);
    ASSERT_TRUE(QFile::exists(pdf.next_file));
    EXPECT_EQ(clearance::testing::pdf_page_count(pdf.next_file), 1);
    keep_as_artifact(pdf.next_file, "plot_window_printed.pdf");

    // The one image of the page is the captured window, as wide as the printable area of the
    // portrait page and as tall as its proportions give.
    const QImage captured = capture_window_image(w->drawing_area());
    // The list has two heading lines and then a row for each image, with its size in pixels and
    // its resolution across and down.
    const QString list = clearance::testing::run_tool("pdfimages", {"-list", pdf.next_file});
    // Takes the row of page 1 and captures four numbers: width, height, and the horizontal and
    // vertical pixels per inch.
    const QRegularExpressionMatch m =
        QRegularExpression(R"(\n\s*1\s+\d+\s+image\s+(\d+)\s+(\d+)\s+\S+\s+\d+\s+\d+\s+\S+\s+\S+\s+\d+\s+\d+\s+(\d+)\s+(\d+))")
            .match(list);
    ASSERT_TRUE(m.hasMatch()) << list.toStdString();
    const double width_px = m.captured(1).toDouble(), height_px = m.captured(2).toDouble();
    EXPECT_EQ(width_px, captured.width());
    EXPECT_EQ(height_px, captured.height());
    // Pixels divided by pixels per inch give the printed size: 600 pixels at 100 per inch would be
    // 6 inches.
    const double printed_width_in = width_px / m.captured(3).toDouble();
    const double printed_height_in = height_px / m.captured(4).toDouble();
    // Without a printer the PDF is the file the command-line tool would write: an A4 sheet.
    const double printable_width_in = PdfBook::printable_width / 72;
    // The tool lists the resolution in whole numbers, so the size worked out from it is slightly
    // off, and the tolerance allows for that.
    EXPECT_NEAR(printed_width_in, printable_width_in, 0.05);
    // Worked out from left to right in floating point; 5820 / 9465 on its own would be an integer
    // division and give 0.
    EXPECT_NEAR(printed_height_in, printable_width_in * 5820 / 9465, 0.05);
    EXPECT_TRUE(ui_.message_texts().empty());
}

TEST_F(PlotWindows, CancelledPdfQuestionPrintsNothing) {
    analyse(*s_, ttsc_command);
    PdfPrinting pdf;  // next_file empty: Cancel
    show_distribution_plot(*s_, ui_, &main_);
    settle();
    DistributionWindow* w = open_distribution_window_instance();
    ASSERT_NE(w, nullptr);
    w->action("pr2")->trigger();
    // The question did come up, and cancelling it is no error: no message follows.
    EXPECT_EQ(pdf.asked, 1);
    EXPECT_TRUE(ui_.message_texts().empty());
}

TEST_F(PlotWindows, SavePlotAsWritesEachFormatFromTheDrawingCode) {
    analyse(*s_, ttsc_command);
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    show_total_plot(*s_, ui_, &main_);
    settle();
    PlotWindow* w = open_plot_window_instance();
    ASSERT_NE(w, nullptr);

    QString suggested;
    QString answer;
    // Keeps the name the window proposes and returns the current answer, so each save below only
    // has to set a new file name.
    set_plot_file_chooser([&](QWidget*, const QString& s) {
        suggested = s;
        return answer;
    });

    answer = dir.filePath("total.png");
    w->action("save_plot")->trigger();
    // Only the end is compared, as a folder may stand before the name.
    EXPECT_TRUE(suggested.endsWith("study total plot.png")) << suggested.toStdString();
    QImage png(answer);
    ASSERT_FALSE(png.isNull());
    // The PNG has twice the window's pixels in each direction.
    EXPECT_EQ(png.size(), QSize(2 * px(9465), 2 * px(5820)));
    // A point near the corner, away from the drawing: the background is opaque white, not
    // transparent.
    EXPECT_EQ(png.pixelColor(5, 5), QColor(Qt::white));
    keep_as_artifact(answer, "plot_window_saved.png");

    answer = dir.filePath("total.svg");
    w->action("save_plot")->trigger();
    QFile svg(answer);
    ASSERT_TRUE(svg.open(QIODevice::ReadOnly));
    const QString svg_text = QString::fromUtf8(svg.readAll());
    // Pixels as the document's units, the window's size; the captions are drawn as glyph shapes.
    EXPECT_TRUE(svg_text.contains(QString(R"(viewBox="0 0 %1 %2")").arg(px(9465)).arg(px(5820)))) << svg_text.left(300).toStdString();
    EXPECT_TRUE(svg_text.contains("<use xlink:href=\"#glyph"));
    EXPECT_TRUE(svg_text.contains("</svg>"));

    answer = dir.filePath("total.pdf");
    w->action("save_plot")->trigger();
    keep_as_artifact(answer, "plot_window_saved.pdf");
    const QString info = clearance::testing::run_tool("pdfinfo", {answer});
    // 9465 x 5820 twips are 473.25 x 291 points; the writer keeps whole points.
    EXPECT_TRUE(info.contains(QRegularExpression(R"(Page size:\s+473(\.25)? x 291 pts)"))) << info.toStdString();
    const QStringList pages = clearance::testing::pdf_pages(answer);
    ASSERT_EQ(pages.size(), 1);
    // Text in the PDF stays text and can be searched, unlike the glyph shapes of the SVG.
    EXPECT_TRUE(pages[0].contains("TTSC-method"));
    EXPECT_TRUE(pages[0].contains("WT="));
    // The drawing is vectors: no picture on the page.
    const QString images = clearance::testing::run_tool("pdfimages", {"-list", answer});
    EXPECT_EQ(images.count('\n'), 2) << images.toStdString();  // the two heading lines only

    answer = dir.filePath("total.bmp");
    w->action("save_plot")->trigger();
    // The only message so far, so the three saves before it went through without one.
    ASSERT_EQ(ui_.message_texts().size(), 1u);
    EXPECT_NE(ui_.message_texts()[0].find("can be saved as .png, .svg or .pdf"), std::string::npos);
    EXPECT_FALSE(QFile::exists(answer));
}

TEST_F(PlotWindows, EachWindowSavesItsOwnPicture) {
    analyse(*s_, ttsc_command);
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    QString answer;
    // The answer is read when a window asks, so it can be set after the window has opened.
    set_plot_file_chooser([&](QWidget*, const QString&) { return answer; });

    show_distribution_plot(*s_, ui_, &main_);
    settle();
    answer = dir.filePath("distribution.pdf");
    open_distribution_window_instance()->action("save_plot")->trigger();
    const QStringList dist_pages = clearance::testing::pdf_pages(answer);
    ASSERT_EQ(dist_pages.size(), 1);
    const QString& dist_text = dist_pages[0];
    EXPECT_TRUE(dist_text.contains("Distribution of Times to safe Concentration of: study.zev"));
    EXPECT_TRUE(dist_text.contains("Number of Animals"));

    show_total_plot(*s_, ui_, &main_);
    settle();
    // The detailed plot is reached only by way of the total plot, which closes in the process.
    open_plot_window_instance()->action("dev")->trigger();
    settle();
    answer = dir.filePath("detailed");  // no extension: a PNG
    open_detailed_plot_instance()->action("save_plot")->trigger();
    // The extension is added to the name that was chosen, so the file is looked for under the
    // longer name.
    QImage detailed(answer + ".png");
    ASSERT_FALSE(detailed.isNull());
    // Twice the detailed window's own size, which differs from that of the plot window.
    EXPECT_EQ(detailed.size(), QSize(2 * px(9420), 2 * px(5835)));
    keep_as_artifact(answer + ".png", "detailed_ttsc_plot_saved.png");
}

}  // namespace
}  // namespace clearance::gui
