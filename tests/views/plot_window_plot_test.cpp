/*
 * Checks the larger plot window: its two drawings, for one animal and for all animals, and the
 * commands that open it, rescale it and edit its texts. For the drawings a session is prepared,
 * one of the draw functions writes to a recording canvas, and the operations are searched for
 * lines, circles and texts at positions that x_of and y_of work out. For the commands a scripted
 * Ui supplies the answers, and the tests compare the session, the prompts and the messages
 * afterwards. The result texts in the shell decide which curves and lines appear, so they are set
 * and synchronised before drawing.
 */
#include "views/plot_window_plot.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "methods/sclr_fit.h"
#include "methods/ttsc.h"
#include "model/recording_ui.h"
#include "support/dataset_builder.h"
#include "support/scripted_ui.h"
#include "views/recording_canvas.h"
#include "shell/analysis_commands.h"
#include "support/shown_result.h"
#include "shell/plot_window_commands.h"

namespace clearance {
namespace {

using testing::DatasetBuilder;
using testing::ScriptedUi;
using Kind = RecordingCanvas::Kind;
using Op = RecordingCanvas::Op;

// Three animals sampled at 12, 24 and 36 with the scale of 10^-2 .. 10^3 and tmax 50.
std::unique_ptr<Session> three_animals() {
    // Each animal falls tenfold from one sample to the next, so its points lie exactly one decade
    // apart. One value for each time gives 9 data circles in the total plot and 3 for a single
    // animal.
    auto s = DatasetBuilder()
                 .name("cows.zev")
                 .mrl(1)
                 .loq(0.1)
                 .times({12, 24, 36})
                 .concs({100, 10, 1})
                 .concs({50, 5, 0.5})
                 .concs({200, 20, 2})
                 .session();
    s->settings.tmax = 50;
    s->settings.scale_cmax = 3;
    return s;
}

// With tmax 50 an hour is 150 twips wide, so 12 hours lie at x = 2800. Tests with another tmax
// must pass it.
double x_of(double t, double tmax = 50) { return 1000 + t * 7500 / tmax; }
// A decade is 4800 / 5 = 960 twips high. With scale_cmax 3 the bottom is 10^-2, so the MRL of 1
// lies at 5100 - 2 * 960 = 3180. The concentration must be positive.
double y_of(double conc, double scale_cmax = 3) { return 5100 - (std::log10(conc) - (scale_cmax - 5)) * 4800 / 5; }

// Takes the drawing function as an argument, so that the same helper serves both plots. The status
// and progress texts vanish with the local Ui; a test that needs them passes its own.
RecordingCanvas draw(Session& s, void (*draw_fn)(Session&, Canvas&, Ui&)) {
    RecordingCanvas c;
    RecordingUi ui;
    draw_fn(s, c, ui);
    return c;
}

bool has_line(const RecordingCanvas& c, double x1, double y1, double x2, double y2, int colour) {
    const auto lines = c.ops_of(Kind::line);
    return std::any_of(lines.begin(), lines.end(), [&](const Op& l) {
        // The ends are compared in the order in which they were drawn, so a line drawn the other
        // way round is not found. The tolerance absorbs rounding in the logarithms.
        return std::abs(l.x1 - x1) < 1e-9 && std::abs(l.y1 - y1) < 1e-9 && std::abs(l.x2 - x2) < 1e-9 &&
               std::abs(l.y2 - y2) < 1e-9 && l.colour == colour;
    });
}

// Returns the first operation with exactly this text, leading blank included. The pointer leads
// into the canvas's list, so it must be used while the canvas exists and before anything more is
// drawn on it.
const Op* text_op(const RecordingCanvas& c, const std::string& text) {
    for (const Op& op : c.ops())
        if (op.kind == Kind::text && op.text == text) return &op;
    return nullptr;
}

// The point drawn right before the text op at index i, if the text is placed by one.
const Op* placing_point(const RecordingCanvas& c, const Op* text) {
    const auto& ops = c.ops();
    // Finds the operation by its address rather than its text, since the same text may occur
    // twice. The search starts at 1 because the first operation has none before it.
    for (std::size_t i = 1; i < ops.size(); ++i)
        if (&ops[i] == text) return ops[i - 1].kind == Kind::point ? &ops[i - 1] : nullptr;
    return nullptr;
}

// In both plots the MRL line is drawn first, so index 0 of the result is the MRL and index 1, if
// there is one, the withdrawal time.
std::vector<Op> dotted(const RecordingCanvas& c) {
    std::vector<Op> out;
    for (const Op& op : c.ops_of(Kind::line))
        if (op.style == Canvas::LineStyle::dotted) out.push_back(op);
    return out;
}

// Radius tells the circles apart: 30 is a data point, 20 a ring on the SCPM curve. The radii are
// constants, so exact comparison works.
std::vector<Op> circles_of_radius(const RecordingCanvas& c, double r) {
    std::vector<Op> out;
    for (const Op& op : c.ops_of(Kind::circle))
        if (op.radius == r) out.push_back(op);
    return out;
}

// Both plots share the frame; only the colour of the points that place the labels differs.
TEST(PlotWindowFrame, AxesTicksAndScaleLabelsAtScaleOneAndAHalf) {
    struct Case {
        int plot_mode;
        int label_colour;
    };
    for (const Case& k : {Case{-1, Canvas::foreground}, Case{1, palette::light_grey}}) {
        SCOPED_TRACE(k.plot_mode);
        auto s = three_animals();
        s->shell.plot_mode = k.plot_mode;
        s->shell.plot_animal = 1;
        // Six blanks stand for a loaded dataset without a result. They are not the empty text,
        // which the command opening the total plot refuses.
        s->shell.wt_text = six_blanks; sync_result_from_texts(*s);
        RecordingCanvas c;
        RecordingUi ui;
        draw_plot_window(*s, c, ui);

        const int blue = palette::dark_blue;
        EXPECT_TRUE(has_line(c, 1000, 300, 1000, 5100, blue));
        EXPECT_TRUE(has_line(c, 1000, 5100, 8500, 5100, blue));
        EXPECT_TRUE(has_line(c, 850, 5100, 1000, 5100, blue));
        for (int i = 0; i <= 10; ++i) EXPECT_TRUE(has_line(c, 1000 + 750 * i, 5100, 1000 + 750 * i, 5175, blue)) << i;
        for (int i = 0; i <= 5; ++i) EXPECT_TRUE(has_line(c, 850, 5100 - 960 * i, 1000, 5100 - 960 * i, blue)) << i;
        // The mark for .02 lies 0.301 of a decade above the axis, about 289 twips, at y = 4811.
        // Minor ticks start at 925, half as long as the ticks of the decades.
        const double minor_y = 5100 - 960 * (1 + std::log10(0.2));
        EXPECT_TRUE(has_line(c, 925, minor_y, 1000, minor_y, blue));

        // Decades 10^-2 .. 10^3 with .02 and .05 between .01 and .1, printed as a picture box prints.
        struct Label {
            const char* text;
            double y;
        };
        // Each label starts 96 twips, a tenth of a decade, above its tick. The mark for 500 lies 5
        // + log10(0.5) = 4.699 decades above the bottom.
        const std::vector<Label> labels = {{" .01", 5100 - 96},
                                           {" .02", 5100 - 960 * (1 + std::log10(0.2)) - 96},
                                           {" .05", 5100 - 960 * (1 + std::log10(0.5)) - 96},
                                           {" .1", 5100 - 960 - 96},
                                           {" 1000", 5100 - 4800 - 96},
                                           {" 500", 5100 - 960 * (5 + std::log10(0.5)) - 96}};
        for (const Label& l : labels) {
            const Op* t = text_op(c, l.text);
            ASSERT_NE(t, nullptr) << l.text;
            EXPECT_EQ(t->x1, 100) << l.text;
            EXPECT_NEAR(t->y1, l.y, 1e-9) << l.text;
            EXPECT_EQ(t->colour, Canvas::foreground);
            const Op* p = placing_point(c, t);
            ASSERT_NE(p, nullptr) << l.text;
            EXPECT_EQ(p->colour, k.label_colour) << l.text;
        }
        // Time labels 0, 5, .. 50 along y = 5400 (" 5" is also the label of a minor tick).
        std::vector<Op> time_labels;
        for (const Op& t : c.ops_of(Kind::text))
            if (t.y1 == 5400) time_labels.push_back(t);
        ASSERT_EQ(time_labels.size(), 11u);
        for (int i = 0; i <= 10; ++i) {
            EXPECT_EQ(time_labels[i].text, " " + std::to_string(5 * i));
            // Labels start 7500 / 45 = 166.7 twips left of their tick, so the 0 stands at x =
            // 833.3, and follow every 750 twips.
            EXPECT_NEAR(time_labels[i].x1, 1000 - 7500.0 / 45 + 750 * i, 1e-9);
        }
        // The MRL of 1 is dotted and dark blue across the plot.
        const auto d = dotted(c);
        ASSERT_FALSE(d.empty());
        EXPECT_EQ(d[0].x1, 1000);
        EXPECT_EQ(d[0].x2, 8500);
        EXPECT_NEAR(d[0].y1, y_of(1), 1e-9);
        EXPECT_EQ(d[0].colour, blue);
    }
}

// The sample values are those of the third animal, 200, 20 and 2, so a plot that took another
// animal's row would miss the expected heights.
TEST(IndividualPlot, ShowsOneAnimalAndTheWithdrawalTimeFromTheMrlDown) {
    auto s = three_animals();
    s->shell.plot_mode = -1;
    s->shell.plot_animal = 3;
    s->shell.method_text = "TTSC"; sync_result_from_texts(*s);
    s->settings.wt_result = 30;
    s->shell.text_x_axis = "hours";
    RecordingCanvas c = draw(*s, draw_individual_plot);

    EXPECT_EQ(plot_window_title(*s), "dataset: cows.zev / animal no: 3");
    EXPECT_EQ(plot_window_method_caption(*s), "");

    const auto data = circles_of_radius(c, 30);
    ASSERT_EQ(data.size(), 3u);
    for (const Op& op : data) EXPECT_EQ(op.colour, palette::dark_red);
    EXPECT_EQ(data[0].x1, x_of(12));
    EXPECT_NEAR(data[0].y1, y_of(200), 1e-9);
    EXPECT_NEAR(data[2].y1, y_of(2), 1e-9);

    // After TTSC there is no fitted line: the only points are those of the frame.
    for (const Op& p : c.ops_of(Kind::point)) EXPECT_LE(p.x1, 1000 + 750 * 10) << p.y1;
    // The frame sets 54 points: 11 for the time axis, 6 for the decades and 10 for the marks at 2
    // and 5 in five decades, each group twice. A fitted line would add more, so the exact sum
    // proves its absence and has to change with the frame.
    EXPECT_EQ(c.ops_of(Kind::point).size(), 11u + 6 + 10 + 6 + 10 + 11);

    const auto d = dotted(c);
    ASSERT_EQ(d.size(), 2u);
    EXPECT_EQ(d[1].x1, x_of(30));
    // In this plot the line starts at the MRL itself, y = 3180. The total plot starts it a decade
    // higher.
    EXPECT_NEAR(d[1].y1, y_of(1), 1e-9);
    EXPECT_EQ(d[1].y2, 5100);
    EXPECT_EQ(d[1].colour, palette::dark_red);

    const Op* t = text_op(c, "hours");
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(t->x1, 7500);
    EXPECT_EQ(t->y1, 4700);
    EXPECT_EQ(t->colour, Canvas::foreground);
}

// The line is not left out when there is no result: at time 0 it stands at x = 1000 and coincides
// with the y-axis, so two dotted lines are still recorded.
TEST(IndividualPlot, WithoutAWithdrawalTimeTheLineLiesOnTheYAxis) {
    auto s = three_animals();
    s->shell.plot_animal = 1;
    RecordingCanvas c = draw(*s, draw_individual_plot);
    const auto d = dotted(c);
    ASSERT_EQ(d.size(), 2u);
    EXPECT_EQ(d[1].x1, 1000);
}

// Four animals that all fit by SCLR; the fitted line of the chosen animal is drawn only after SCLR,
// and an animal the run excluded shows its data alone.
std::unique_ptr<Session> fitted_study() {
    auto s = DatasetBuilder()
                 .name("study.zev")
                 .loq(20)
                 .mrl(30)
                 .cv_method(0.1)
                 .times({12, 24, 36, 48, 60, 72})
                 .concs({560, 300, 150, 85, 45, 26})
                 .concs({900, 520, 260, 140, 70, 12})
                 .concs({410, 230, 120, 66, 36, 21})
                 .concs({700, 380, 200, 110, 58, 31})
                 .session();
    // The samples run to 72 hours and 900, so tmax 150 and an axis from 10^-1 to 10^4 hold all of
    // them. An hour is 50 twips wide here, and y_of needs 4 as its second argument.
    s->settings.tmax = 150;
    s->settings.scale_cmax = 4;
    return s;
}

TEST(IndividualPlot, FittedLineOnlyAfterSclrAndOnlyForAnIncludedAnimal) {
    auto s = fitted_study();
    ScriptedUi ui;
    ui.answer_defaults();
    sclr_command(*s, ui);
    ASSERT_EQ(s->shell.method_text, "SCLR");
    ASSERT_GT(s->sclr.sclr_slope(2), 0);
    s->shell.plot_animal = 2;

    RecordingCanvas with_fit = draw(*s, draw_individual_plot);
    const auto points = with_fit.ops_of(Kind::point);
    // The frame is drawn before the fitted line, so the first point after these belongs to the
    // line. The check that follows also keeps the index below within the list.
    const std::size_t frame_points = 11 + 6 + 10 + 6 + 10 + 11;
    ASSERT_GT(points.size(), frame_points + 10);
    // The line starts at the fitted concentration at time 0 and falls with the slope.
    const Op& first = points[frame_points];
    EXPECT_EQ(first.x1, 1000);
    EXPECT_NEAR(first.y1, y_of(s->sclr.sclr_c0(2), 4), 1e-6);
    EXPECT_EQ(first.colour, Canvas::foreground);

    // A slope of 0 marks the animal as excluded. Its line disappears, but its six data points
    // stay, unlike in the main plot, where an excluded animal loses its data as well.
    s->sclr.sclr_slope(2) = 0;
    RecordingCanvas excluded = draw(*s, draw_individual_plot);
    EXPECT_EQ(excluded.ops_of(Kind::point).size(), frame_points);
    EXPECT_EQ(circles_of_radius(excluded, 30).size(), 6u);

    // The slope is made positive again, so that the line can be missing only because of the method
    // text.
    s->sclr.sclr_slope(2) = 0.05;
    s->shell.method_text = "TTSC"; sync_result_from_texts(*s);
    RecordingCanvas after_ttsc = draw(*s, draw_individual_plot);
    EXPECT_EQ(after_ttsc.ops_of(Kind::point).size(), frame_points);
}

// The run and the drawing use separate Uis; otherwise the first text found could come from the
// run. Both progress and status must end empty, or the last time reached would stay on the screen.
TEST(TotalPlot, SclrCurvesWriteTheProgressTextsAndEmptyThem) {
    auto s = fitted_study();
    ScriptedUi run_ui;
    run_ui.answer_defaults();
    sclr_command(*s, run_ui);
    ASSERT_EQ(s->sclr.sclr_ok, 1);
    s->shell.plot_mode = 1;

    RecordingCanvas c;
    RecordingUi ui;
    draw_total_plot(*s, c, ui);
    EXPECT_EQ(plot_window_method_caption(*s), "SCLR-method");
    const auto progress = ui.progress_texts();
    ASSERT_GE(progress.size(), 2u);
    EXPECT_EQ(progress.front(), "replot0");
    EXPECT_EQ(progress.back(), "");
    EXPECT_EQ(ui.status_texts().front(), "plotting  0");
    EXPECT_EQ(ui.last_status(), "");
    // Every replicate of the four included animals at radius 30.
    EXPECT_EQ(circles_of_radius(c, 30).size(), 24u);
}

// A TTSC list of three entries and the withdrawal time 12.5 at the MRL of 1.
void set_ttsc_result(Session& s, const std::string& method) {
    s.shell.method_text = method; sync_result_from_texts(s);
    // The accessors count from 1 and element 0 of the arrays is padding. At concentration 1, the
    // MRL, the smoothed list has 12.5 and the raw list 12, so the start of the curve shows which
    // list was used.
    s.ttsc.n_test_conc = 3;
    const double conc[] = {0, 1, 10, 100};
    const double mono[] = {0, 12.5, 10, 6};
    const double raw[] = {0, 12, 11, 6};
    for (int k = 1; k <= 3; ++k) {
        s.ttsc.test_conc(k) = conc[k];
        s.ttsc.wt_mono(k) = mono[k];
        s.ttsc.wt_raw(k) = raw[k];
    }
    // The number and the text name the same time. Tests that overwrite wt_text afterwards leave
    // the number standing, to show that the text decides.
    s.settings.wt_result = 12.5;
    s.shell.wt_text = "12.5"; sync_result_from_texts(s);
}

// All result lists are filled in each case, so the method text alone selects the curve. TTSC
// starts at x_of(12.5) = 2875 and TSC at x_of(12) = 2800.
TEST(TotalPlot, MethodCurvesJoinTheListWithoutRingsExceptForScpm) {
    struct Case {
        const char* method;
        double first_time;  // of the point at concentration 1
        std::size_t rings;
        const char* caption;
    };
    const std::vector<Case> cases = {{"TTSC", 12.5, 0, "TTSC-method"}, {"TSC", 12, 0, "TSC-method"},
                                     {"SCPM", 12, 3, "SCPM-method"}};
    for (const Case& k : cases) {
        SCOPED_TRACE(k.method);
        auto s = three_animals();
        s->shell.plot_mode = 1;
        set_ttsc_result(*s, k.method);
        s->scpm.n_scpm_times = 3;
        for (int i = 1; i <= 3; ++i) {
            s->scpm.scpm_time(i) = 12.0 * i;
            // Limits are kept as natural logarithms. The powers fall from 10^2 to 10^0, so the
            // curve starts at 100, where y is 5100 - 4 * 960 = 1260.
            s->scpm.scpm_ln_tol(i) = std::log(std::pow(10.0, 3 - i));  // 100, 10, 1
        }
        RecordingCanvas c = draw(*s, draw_total_plot);
        EXPECT_EQ(plot_window_title(*s), "total plot / dataset: cows.zev");
        EXPECT_EQ(plot_window_method_caption(*s), k.caption);
        EXPECT_EQ(circles_of_radius(c, 30).size(), 9u);
        EXPECT_EQ(circles_of_radius(c, 20).size(), k.rings);
        EXPECT_EQ(c.ops_of(Kind::circle).size(), 9u + k.rings) << "no ring of another size on the curve";

        std::vector<Op> curve;
        // Separates the curve from the frame, which is also solid dark blue: the y-axis and its
        // ticks start at x = 1000 or left of it, the x-axis lies at 5100, and the time ticks are
        // vertical. Three points then leave two segments.
        for (const Op& l : c.ops_of(Kind::line))
            if (l.colour == palette::dark_blue && l.style == Canvas::LineStyle::solid && l.x1 > 1000 && l.y1 < 5100 &&
                l.y2 < 5100 && l.x1 != l.x2)
                curve.push_back(l);
        ASSERT_EQ(curve.size(), 2u);
        if (std::string(k.method) != "SCPM") {
            EXPECT_EQ(curve[0].x1, x_of(k.first_time));
            EXPECT_NEAR(curve[0].y1, y_of(1), 1e-9);
            EXPECT_NEAR(curve[1].y2, y_of(100), 1e-9);
        } else {
            EXPECT_EQ(curve[0].x1, x_of(12));
            EXPECT_NEAR(curve[0].y1, y_of(100), 1e-9);
        }
    }
}

// Ten times the MRL of 1 lies at y = 2220, where the line begins and its label is placed. The
// label repeats wt_text behind a fixed prefix, so it shows the text as the user sees it.
TEST(TotalPlot, WithdrawalTimeLineFromADecadeAboveTheMrlWithItsValue) {
    auto s = three_animals();
    s->shell.plot_mode = 1;
    set_ttsc_result(*s, "TTSC");
    RecordingCanvas c = draw(*s, draw_total_plot);
    const auto d = dotted(c);
    ASSERT_EQ(d.size(), 2u);
    EXPECT_EQ(d[1].x1, x_of(12.5));
    EXPECT_NEAR(d[1].y1, y_of(10), 1e-9);
    EXPECT_EQ(d[1].y2, 5100);
    EXPECT_EQ(d[1].colour, palette::dark_red);
    const Op* label = text_op(c, " WT= 12.5");
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->x1, x_of(12.5));
    EXPECT_NEAR(label->y1, y_of(10), 1e-9);
    const Op* p = placing_point(c, label);
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(p->colour, palette::light_grey);
}

// wt_result stays at 12.5 in each case, so a plot that looked only at the number would draw the
// line and fail here.
TEST(TotalPlot, NoWithdrawalTimeLineForTextsThatNameNone) {
    for (const char* wt : {"", "n.a.", " > TMAX", "WT infinit"}) {
        SCOPED_TRACE(wt);
        auto s = three_animals();
        s->shell.plot_mode = 1;
        set_ttsc_result(*s, "TTSC");
        s->shell.wt_text = wt; sync_result_from_texts(*s);
        RecordingCanvas c = draw(*s, draw_total_plot);
        EXPECT_EQ(dotted(c).size(), 1u);  // the MRL only
        const auto texts = c.texts();
        EXPECT_TRUE(std::none_of(texts.begin(), texts.end(),
                                 [](const std::string& t) { return t.rfind(" WT= ", 0) == 0; }));
    }
}

// A zero has no logarithm and cannot be placed. One of the nine values is set to 0, and the other
// eight must still be drawn.
TEST(TotalPlot, AReplicateAtZeroIsLeftOutAndTheRestDrawn) {
    auto s = three_animals();
    s->dataset.sample_conc(2, 3, 1) = 0;
    s->shell.plot_mode = 1;
    s->shell.wt_text = six_blanks; sync_result_from_texts(*s);
    RecordingCanvas c = draw(*s, draw_total_plot);
    EXPECT_EQ(circles_of_radius(c, 30).size(), 8u);
}

// There is no way to erase on the canvas, so the old text is printed again in white at the same
// place. The white text has to come first, or it would damage the new one.
TEST(PlotTexts, EditingWipesTheOldTextInWhiteAndPrintsTheNewInBlack) {
    struct Case {
        PlotText which;
        const char* prompt;
        double x, y;
    };
    const std::vector<Case> cases = {{PlotText::x_axis, "enter text x-axis", 7500, 4700},
                                     {PlotText::y_axis, "enter text y-axis", 1100, 400},
                                     {PlotText::centre, "enter text centre", 5500, 1400}};
    for (const Case& k : cases) {
        SCOPED_TRACE(k.prompt);
        auto s = three_animals();
        plot_text(s->shell, k.which) = "old";
        ScriptedUi ui;
        ui.answer("new");
        RecordingCanvas c;
        edit_plot_text(*s, c, ui, k.which);
        EXPECT_EQ(plot_text(s->shell, k.which), "new");
        ASSERT_EQ(ui.events().size(), 1u);
        EXPECT_EQ(ui.events()[0].text, k.prompt);
        const auto texts = c.ops_of(Kind::text);
        ASSERT_EQ(texts.size(), 2u);
        EXPECT_EQ(texts[0].text, "old");
        EXPECT_EQ(texts[0].colour, palette::white);
        EXPECT_EQ(texts[1].text, "new");
        EXPECT_EQ(texts[1].colour, palette::black);
        for (const Op& t : texts) {
            EXPECT_EQ(t.x1, k.x);
            EXPECT_EQ(t.y1, k.y);
        }
    }
}

TEST(PlotTexts, TheCurrentTextIsTheDefaultAnswer) {
    auto s = three_animals();
    s->shell.text_centre = "day 3";
    // Accepting the box unchanged still runs the whole sequence, so the same text is recorded
    // twice, once to wipe it and once to print it.
    RecordingUi ui;  // answers with the default text
    RecordingCanvas c;
    edit_plot_text(*s, c, ui, PlotText::centre);
    EXPECT_EQ(s->shell.text_centre, "day 3");
    EXPECT_EQ(c.texts(), (std::vector<std::string>{"day 3", "day 3"}));
}

// Cancelling counts as an empty text, not as keeping the old one: the stored text is cleared, so
// later drawings leave it out too.
TEST(PlotTexts, CancelErasesTheOldTextAndPrintsNothingThenOrLater) {
    auto s = three_animals();
    s->shell.text_x_axis = "old";
    ScriptedUi ui;
    ui.cancel();
    RecordingCanvas c;
    edit_plot_text(*s, c, ui, PlotText::x_axis);
    EXPECT_EQ(s->shell.text_x_axis, "");
    EXPECT_EQ(c.texts(), std::vector<std::string>{"old"});

    // The individual plot needs a chosen animal before it can be drawn.
    s->shell.plot_animal = 1;
    RecordingCanvas later = draw(*s, draw_individual_plot);
    EXPECT_EQ(text_op(later, "old"), nullptr);
}

// A white text removes the earlier text with the same letters at the same position and then
// disappears itself. Six operations go in: the wiped text and both white ones drop out, and the
// line, the equal text at (100, 100) and the new text stay in their order.
TEST(PlotTexts, ThePictureWithoutWipedTextsKeepsEverythingElse) {
    RecordingCanvas c;
    c.set_colour(palette::dark_blue);
    c.line(7000, 4750, 9000, 4750);  // under the text
    c.set_colour(Canvas::foreground);
    c.move_to(100, 100);
    c.text("old");  // the same letters elsewhere stay
    c.move_to(7500, 4700);
    c.text("old");
    c.set_colour(palette::white);
    c.move_to(7500, 4700);
    c.text("old");
    c.move_to(5500, 1400);
    c.text("never printed");  // a wipe of nothing
    c.set_colour(palette::black);
    c.move_to(7500, 4700);
    c.text("new");

    const RecordingCanvas kept = without_wiped_texts(c);
    ASSERT_EQ(kept.ops().size(), 3u);
    EXPECT_EQ(kept.ops()[0].kind, Kind::line);
    EXPECT_EQ(kept.ops()[0].colour, palette::dark_blue);
    EXPECT_EQ(kept.ops()[1].text, "old");
    EXPECT_EQ(kept.ops()[1].x1, 100);
    EXPECT_EQ(kept.ops()[2].text, "new");
    EXPECT_EQ(kept.ops()[2].x1, 7500);
    EXPECT_EQ(kept.ops()[2].y1, 4700);
    EXPECT_EQ(kept.ops()[2].colour, palette::black);
}

// The four parts share one session, so each starts from the tmax that the one before left: 50,
// then 10, then 12.5. A refused answer brings the prompt back until a usable number or a cancel
// comes.
TEST(PlotScales, TmaxBelowTenIsRefusedAndAskedAgain) {
    auto s = three_animals();
    ScriptedUi ui;
    ui.answer("5").cancel();
    EXPECT_FALSE(plot_set_tmax(*s, ui));
    EXPECT_EQ(s->settings.tmax, 50);
    EXPECT_EQ(ui.message_texts(), std::vector<std::string>{"Tmax minimal 10!!!"});
    EXPECT_EQ(ui.prompts(), (std::vector<std::string>{"enter Tmax", "enter Tmax"}));

    ScriptedUi again;
    // An answer without a number is treated like a value below ten, while 1e999 overflows and gets
    // its own message. The 10 shows that the limit itself is allowed.
    again.answer("abc").answer("1e999").answer("10");
    EXPECT_TRUE(plot_set_tmax(*s, again));
    EXPECT_EQ(s->settings.tmax, 10);
    EXPECT_EQ(again.message_texts(), (std::vector<std::string>{"Tmax minimal 10!!!", "invalid number!!!"}));

    ScriptedUi point;
    // The number at the start is used and the letter after it ignored.
    point.answer("12.5h");
    EXPECT_TRUE(plot_set_tmax(*s, point));
    EXPECT_EQ(s->settings.tmax, 12.5);

    RecordingUi defaults;  // answers with the default text, the current tmax
    EXPECT_TRUE(plot_set_tmax(*s, defaults));
    EXPECT_EQ(defaults.events()[0].answer, "12.5");
}

// Unlike tmax, this box is not shown again after a refusal, so each case has one prompt. The
// integer part is taken before the check, so 0.9 becomes 0 and is refused. Text without a number
// changes nothing and gives no message.
TEST(PlotScales, LogCmaxTakesTheIntegerPartOfAPositiveNumberOnly) {
    struct Case {
        const char* answer;
        bool changed;
        double scale_cmax;
        const char* message;
    };
    // The top of the axis is 10 to this power and must fit a double: 308 does, as the largest
    // double is about 1.8E+308, while 1e300 does not. Overflow is checked before the sign, so
    // -1e999 is an invalid number rather than one that is too small.
    const std::vector<Case> cases = {
        {"2.7", true, 2, nullptr},   {"7", true, 7, nullptr},
        {"0", false, 3, "log Cmax must be >0!!!"}, {"-1", false, 3, "log Cmax must be >0!!!"},
        {"0.9", false, 3, "log Cmax must be >0!!!"}, {"abc", false, 3, nullptr},
        {"", false, 3, nullptr},     {"1e999", false, 3, "invalid number!!!"},
        {"-1e999", false, 3, "invalid number!!!"}, {"1e300", false, 3, "invalid number!!!"},
        {"308", true, 308, nullptr},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.answer);
        auto s = three_animals();
        ScriptedUi ui;
        ui.answer(k.answer);
        EXPECT_EQ(plot_set_scale_cmax(*s, ui), k.changed);
        EXPECT_EQ(s->settings.scale_cmax, k.scale_cmax);
        EXPECT_EQ(ui.prompts(), std::vector<std::string>{"enter log Cmax"});
        if (k.message)
            EXPECT_EQ(ui.message_texts(), std::vector<std::string>{k.message});
        else
            EXPECT_TRUE(ui.message_texts().empty());
    }
}

