/*
 * Draws small hand-built sessions onto a canvas that records its operations instead of painting,
 * then checks the recorded lines, points, circles and texts against coordinates worked out by
 * hand. A session comes from a builder or from a real SCLR run, some tests overwrite result fields
 * directly, and draw_main_plot then turns the session into operations. Text settings are followed
 * by sync_result_from_texts before the drawing, so that the plot sees the changed result. The
 * order of the recorded operations carries meaning too: several checks rely on the axes coming
 * first, and on curves and data lying in a fixed order.
 */
#include "views/main_plot.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "methods/sclr_fit.h"
#include "model/recording_ui.h"
#include "support/dataset_builder.h"
#include "views/recording_canvas.h"
#include "shell/analysis_commands.h"
#include "support/shown_result.h"

namespace clearance {
namespace {

using testing::DatasetBuilder;
using Kind = RecordingCanvas::Kind;
using Op = RecordingCanvas::Op;

// One animal with samples at 25 and 50, concentrations 1 and 0.1.
std::unique_ptr<Session> two_sample_session(double mrl = 0.5) {
    // With tmax 50 the 4500 twips of the time axis give 90 twips an hour, and scale_cmax 3 makes
    // the axis run from 10^-2 to 10^3. The samples therefore land at x = 800 + 25 * 90 = 3050 and
    // at 5300, the right end. Many expected numbers below depend on these settings.
    auto s = DatasetBuilder().mrl(mrl).loq(0.01).animal({{25, {1}}, {50, {0.1}}}).session();
    s->settings.tmax = 50;
    s->settings.scale_cmax = 3;
    return s;
}

// Each call starts with a fresh canvas, so a session can be changed and drawn again without mixing
// the operations of two drawings. The status texts are lost with the local Ui; tests that check
// them call draw_main_plot with a Ui of their own.
RecordingCanvas draw(Session& s) {
    RecordingCanvas c;
    RecordingUi ui;
    draw_main_plot(s, c, ui);
    return c;
}

// The text printed right after the point at (x, y), or "" when there is none.
std::string text_at(const RecordingCanvas& c, double x, double y) {
    // Coordinates are compared exactly, so callers must build x and y with the same arithmetic as
    // the plot. The first match wins, and a text that is itself empty cannot be told from a
    // missing one.
    for (const Op& op : c.ops())
        if (op.kind == Kind::text && op.x1 == x && op.y1 == y) return op.text;
    return "";
}

// Keeps the drawing order and takes dotted lines of every colour. The MRL line and the withdrawal
// time line are both dotted, so callers tell them apart by colour.
std::vector<Op> dotted_lines(const RecordingCanvas& c) {
    std::vector<Op> out;
    for (const Op& op : c.ops_of(Kind::line))
        if (op.style == Canvas::LineStyle::dotted) out.push_back(op);
    return out;
}

// The first two lines must be the y-axis and the x-axis, in this order, because they are checked
// by index. Ticks are looked up anywhere in the list, so their order is free. The y-axis is 3230 -
// 350 = 2880 twips high, which is five decades of 576.
TEST(MainPlot, FrameAxesAndTicksSitOnTheFixedGrid) {
    auto s = two_sample_session();
    RecordingCanvas c = draw(*s);
    const auto lines = c.ops_of(Kind::line);
    ASSERT_GE(lines.size(), 2u);
    EXPECT_EQ(lines[0].x1, 800);
    EXPECT_EQ(lines[0].y1, 350);
    EXPECT_EQ(lines[0].x2, 800);
    EXPECT_EQ(lines[0].y2, 3230);
    EXPECT_EQ(lines[1].x2, 5300);
    EXPECT_EQ(lines[1].y2, 3230);
    EXPECT_EQ(lines[0].colour, palette::dark_blue);

    // Time ticks every 450 twips down to 3275, concentration ticks every 576 from 710 to the axis.
    for (int i = 0; i <= 10; ++i) {
        const double x = 800 + 450 * i;
        EXPECT_TRUE(std::any_of(lines.begin(), lines.end(), [&](const Op& l) {
            return l.x1 == x && l.y1 == 3230 && l.x2 == x && l.y2 == 3275 && l.colour == palette::dark_blue;
        })) << "time tick " << i;
    }
    for (int i = 0; i <= 5; ++i) {
        const double y = 3230 - i * 576;
        EXPECT_TRUE(std::any_of(lines.begin(), lines.end(),
                                [&](const Op& l) { return l.x1 == 710 && l.y1 == y && l.x2 == 800 && l.y2 == y; }))
            << "concentration tick " << i;
    }
    // Minor ticks at 2 and 5 times the decade below, starting at x = 755.
    const double minor_y = 3230 - 576 * (1 + std::log10(0.2));
    // For the lowest decade, 1 + log10(0.2) = 0.301, so the tick for 0.02 on a scale starting at
    // 0.01 lies about 173 twips above the x-axis. The comparison is exact, hence the same form of
    // the expression as in the plot.
    EXPECT_TRUE(std::any_of(lines.begin(), lines.end(),
                            [&](const Op& l) { return l.x1 == 755 && l.y1 == minor_y && l.x2 == 800; }));
    EXPECT_EQ(c.clear_count(), 0) << "the caller clears, never the plot";
}

// The labels must number six, since the test indexes them from 0 to 5 without checking the size.
struct ScaleCase {
    double scale_cmax;
    std::vector<std::string> labels;  // bottom to top
};

// GoogleTest finds this overload through the namespace of ScaleCase and uses it to name the
// parameter in a failure message instead of dumping its bytes.
void PrintTo(const ScaleCase& c, std::ostream* os) { *os << "scale_cmax " << c.scale_cmax; }

class MainPlotScale : public ::testing::TestWithParam<ScaleCase> {};

TEST_P(MainPlotScale, ConcentrationLabelsSpanFiveDecades) {
    auto s = two_sample_session();
    s->settings.scale_cmax = GetParam().scale_cmax;
    RecordingCanvas c = draw(*s);
    for (int i = 0; i <= 5; ++i) {
        // A label starts a tenth of a decade, 57.6 twips, above its tick. For i = 0 that is y =
        // 3172.4, for i = 5 it is 292.4.
        const double y = 3230 - i * 576 - 57.6;
        EXPECT_EQ(text_at(c, 100, y), GetParam().labels[i]) << "label " << i;
    }
}

INSTANTIATE_TEST_SUITE_P(Scales, MainPlotScale,
                         ::testing::Values(ScaleCase{3, {"1E-02", "1E-01", "1E+00", "1E+01", "1E+02", "1E+03"}},
                                           ScaleCase{7, {"1E+02", "1E+03", "1E+04", "1E+05", "1E+06", "1E+07"}}));

// Label and data positions are checked together, because both must follow the same tmax. Labels
// start 100 twips left of their tick, at 700 + 450 * i, and carry a leading blank where a minus
// sign would stand.
TEST(MainPlot, TimeLabelsAndDataFollowTmax) {
    auto s = two_sample_session();
    RecordingCanvas c = draw(*s);
    const char* labels[] = {" 0", " 5", " 10", " 15", " 20", " 25", " 30", " 35", " 40", " 45", " 50"};
    for (int i = 0; i <= 10; ++i) EXPECT_EQ(text_at(c, 700 + 450 * i, 3410), labels[i]);

    const auto circles = c.ops_of(Kind::circle);
    ASSERT_EQ(circles.size(), 2u);
    EXPECT_DOUBLE_EQ(circles[0].x1, 3050);  // time 25 of 50
    EXPECT_DOUBLE_EQ(circles[0].y1, 2078);  // concentration 1 with scale_cmax 3
    EXPECT_EQ(circles[0].radius, 10);
    EXPECT_EQ(circles[0].colour, palette::dark_red);
    EXPECT_DOUBLE_EQ(circles[1].x1, 5300);
    EXPECT_DOUBLE_EQ(circles[1].y1, 2078 + 576);

    // A changed tmax rescales the data too.
    s->settings.tmax = 100;
    // At tmax 100 an hour is only 45 twips wide, so the sample at 25 moves from 3050 to 1925,
    // while the second tick stays in place and now reads 10.
    RecordingCanvas wide = draw(*s);
    EXPECT_DOUBLE_EQ(wide.ops_of(Kind::circle)[0].x1, 800 + 25 * 45);
    EXPECT_EQ(text_at(wide, 700 + 450, 3410), " 10");
    // A frame of 5 hours has labels without a zero before the point.
    s->settings.tmax = 5;
    RecordingCanvas short_frame = draw(*s);
    EXPECT_EQ(text_at(short_frame, 700 + 450, 3410), " .5");
}

TEST(MainPlot, HigherScaleMovesTheDataDown) {
    auto s = two_sample_session();
    s->settings.scale_cmax = 4;
    RecordingCanvas c = draw(*s);
    // log10(1) = 0 lies one decade above the bottom decade -1, log10(0.1) on it.
    ASSERT_EQ(c.ops_of(Kind::circle).size(), 2u);
    // With scale_cmax 4 the bottom decade is 4 - 5 = -1. Concentration 1 thus moves down from 2078
    // to 2654, and 0.1 falls exactly on the x-axis.
    EXPECT_DOUBLE_EQ(c.ops_of(Kind::circle)[0].y1, 3230 - 576);
    EXPECT_DOUBLE_EQ(c.ops_of(Kind::circle)[1].y1, 3230);

    // Below the bottom decade (here 2) nothing is clipped: the points fall below the x-axis, two
    // and three decades down.
    s->settings.scale_cmax = 7;
    const auto below = draw(*s).ops_of(Kind::circle);
    ASSERT_EQ(below.size(), 2u);
    EXPECT_DOUBLE_EQ(below[0].y1, 3230 + 2 * 576);
    EXPECT_DOUBLE_EQ(below[1].y1, 3230 + 3 * 576);
}

// A surface that knows its font: every character 7 pixels wide, lines 13 pixels high.
class MeasuringCanvas : public RecordingCanvas {
public:
    // 105 twips for 7 pixels and 195 for 13 mean 15 twips to the pixel. One char counts as one
    // character here, which suffices because the time labels are plain ASCII.
    double text_width(const std::string& t) const override { return 105.0 * static_cast<double>(t.size()); }
    double text_height() const override { return 195; }
};

// Ticks stand 450 twips apart. The label 50 with its blank takes 3 * 105 = 315 twips and fits, but
// 1000 takes 525 and would reach the next label, so at tmax 5000 every second label remains. At
// 1e300 only the labels of ticks 0, 5 and 10 are left.
TEST(MainPlot, TimeLabelsThatWouldRunIntoEachOtherAreThinnedAndKeptInsideThePicture) {
    struct Case {
        double tmax;
        std::vector<std::string> labels;
    };
    const Case cases[] = {
        {50, {" 0", " 5", " 10", " 15", " 20", " 25", " 30", " 35", " 40", " 45", " 50"}},
        {5000, {" 0", " 1000", " 2000", " 3000", " 4000", " 5000"}},
        {1e300, {" 0", " 5E+299", " 1E+300"}},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.tmax);
        auto s = two_sample_session();
        s->settings.tmax = k.tmax;
        MeasuringCanvas c;
        RecordingUi ui;
        draw_main_plot(*s, c, ui);
        std::vector<std::string> labels;
        std::vector<Op> placed;
        // Texts starting below the x-axis are the time labels. The concentration labels and the
        // PREVIEW caption start above 3230 and drop out here.
        for (const Op& t : c.ops_of(Kind::text))
            if (t.y1 > 3230) {
                labels.push_back(t.text);
                placed.push_back(t);
            }
        EXPECT_EQ(labels, k.labels);
        for (std::size_t i = 0; i < placed.size(); ++i) {
            const double right = placed[i].x1 + c.text_width(placed[i].text);
            EXPECT_LE(right, main_plot_width - 60) << placed[i].text;
            EXPECT_LE(placed[i].y1 + c.text_height(), main_plot_height - 60);
            // The comparison is strict: a label may not even touch the start of the next one. The
            // last label has no neighbour and is held by the right margin alone.
            if (i + 1 < placed.size()) EXPECT_LT(right, placed[i + 1].x1) << placed[i].text;
        }
    }
}

TEST(MainPlot, AScaleWhoseTopIsNoNumberPrintsNoInfinityLabels) {
    auto s = two_sample_session();
    // Ten to the power 1e300 overflows a double to infinity. The test leaves open what is printed
    // instead, and rejects both usual spellings of infinity.
    s->settings.scale_cmax = 1e300;
    RecordingCanvas c = draw(*s);
    for (const std::string& t : c.texts()) {
        EXPECT_EQ(t.find("inf"), std::string::npos) << t;
        EXPECT_EQ(t.find("Inf"), std::string::npos) << t;
    }
}

// An MRL of 1 has the logarithm 0 and so lies two decades above the bottom, at 3230 - 2 * 576 =
// 2078. The count of one also shows that no withdrawal time line appears for a session on which no
// method was run.
TEST(MainPlot, MrlLineIsDottedAndStyleReturnsToSolid) {
    auto s = two_sample_session(1);
    RecordingCanvas c = draw(*s);
    const auto dotted = dotted_lines(c);
    ASSERT_EQ(dotted.size(), 1u);
    EXPECT_EQ(dotted[0].x1, 800);
    EXPECT_EQ(dotted[0].x2, 5300);
    EXPECT_DOUBLE_EQ(dotted[0].y1, 2078);
    EXPECT_EQ(dotted[0].colour, palette::dark_cyan);
    // Every line after the MRL line is solid again.
    const auto lines = c.ops_of(Kind::line);
    // The size check above guarantees that a dotted line is found, so the iterator can be advanced
    // past it. A line style left dotted would show up in whatever is drawn afterwards.
    auto it = std::find_if(lines.begin(), lines.end(), [](const Op& l) { return l.style == Canvas::LineStyle::dotted; });
    for (++it; it != lines.end(); ++it) EXPECT_EQ(it->style, Canvas::LineStyle::solid);
}

// wt_result is the number and wt_text is what the user sees; the table varies them separately,
// since the line and the caption depend on both. wt_line and preview are the expected outcomes.
struct WtCase {
    const char* name;
    double mrl;
    double wt_result;
    std::string method_text;
    std::string wt_text;
    bool wt_line;
    bool preview;
};

void PrintTo(const WtCase& c, std::ostream* os) { *os << c.name; }

class MainPlotWithdrawalTime : public ::testing::TestWithParam<WtCase> {};

// The withdrawal time line is recognised by being dotted and dark red. Its count is checked with
// EXPECT, so the coordinates are read only after a second look that the list is not empty.
TEST_P(MainPlotWithdrawalTime, LineAndCaptionFollowTheResultTexts) {
    const WtCase& k = GetParam();
    auto s = two_sample_session(k.mrl);
    s->settings.wt_result = k.wt_result;
    s->shell.method_text = k.method_text; sync_result_from_texts(*s);
    s->shell.wt_text = k.wt_text; sync_result_from_texts(*s);
    RecordingCanvas c = draw(*s);

    std::vector<Op> wt_lines;
    for (const Op& l : dotted_lines(c))
        if (l.colour == palette::dark_red) wt_lines.push_back(l);
    EXPECT_EQ(wt_lines.size(), k.wt_line ? 1u : 0u);
    if (k.wt_line && !wt_lines.empty()) {
        // For wt_result 20 at tmax 50 the line stands at 800 + 20 * 90 = 2600. It starts at ten
        // times the MRL: for 0.5 this is 5, so y is 3230 - 2.699 * 576, about 1675, and it ends on
        // the x-axis.
        const double x = 800 + k.wt_result * 4500 / 50;
        EXPECT_DOUBLE_EQ(wt_lines[0].x1, x);
        EXPECT_DOUBLE_EQ(wt_lines[0].x2, x);
        EXPECT_DOUBLE_EQ(wt_lines[0].y1, 3230 - (std::log10(10 * k.mrl) + 2) * 576);
        EXPECT_EQ(wt_lines[0].y2, 3230);
    }
    EXPECT_EQ(text_at(c, 4500, 200) == "PREVIEW", k.preview);
}

// Line and caption do not go together. An MRL of 0 has no logarithm, so the line is missing while
// PREVIEW stays. The cases no_result and empty_wt both have an empty text and differ in wt_result:
// with 0 the caption is printed, with 20 it is not. The names become parts of the test names, so
// they must be unique and made of letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(
    Cases, MainPlotWithdrawalTime,
    ::testing::Values(WtCase{"shown", 0.5, 20, "TTSC", "20.", true, true},
                      WtCase{"no_mrl", 0, 20, "TTSC", "20.", false, true},
                      WtCase{"no_result", 0.5, 0, "TTSC", "", false, true},
                      WtCase{"not_available", 0.5, 20, "TTSC", "n.a.", false, false},
                      WtCase{"beyond_tmax", 0.5, 20, "SCLR", " > TMAX", false, false},
                      WtCase{"infinite", 0.5, 20, "SCLR", "WT infinit", false, false},
                      WtCase{"empty_wt", 0.5, 20, "TTSC", "", false, false},
                      WtCase{"no_method", 0.5, 20, "", "20.", false, false},
                      // Blanks are not the empty text: the settings commands leave six of them.
                      WtCase{"blank_wt", 0.5, 20, "TTSC", "      ", true, true},
                      WtCase{"total_code", 0.5, 20, "SCPM", ">12", true, true}),
    [](const ::testing::TestParamInfo<WtCase>& info) { return std::string(info.param.name); });

