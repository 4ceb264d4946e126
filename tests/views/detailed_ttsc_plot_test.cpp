/*
 * The plot is drawn on a canvas that records its operations, and the tests search that record for
 * labels, lines and circles by text, colour and position. Most of them start from a small session
 * filled by hand, whose axis ranges are known, so that expected positions can be computed from the
 * data. Canvas y grows downwards, so a longer withdrawal time has a smaller y. The last test fills
 * the session by running the TTSC command and checks the shape of the curve instead of fixed
 * positions.
 */
#include "views/detailed_ttsc_plot.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "methods/ttsc.h"
#include "support/dataset_builder.h"
#include "support/scripted_ui.h"
#include "views/recording_canvas.h"
#include "shell/analysis_commands.h"
#include "support/shown_result.h"

namespace clearance {
namespace {

using testing::DatasetBuilder;
using testing::ScriptedUi;
using Kind = RecordingCanvas::Kind;
using Op = RecordingCanvas::Op;

// A TTSC list up to the concentration 10 (xmax 12) with tmax 50; the withdrawal time at the MRL of 1
// is 25.
std::unique_ptr<Session> listed() {
    auto s = std::make_unique<Session>();
    s->dataset.mrl = 1;
    s->settings.tmax = 50;
    s->settings.wt_result = 25;
    s->shell.method_text = "TTSC"; sync_result_from_texts(*s);
    const std::vector<double> conc = {1, 2, 5, 10};
    const std::vector<double> mono = {25, 20, 20, 10};
    // The raw times rise from 18 to 22 between the concentrations 2 and 5, where the monotonic
    // list holds their mean of 20 twice. Circles and line therefore lie apart at these two points.
    const std::vector<double> raw = {25, 18, 22, 10};
    s->ttsc.n_test_conc = 4;
    for (int k = 1; k <= 4; ++k) {
        // The session's lists count from 1, the vectors here from 0.
        s->ttsc.test_conc(k) = conc[k - 1];
        s->ttsc.wt_mono(k) = mono[k - 1];
        s->ttsc.wt_raw(k) = raw[k - 1];
    }
    return s;
}

RecordingCanvas draw(const Session& s) {
    RecordingCanvas c;
    draw_detailed_ttsc_plot(s, c);
    return c;
}

// Concentrations 0 to 12 span x from 1000 to 8500, so X(2) is 2250. The 12 is fixed here, so this
// holds only for the list of listed().
double X(double conc) { return 1000 + conc * 7500 / 12; }
// Times 0 to 50 span y from 5100 up to 300, so Y(25) is 2700. This holds only while tmax is 50.
double Y(double wt) { return 5100 - wt * 4800 / 50; }

// The whole text has to match, so " 5" does not find " 50". Gives null when the text was not
// drawn; otherwise the first match, to be used while the canvas is alive.
const Op* text_op(const RecordingCanvas& c, const std::string& text) {
    for (const Op& op : c.ops())
        if (op.kind == Kind::text && op.text == text) return &op;
    return nullptr;
}

TEST(DetailedTtscPlot, TimeLabelsFromTmaxDownAndTheWithdrawalTimeAtItsHeight) {
    auto s = listed();
    RecordingCanvas c = draw(*s);

    for (int i = 0; i <= 10; ++i) {
        // The labels carry a leading blank in place of a sign. They fall by 5 from " 50" at y 300,
        // one every 480 units.
        const std::string label = " " + std::to_string(50 - 5 * i);
        const Op* t = text_op(c, label);
        ASSERT_NE(t, nullptr) << label;
        EXPECT_EQ(t->x1, 250);
        EXPECT_EQ(t->y1, 300 + 480 * i);
    }
    const auto dotted = [&] {
        std::vector<Op> out;
        for (const Op& l : c.ops_of(Kind::line))
            if (l.style == Canvas::LineStyle::dotted) out.push_back(l);
        return out;
    }();
    // The one dotted line falls from the height of 25, which is 2700, to the x-axis at the MRL of
    // 1.
    ASSERT_EQ(dotted.size(), 1u);
    EXPECT_EQ(dotted[0].y1, 2700);
    EXPECT_EQ(dotted[0].y2, 5100);
    EXPECT_DOUBLE_EQ(dotted[0].x1, X(1));
    EXPECT_DOUBLE_EQ(dotted[0].x2, X(1));
    EXPECT_EQ(dotted[0].colour, palette::dark_red);
}

TEST(DetailedTtscPlot, ConcentrationLabelsInTheHashFormat) {
    auto s = listed();
    RecordingCanvas c = draw(*s);
    // Steps of 1.2 up to 12. The format drops needless zeros but keeps the point, so 0 is "." and
    // 6 is "6.".
    const std::vector<std::string> expected = {".",   "1.2", "2.4", "3.6", "4.8", "6.",
                                               "7.2", "8.4", "9.6", "10.8", "12."};
    for (int i = 0; i <= 10; ++i) {
        const Op* t = text_op(c, expected[i]);
        ASSERT_NE(t, nullptr) << expected[i];
        EXPECT_NEAR(t->x1, 1000 - 7500.0 / 45 + 750 * i, 1e-9);
        EXPECT_EQ(t->y1, 5400);
    }
}

TEST(DetailedTtscPlot, MonotonicLineAndRawCircles) {
    auto s = listed();
    RecordingCanvas c = draw(*s);

    // The axes and ticks share the curve's colour. Asking for different x values removes the
    // vertical lines, and y1 != 5100 removes the x-axis.
    std::vector<Op> curve;
    for (const Op& l : c.ops_of(Kind::line))
        if (l.colour == palette::dark_blue && l.x1 != l.x2 && l.y1 != 5100) curve.push_back(l);
    // Four concentrations are joined by three segments.
    ASSERT_EQ(curve.size(), 3u);
    EXPECT_DOUBLE_EQ(curve[0].x1, X(1));
    EXPECT_DOUBLE_EQ(curve[0].y1, Y(25));
    EXPECT_DOUBLE_EQ(curve[0].x2, X(2));
    EXPECT_DOUBLE_EQ(curve[0].y2, Y(20));
    EXPECT_DOUBLE_EQ(curve[2].x2, X(10));
    EXPECT_DOUBLE_EQ(curve[2].y2, Y(10));

    const auto circles = c.ops_of(Kind::circle);
    ASSERT_EQ(circles.size(), 4u);
    EXPECT_DOUBLE_EQ(circles[1].x1, X(2));
    // Y(18) is 3372 while the line passes at 3180, so the circles show the raw times and not the
    // monotonic ones.
    EXPECT_DOUBLE_EQ(circles[1].y1, Y(18));
    EXPECT_DOUBLE_EQ(circles[2].y1, Y(22));
    for (const Op& o : circles) {
        EXPECT_EQ(o.radius, 30);
        EXPECT_EQ(o.colour, palette::dark_magenta);
    }
}

TEST(DetailedTtscPlot, AxesTicksAndTitles) {
    auto s = listed();
    RecordingCanvas c = draw(*s);
    const auto lines = c.ops_of(Kind::line);
    // The checks below rely on the order of drawing: the vertical axis first, then the horizontal
    // one.
    ASSERT_GE(lines.size(), 2u);
    EXPECT_EQ(lines[0].x1, 1000);
    EXPECT_EQ(lines[0].y1, 300);
    EXPECT_EQ(lines[0].y2, 5100);
    EXPECT_EQ(lines[1].x2, 8500);
    EXPECT_EQ(lines[0].colour, palette::dark_blue);
    int black_ticks = 0, blue_ticks = 0;
    for (const Op& l : lines) {
        if (l.x1 == 850 && l.x2 == 1000 && l.colour == palette::black) ++black_ticks;
        if (l.y1 == 5100 && l.y2 == 5175 && l.colour == palette::dark_blue) ++blue_ticks;
    }
    EXPECT_EQ(black_ticks, 12);  // the short line at the x-axis and eleven time ticks
    EXPECT_EQ(blue_ticks, 11);
    const Op* x_title = text_op(c, "test conc.");
    ASSERT_NE(x_title, nullptr);
    EXPECT_EQ(x_title->x1, 7600);
    EXPECT_EQ(x_title->y1, 4700);
    const Op* y_title = text_op(c, "WT(monotonic)");
    ASSERT_NE(y_title, nullptr);
    EXPECT_EQ(y_title->x1, 1100);
    EXPECT_EQ(y_title->y1, 400);
}

TEST(DetailedTtscPlot, AWithdrawalTimeAboveTmaxIsDrawnAboveTheAxis) {
    auto s = listed();
    // Y(80) is -2580, far above the axis top at 300. The line has to go there unchanged and not be
    // cut off at tmax.
    s->ttsc.wt_mono(1) = 80;
    RecordingCanvas c = draw(*s);
    bool above = false;
    for (const Op& l : c.ops_of(Kind::line))
        if (l.colour == palette::dark_blue && l.y1 == Y(80)) above = true;
    EXPECT_TRUE(above);
    EXPECT_LT(Y(80), 300);
}

TEST(DetailedTtscPlot, WithoutAListOnlyTheFrameIsDrawn) {
    auto s = listed();
    // The count alone decides how much of the list is drawn; the values set by listed() are still
    // there.
    s->ttsc.n_test_conc = 0;
    RecordingCanvas c = draw(*s);
    EXPECT_TRUE(c.ops_of(Kind::circle).empty());
    for (const Op& op : c.ops()) {
        // With no list there is no largest concentration to scale by, and a division by zero would
        // show up here as an infinite or NaN position.
        EXPECT_TRUE(std::isfinite(op.x1) && std::isfinite(op.y1)) << static_cast<int>(op.kind);
    }
    EXPECT_NE(text_op(c, "WT(monotonic)"), nullptr);
}

TEST(DetailedTtscPlot, AfterARealTtscRunTheLineNeverRises) {
    auto s = DatasetBuilder()
                 .loq(1)
                 .mrl(10)
                 .times({12, 24, 36, 48, 60})
                 .concs({300, 100, 30, 8, 2})
                 .concs({200, 40, 9, 5, 2})
                 .concs({500, 200, 50, 15, 5})
                 .concs({400, 90, 20, 6, 3})
                 .session();
    s->settings.tmax = 80;
    ScriptedUi ui;
    // The answers have to be set before the command runs, as it may ask.
    ui.answer_defaults();
    ttsc_command(*s, ui);
    ASSERT_EQ(s->shell.method_text, "TTSC");
    // With fewer than two concentrations there would be no segment, and the loop below would check
    // nothing.
    ASSERT_GE(s->ttsc.n_test_conc, 2);
    RecordingCanvas c = draw(*s);
    std::vector<Op> curve;
    for (const Op& l : c.ops_of(Kind::line))
        if (l.colour == palette::dark_blue && l.x1 != l.x2 && l.y1 != 5100) curve.push_back(l);
    ASSERT_EQ(curve.size(), static_cast<std::size_t>(s->ttsc.n_test_conc - 1));
    for (const Op& l : curve) {
        // Concentrations must strictly increase from one segment end to the next.
        EXPECT_LT(l.x1, l.x2);
        EXPECT_GE(l.y2, l.y1 - 1e-9);  // y grows downwards: the time falls or stays
    }
    EXPECT_EQ(c.ops_of(Kind::circle).size(), static_cast<std::size_t>(s->ttsc.n_test_conc));
}

}  // namespace
}  // namespace clearance