// A decimal comma is accepted, so "2,0" means 2. Numbers with a fraction and texts without a
// number get the message about whole numbers, and whole numbers outside 1 to 3 the one about the
// range. An empty answer ends the command silently.
TEST(PlotOpening, IndividualPlotsAskForAnExistingWholeAnimalNumber) {
    const std::string range = "animalnumber does not exist (allowed range: 1-NTOT)!!!";
    const std::string whole = "animalnumber must be a whole number!!!";
    struct Case {
        const char* answer;
        bool shown;
        int animal;
        std::string message;
    };
    const std::vector<Case> cases = {
        {"3", true, 3, ""},    {"2,0", true, 2, ""}, {"1", true, 1, ""},  {"", false, 7, ""},
        {"0", false, 7, range}, {"4", false, 7, range}, {"2.5", false, 7, whole}, {"abc", false, 7, whole},
        {"1e999", false, 7, "invalid number!!!"}, {"-1", false, 7, range}, {"11", false, 7, range},
        {"3.0001", false, 7, whole},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.answer);
        auto s = three_animals();
        // 7 is no animal of this dataset, so a refused answer that changed the field anyway would
        // be noticed.
        s->shell.plot_animal = 7;
        ScriptedUi ui;
        ui.answer(k.answer);
        EXPECT_EQ(choose_plot_animal(*s, ui), k.shown);
        EXPECT_EQ(s->shell.plot_animal, k.animal);
        // One event is the prompt and a second one the message. A refusal ends the command without
        // asking again.
        ASSERT_EQ(ui.events().size(), k.message.empty() ? 1u : 2u);
        EXPECT_EQ(ui.events()[0].text, "enter Animal number");
        if (!k.message.empty()) {
            EXPECT_EQ(ui.events()[1].text, k.message);
            EXPECT_EQ(ui.events()[1].title, "program-message");
        }
    }

    // The box has no default text, so answering it unchanged ends the command.
    auto s = three_animals();
    RecordingUi defaults;
    EXPECT_FALSE(choose_plot_animal(*s, defaults));
    EXPECT_EQ(defaults.events().size(), 1u);
    EXPECT_EQ(defaults.events()[0].answer, "");

    // No answer is scripted here, because without a dataset the command must refuse before it
    // opens the box.
    Session empty;
    ScriptedUi ui;
    EXPECT_FALSE(choose_plot_animal(empty, ui));
    EXPECT_EQ(ui.message_texts(), std::vector<std::string>{"select a data file!!!"});
}