// Zero and negative values have no finite logarithm. Of the five replicates 2, 0, 4, -1 and 1,
// three remain, and a bad one does not take the others of its time point with it.
TEST(MainPlot, ReplicatesWithoutAPlaceOnTheLogAxisAreSkipped) {
    auto s = DatasetBuilder().mrl(1).animal({{10, {2, 0, 4}}, {20, {-1, 1}}}).session();
    s->settings.tmax = 50;
    s->settings.scale_cmax = 3;
    RecordingCanvas c = draw(*s);
    const auto circles = c.ops_of(Kind::circle);
    ASSERT_EQ(circles.size(), 3u);
    for (const Op& o : circles) {
        EXPECT_TRUE(std::isfinite(o.x1));
        EXPECT_TRUE(std::isfinite(o.y1));
    }
    EXPECT_EQ(text_at(c, 4500, 200), "PREVIEW") << "the drawing went on to the end";
}

// A session that never saw a dataset must still give a complete frame. With scale_cmax 0 the
// bottom decade is 0 - 5, hence the label 1E-05.
TEST(MainPlot, EmptyDatasetDrawsTheFrameOnly) {
    Session s;
    s.settings.tmax = 50;
    RecordingCanvas c = draw(s);
    EXPECT_TRUE(c.ops_of(Kind::circle).empty());
    EXPECT_EQ(text_at(c, 100, 3230 - 57.6), "1E-05") << "scale_cmax 0 before any dataset";
    EXPECT_EQ(text_at(c, 4500, 200), "PREVIEW");
}

