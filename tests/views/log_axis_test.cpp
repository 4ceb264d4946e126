// Where the results plots put a concentration on their base-10 log axis: the MRL line and the data,
// also below the lowest decade, where nothing is clipped and a value falls below the x-axis.

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "model/recording_ui.h"
#include "support/dataset_builder.h"
#include "views/main_plot.h"
#include "views/plot_window_plot.h"
#include "views/recording_canvas.h"

namespace clearance {
namespace {

using testing::DatasetBuilder;
using Kind = RecordingCanvas::Kind;
using Op = RecordingCanvas::Op;

// The two plots' frames: x-axis height and the height of a decade, in twips.
struct Frame {
    const char* name;
    double bottom;
    double decade;
    double data_radius;
    void (*draw)(Session&, Canvas&, Ui&);
};

void main_plot(Session& s, Canvas& c, Ui& ui) { draw_main_plot(s, c, ui); }

const Frame frames[] = {
    {"main plot", 3230, 576, 10, main_plot},
    {"total plot", 5100, 960, 30, draw_total_plot},
    {"individual plot", 5100, 960, 30, draw_individual_plot},
};

RecordingCanvas drawn(Session& s, const Frame& f) {
    RecordingCanvas c;
    RecordingUi ui;
    s.shell.plot_mode = f.draw == draw_total_plot ? 1 : -1;
    s.shell.plot_animal = 1;
    f.draw(s, c, ui);
    return c;
}

std::vector<Op> dotted_horizontals(const RecordingCanvas& c) {
    std::vector<Op> out;
    for (const Op& l : c.ops_of(Kind::line))
        if (l.style == Canvas::LineStyle::dotted && l.y1 == l.y2) out.push_back(l);
    return out;
}

// MRLs whose base-10 and natural logarithms lie decades apart, so a line at the wrong logarithm
// cannot pass.
TEST(LogAxis, TheMrlLineLiesAtItsBase10LogarithmOnEveryPlot) {
    struct Case {
        double mrl;
        double scale_cmax;
    };
    const Case cases[] = {{0.5, 3}, {40, 3}, {0.001, 1}, {1e6, 7}, {250, 4}, {0.02, 0}};
    for (const Frame& f : frames) {
        for (const Case& k : cases) {
            auto s = DatasetBuilder().mrl(k.mrl).loq(k.mrl / 10).animal({{10, {k.mrl * 3}}, {20, {k.mrl}}}).session();
            s->settings.tmax = 50;
            s->settings.scale_cmax = k.scale_cmax;
            const RecordingCanvas c = drawn(*s, f);
            const auto lines = dotted_horizontals(c);
            ASSERT_EQ(lines.size(), 1u) << f.name << " mrl " << k.mrl;
            const double expected = f.bottom - (std::log10(k.mrl) - (k.scale_cmax - 5)) * f.decade;
            EXPECT_NEAR(lines[0].y1, expected, 1e-9) << f.name << " mrl " << k.mrl;
        }
    }
}

TEST(LogAxis, ValuesBelowTheLowestDecadeAreDrawnBelowTheXAxis) {
    // The axis spans 1E-02 .. 1E+03; the animal's last two values lie one and three decades below it.
    for (const Frame& f : frames) {
        auto s = DatasetBuilder().mrl(0.5).loq(1e-6).animal({{10, {5}}, {20, {0.001}}, {30, {1e-5}}}).session();
        s->settings.tmax = 50;
        s->settings.scale_cmax = 3;
        const RecordingCanvas c = drawn(*s, f);
        std::vector<double> ys;
        for (const Op& o : c.ops_of(Kind::circle))
            if (o.radius == f.data_radius && o.colour == palette::dark_red) ys.push_back(o.y1);
        ASSERT_EQ(ys.size(), 3u) << f.name << ": every value is drawn";
        EXPECT_NEAR(ys[0], f.bottom - (std::log10(5.0) + 2) * f.decade, 1e-9) << f.name;
        EXPECT_NEAR(ys[1], f.bottom + f.decade, 1e-9) << f.name << ": one decade below the x-axis";
        EXPECT_NEAR(ys[2], f.bottom + 3 * f.decade, 1e-9) << f.name << ": three decades below the x-axis";
    }
}

}  // namespace
}  // namespace clearance