// Six blanks and "n.a." are enough to open the plot; just the empty text counts as no result. The
// last case has a result text but no data, so its message must be the one about the data file.
TEST(PlotOpening, TotalPlotNeedsDataAndAResultText) {
    struct Case {
        const char* name;
        bool with_data;
        std::string wt_text;
        bool shown;
        const char* message;
    };
    const std::vector<Case> cases = {
        {"fresh load", true, six_blanks, true, nullptr},
        {"after a run", true, "12.5", true, nullptr},
        {"n.a.", true, "n.a.", true, nullptr},
        {"after the main window opened", true, "", false, "(re-)analyse the data file with single method!!!"},
        {"no dataset", false, "12.5", false, "select a data file!!!"},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        auto s = k.with_data ? three_animals() : std::make_unique<Session>();
        s->shell.wt_text = k.wt_text; sync_result_from_texts(*s);
        ScriptedUi ui;
        EXPECT_EQ(choose_total_plot(*s, ui), k.shown);
        // plot_mode is 1 for the total plot and must be -1 when the command refuses, because the
        // drawing chooses between the two plots by this field.
        EXPECT_EQ(s->shell.plot_mode, k.shown ? 1 : -1);
        if (k.message)
            EXPECT_EQ(ui.message_texts(), std::vector<std::string>{k.message});
        else
            EXPECT_TRUE(ui.message_texts().empty());
    }
}