// The method curve through the points: P1 set as a point, each later point joined to the one before
// in dark blue, each ringed with radius 7.
void expect_curve(const RecordingCanvas& c, const std::vector<std::pair<double, double>>& pts) {
    std::vector<Op> rings;
    for (const Op& o : c.ops_of(Kind::circle))
        if (o.radius == 7) rings.push_back(o);
    // Stops this helper before rings is indexed past its end, but the calling test continues, as
    // an ASSERT leaves only the function it stands in.
    ASSERT_EQ(rings.size(), pts.size());
    for (std::size_t k = 0; k < pts.size(); ++k) {
        EXPECT_DOUBLE_EQ(rings[k].x1, pts[k].first) << k;
        EXPECT_DOUBLE_EQ(rings[k].y1, pts[k].second) << k;
        EXPECT_EQ(rings[k].colour, palette::dark_blue);
    }
    const auto lines = c.ops_of(Kind::line);
    for (std::size_t k = 1; k < pts.size(); ++k) {
        EXPECT_TRUE(std::any_of(lines.begin(), lines.end(), [&](const Op& l) {
            return l.x1 == pts[k - 1].first && l.y1 == pts[k - 1].second && l.x2 == pts[k].first &&
                   l.y2 == pts[k].second && l.colour == palette::dark_blue && l.style == Canvas::LineStyle::solid;
        })) << "segment " << k;
    }
    // The curve lies on top of the data: every ring comes after the last data circle.
    std::ptrdiff_t last_data = -1, first_ring = -1;
    // With no data circle last_data stays -1 and the check passes as soon as there is a ring. An
    // empty pts leaves first_ring at -1 too and fails, so callers must expect at least one point.
    for (std::ptrdiff_t i = 0; i < static_cast<std::ptrdiff_t>(c.ops().size()); ++i) {
        const Op& o = c.ops()[i];
        if (o.kind != Kind::circle) continue;
        if (o.radius == 10) last_data = i;
        if (o.radius == 7 && first_ring < 0) first_ring = i;
    }
    EXPECT_LT(last_data, first_ring);
}

// For example, y_of(10) is 3230 - 3 * 576 = 1502. The argument must be positive, and the function
// does not follow a changed scale_cmax.
double y_of(double conc) { return 3230 - (std::log10(conc) + 2) * 576; }  // scale_cmax 3

// Fills both result lists by hand, with no run of the method. The accessors count from 1, so
// element 0 of each array is padding. The raw and smoothed times differ at the first two
// concentrations, which lets a test notice when the wrong list is drawn.
std::unique_ptr<Session> ttsc_session(const std::string& method) {
    auto s = two_sample_session();
    s->shell.method_text = method; sync_result_from_texts(*s);
    s->ttsc.n_test_conc = 3;
    const double conc[] = {0, 0.5, 2, 10};
    const double raw[] = {0, 30, 20, 5};
    const double mono[] = {0, 28, 22, 5};
    for (int k = 1; k <= 3; ++k) {
        s->ttsc.test_conc(k) = conc[k];
        s->ttsc.wt_raw(k) = raw[k];
        s->ttsc.wt_mono(k) = mono[k];
    }
    return s;
}

// Time runs along x, so the curve goes from right to left as the concentration rises: 28 hours lie
// at 3320, 22 at 2780 and 5 at 1250.
TEST(MainPlot, TtscCurveRunsThroughTheSmoothedList) {
    auto s = ttsc_session("TTSC");
    RecordingCanvas c = draw(*s);
    expect_curve(c, {{800 + 28 * 90, y_of(0.5)}, {800 + 22 * 90, y_of(2)}, {800 + 5 * 90, y_of(10)}});
    // The first point of the curve is set as a point in the foreground colour.
    const auto points = c.ops_of(Kind::point);
    EXPECT_TRUE(std::any_of(points.begin(), points.end(), [](const Op& p) {
        return p.x1 == 800 + 28 * 90 && p.y1 == y_of(0.5) && p.colour == Canvas::foreground;
    }));
}