// One session takes all texts in turn, so each must be synchronised before the question is asked.
// TTSC comes last, after the texts that must be refused.
TEST(PlotOpening, PlotAnalysisOnlyAfterTtsc) {
    Session s;
    for (const char* m : {"TSC", "SCPM", "SCLR", "", "          "}) {
        s.shell.method_text = m; sync_result_from_texts(s);
        EXPECT_FALSE(plot_analysis_offered(s)) << m;
    }
    s.shell.method_text = "TTSC"; sync_result_from_texts(s);
    EXPECT_TRUE(plot_analysis_offered(s));
}

TEST(PlotWindowCaptions, DrawTheBoxTextsInBold) {
    auto s = three_animals();
    s->shell.plot_mode = 1;
    s->shell.method_text = "TTSC"; sync_result_from_texts(*s);
    RecordingCanvas c;
    draw_plot_window_captions(*s, c);
    const auto texts = c.ops_of(Kind::text);
    // This canvas does not measure texts, so each caption stays in one piece and the count is
    // exactly two. The title comes first and the method below it, both without an earlier call to
    // draw the plot.
    ASSERT_EQ(texts.size(), 2u);
    EXPECT_EQ(texts[0].text, "total plot / dataset: cows.zev");
    EXPECT_EQ(texts[1].text, "TTSC-method");
    EXPECT_TRUE(texts[0].font_bold);
    EXPECT_GE(texts[0].x1, 5550);
    EXPECT_GT(texts[1].y1, texts[0].y1);
}

}  // namespace
}  // namespace clearance