// The same session with another method text must switch to the raw times 30 and 20, which lie at
// 3500 and 2600.
TEST(MainPlot, TscCurveUsesTheRawList) {
    auto s = ttsc_session("TSC");
    expect_curve(draw(*s), {{800 + 30 * 90, y_of(0.5)}, {800 + 20 * 90, y_of(2)}, {800 + 5 * 90, y_of(10)}});
}

// The lists are filled as for TTSC, so it is the method text alone that suppresses the curve. The
// ten blanks must count as no method, just like the empty text.
TEST(MainPlot, OtherMethodTextsDrawNoCurve) {
    for (const char* method : {"", "          ", "SCLR"}) {
        auto s = ttsc_session(method);
        RecordingCanvas c = draw(*s);
        for (const Op& o : c.ops_of(Kind::circle)) EXPECT_NE(o.radius, 7) << '"' << method << '"';
    }
}

// The limits are stored as natural logarithms while the axis is base 10, so the plot has to
// convert them, and the heights are compared with a tolerance. The NaN at 30 hours loses its ring,
// which leaves three of four.
TEST(MainPlot, ScpmCurveBreaksWhereATimePointHasNoLimit) {
    auto s = two_sample_session();
    s->shell.method_text = "SCPM"; sync_result_from_texts(*s);
    s->scpm.n_scpm_times = 4;
    const double t[] = {0, 10, 20, 30, 40};
    const double ln_tol[] = {0, std::log(50.0), std::log(8.0), std::nan(""), std::log(0.2)};
    for (int k = 1; k <= 4; ++k) {
        s->scpm.scpm_time(k) = t[k];
        s->scpm.scpm_ln_tol(k) = ln_tol[k];
    }
    RecordingCanvas c = draw(*s);
    std::vector<Op> rings;
    for (const Op& o : c.ops_of(Kind::circle))
        if (o.radius == 7) rings.push_back(o);
    ASSERT_EQ(rings.size(), 3u);
    EXPECT_DOUBLE_EQ(rings[0].x1, 800 + 10 * 90);
    EXPECT_NEAR(rings[0].y1, y_of(50), 1e-9);
    EXPECT_NEAR(rings[1].y1, y_of(8), 1e-9);
    EXPECT_DOUBLE_EQ(rings[2].x1, 800 + 40 * 90);
    for (const Op& l : c.ops_of(Kind::line)) {
        EXPECT_TRUE(std::isfinite(l.y1) && std::isfinite(l.y2));
        // The curve must restart after the gap. Joining 20 to 40 hours, from x = 2600 to 4400,
        // would suggest a limit at 30 hours that was never found.
        EXPECT_FALSE(l.x1 == 800 + 20 * 90 && l.x2 == 800 + 40 * 90) << "no segment across the missing limit";
    }
}

const std::vector<double> schedule = {12, 24, 36, 48, 60, 72};

// Four animals with six times and one value each give 24 data points. The 12 of the second animal
// lies under the loq of 20 and still counts among them. With tmax 150 an hour is 30 twips wide.
std::unique_ptr<Session> sclr_study() {
    auto s = DatasetBuilder()
                 .loq(20)
                 .mrl(30)
                 .cv_method(0.1)
                 .times(schedule)
                 .concs({560, 300, 150, 85, 45, 26})
                 .concs({900, 520, 260, 140, 70, 12})
                 .concs({410, 230, 120, 66, 36, 21})
                 .concs({700, 380, 200, 110, 58, 31})
                 .session();
    s->settings.tmax = 150;
    s->settings.scale_cmax = 4;
    return s;
}

// The run gets its own Ui, so its messages do not mix with the status texts of the drawing.
TEST(MainPlot, SclrResultDrawsMeanAndToleranceCurvesThenTheData) {
    auto s = sclr_study();
    RecordingUi run_ui;
    sclr_command(*s, run_ui);
    ASSERT_EQ(s->sclr.sclr_ok, 1);
    RecordingCanvas c;
    RecordingUi ui;
    draw_main_plot(*s, c, ui);

    // Status and progress show the time reached, plain, and are emptied at the end.
    const auto status = ui.status_texts();
    ASSERT_GE(status.size(), 3u);
    // The texts advance by tmax / 100 = 1.5 hours, four steps of the curve, whose grid is 150 /
    // 400 = 0.375 hours.
    EXPECT_EQ(status[0], "plotting  0");
    EXPECT_EQ(status[1], "plotting  1.5");
    EXPECT_EQ(status.back(), "");
    EXPECT_EQ(ui.progress_texts()[1], "replot1.5");
    EXPECT_EQ(ui.last_progress(), "");

    // The mean curve: ln of the mean c0 falling with the mean slope, every tmax / 400.
    double c0 = 0;
    // The concentrations are averaged first and the logarithm taken afterwards; averaging the
    // logarithms would give another starting point. Adding 1 to L0 below accounts for the bottom
    // decade of -1.
    for (int a = 1; a <= 4; ++a) c0 += s->sclr.sclr_c0(a) / 4;
    const double L0 = std::log(c0) / std::log(10.0);
    const auto points = c.ops_of(Kind::point);
    EXPECT_TRUE(std::any_of(points.begin(), points.end(), [&](const Op& p) {
        return p.x1 == 800 && std::abs(p.y1 - (3230 - (L0 + 1) * 576)) < 1e-9 && p.colour == Canvas::foreground;
    }));
    // Every replicate of the four used animals, after the curves.
    EXPECT_EQ(c.ops_of(Kind::circle).size(), 24u);
    EXPECT_EQ(c.ops().back().text, "PREVIEW");
}

TEST(MainPlot, SclrToleranceBelowTheMrlAtTimeZeroDrawsNoToleranceCurve) {
    auto s = sclr_study();
    RecordingUi run_ui;
    sclr_command(*s, run_ui);
    ASSERT_EQ(s->sclr.sclr_ok, 1);
    // The MRL is raised after the run, so the fit stays as it was and only the drawing sees the
    // new limit. The walk then ends at time 0: one status text and the empty one that clears it.
    s->dataset.mrl = 1e9;
    RecordingCanvas c;
    RecordingUi ui;
    draw_main_plot(*s, c, ui);
    EXPECT_EQ(ui.status_texts(), std::vector<std::string>({"plotting  0", ""}));
    EXPECT_EQ(c.ops_of(Kind::circle).size(), 24u) << "the data of the included animals are still drawn";
}

TEST(MainPlot, UndefinedToleranceIsSkippedNotDrawn) {
    auto s = sclr_study();
    RecordingUi run_ui;
    sclr_command(*s, run_ui);
    ASSERT_EQ(s->sclr.sclr_ok, 1);
    RecordingCanvas with_tolerance;
    RecordingUi ui1;
    draw_main_plot(*s, with_tolerance, ui1);

    // Without usable variances every evaluation is undefined: the whole time grid is still walked,
    // and only the mean curve remains.
    s->sclr.variances_ready = 0;
    RecordingCanvas without;
    RecordingUi ui2;
    draw_main_plot(*s, without, ui2);
    // The grid from 0 to 150 in steps of 1.5 gives 101 texts, and the final empty text makes 102.
    // A walk that stopped at the first undefined value would give far fewer.
    EXPECT_EQ(ui2.status_texts().size(), 102u);
    EXPECT_LT(without.ops_of(Kind::point).size(), with_tolerance.ops_of(Kind::point).size());
    for (const Op& p : without.ops_of(Kind::point)) {
        EXPECT_TRUE(std::isfinite(p.x1));
        EXPECT_TRUE(std::isfinite(p.y1));
    }
}

TEST(MainPlot, ExcludedAnimalsLoseTheirDataUnderAnSclrResult) {
    auto s = sclr_study();
    RecordingUi run_ui;
    sclr_command(*s, run_ui);
    // A slope of 0 is what marks an animal as excluded, and the count is kept in step with it. One
    // of four animals drops out, leaving 3 * 6 = 18 circles.
    s->sclr.sclr_slope(2) = 0;
    s->sclr.n_excluded = 1;
    RecordingCanvas c;
    RecordingUi ui;
    draw_main_plot(*s, c, ui);
    EXPECT_EQ(c.ops_of(Kind::circle).size(), 18u);
}

}  // namespace
}  // namespace clearance
