/*
 * Drawing goes in two stages: distribution_table groups the animals by their safe time, and the
 * plot then draws one bar for each group. The tests check the table by itself and the drawing
 * through a canvas that records its operations. Most sessions get their safe times written in
 * directly, so no method has to run first. Separate tests cover the check that decides whether the
 * plot may be shown, the heading, and the times left by a real TSC run.
 */
#include "views/distribution_plot.h"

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

namespace clearance {
namespace {

using testing::DatasetBuilder;
using testing::ScriptedUi;
using Kind = RecordingCanvas::Kind;
using Op = RecordingCanvas::Op;

// A dataset of as many animals as times given, with those safe times at the MRL.
std::unique_ptr<Session> with_safe_times(const std::vector<double>& times) {
    DatasetBuilder b;
    b.name("herd.zev").times({12, 24});
    // Every animal gets the same two concentrations, one for each sampling time, as only the
    // number of animals matters here.
    for (std::size_t i = 0; i < times.size(); ++i) b.concs({100, 1});
    auto s = b.session();
    // The times are written after the session is built, into a list that counts animals from 1.
    for (std::size_t i = 0; i < times.size(); ++i) s->ttsc.safe_time_at_mrl(static_cast<int>(i) + 1) = times[i];
    return s;
}

RecordingCanvas draw(const Session& s) {
    RecordingCanvas c;
    draw_distribution_plot(distribution_table(s), c);
    return c;
}

// Gives the first text that matches in full, or null when there is none.
const Op* text_op(const RecordingCanvas& c, const std::string& text) {
    for (const Op& op : c.ops())
        if (op.kind == Kind::text && op.text == text) return &op;
    return nullptr;
}

// Ticks are told from other lines by their lower end at 5237.5, which is 37.5 below the axis at
// 5200.
std::vector<Op> ticks_at(const RecordingCanvas& c, double y) {
    std::vector<Op> out;
    for (const Op& l : c.ops_of(Kind::line))
        if (l.y1 == y && l.y2 == 5237.5) out.push_back(l);
    return out;
}

TEST(DistributionTable, GroupsEqualTimesAtTheirFirstAnimal) {
    auto s = with_safe_times({36, 24, 36, 48, 24, 36});
    const DistributionTable t = distribution_table(*s);
    EXPECT_EQ(t.ntot, 6);
    EXPECT_EQ(t.top_time, 48);
    EXPECT_EQ(t.total, 6);
    EXPECT_EQ(t.max_count, 3);
    // Slot 0 is skipped because animals count from 1. The time 36 is first seen at animal 1 and
    // collects three animals there, 24 collects two at animal 2, and 48 one at animal 4. Animals
    // that repeat an earlier time keep a count of 0.
    const std::vector<int> counts(t.count.begin() + 1, t.count.begin() + 7);
    EXPECT_EQ(counts, (std::vector<int>{3, 2, 0, 1, 0, 0}));
    // Only slots with a count above 0 are looked at for their time.
    EXPECT_EQ(t.value[1], 36);
    EXPECT_EQ(t.value[2], 24);
    EXPECT_EQ(t.value[4], 48);
}

TEST(DistributionTable, TimesCompareExactly) {
    // A difference of 0.0001 is enough for a bar of its own; nothing is rounded before grouping.
    auto s = with_safe_times({24, 24.0001});
    const DistributionTable t = distribution_table(*s);
    EXPECT_EQ(t.count[1], 1);
    EXPECT_EQ(t.count[2], 1);
    EXPECT_EQ(draw(*s).ops_of(Kind::box).size(), 2u);
}

TEST(DistributionPlot, ThreeBarsForSixAnimals) {
    auto s = with_safe_times({24, 24, 36, 36, 36, 48});
    RecordingCanvas c = draw(*s);

    // Expected centre, top and count text of a bar. The time 24 lies at 1000 + 24 * 3750 / 72 =
    // 2250. Each animal adds 750 in height, so three reach from 5200 up to 2950, half of the axis
    // that ends at 700.
    struct Bar {
        double x;
        double top;
        const char* count;
    };
    // xr = 72: 3750 / 72 twips a time unit; the tallest bar reaches half the axis height.
    const std::vector<Bar> bars = {{2250, 5200 - 2 * 750, " 2"}, {2875, 2950, " 3"}, {3500, 5200 - 750, " 1"}};
    const auto boxes = c.ops_of(Kind::box);
    // The sizes have to agree before the loop reads both lists by the same index.
    ASSERT_EQ(boxes.size(), bars.size());
    for (std::size_t i = 0; i < bars.size(); ++i) {
        SCOPED_TRACE(i);
        // Bars are 100 wide, centred on their time.
        EXPECT_DOUBLE_EQ(boxes[i].x1, bars[i].x - 50);
        EXPECT_DOUBLE_EQ(boxes[i].x2, bars[i].x + 50);
        EXPECT_DOUBLE_EQ(boxes[i].y1, bars[i].top);
        EXPECT_EQ(boxes[i].y2, 5200);
        EXPECT_EQ(boxes[i].colour, palette::dark_red);
        EXPECT_FALSE(boxes[i].filled);
    }
    // Each count is printed at the top left of its bar's centre line, just before the bar.
    const auto& ops = c.ops();
    // Starts at the second operation because each box is compared with the one before it.
    for (std::size_t i = 1; i < ops.size(); ++i) {
        if (ops[i].kind != Kind::box) continue;
        ASSERT_EQ(ops[i - 1].kind, Kind::text);
        EXPECT_DOUBLE_EQ(ops[i - 1].x1, ops[i].x1 + 50);
        EXPECT_DOUBLE_EQ(ops[i - 1].y1, ops[i].y1);
    }
    // The time labels here are multiples of 10, so these three texts can only be bar counts. They
    // appear in the order of the bars.
    std::vector<std::string> counts;
    for (const Op& op : c.ops_of(Kind::text))
        if (op.text == " 1" || op.text == " 2" || op.text == " 3") counts.push_back(op.text);
    EXPECT_EQ(counts, (std::vector<std::string>{" 2", " 3", " 1"}));

    // Ticks every 5 time units up to 70, labels every 10 at 875 + j * 3750 / 72.
    const auto ticks = ticks_at(c, 5200);
    // The range is 1.5 times the longest time, 48 * 1.5 = 72, and the last multiple of 5 within it
    // is 70. With the tick at 0 that makes 15.
    ASSERT_EQ(ticks.size(), 15u);
    EXPECT_DOUBLE_EQ(ticks[1].x1, 1000 + 5 * 3750.0 / 72);
    EXPECT_EQ(ticks[0].colour, palette::dark_blue);
    for (int j = 0; j <= 70; j += 10) {
        const Op* label = text_op(c, " " + std::to_string(j));
        ASSERT_NE(label, nullptr) << j;
        // A label starts 125 to the left of its tick.
        EXPECT_DOUBLE_EQ(label->x1, 875 + j * 3750.0 / 72);
        EXPECT_EQ(label->y1, 5275);
    }
    // The tick at 5 exists but has no label.
    EXPECT_EQ(text_op(c, " 5"), nullptr);

    // Six count ticks for the largest count of 3, one per animal, 750 twips apart.
    int count_ticks = 0;
    for (const Op& l : c.ops_of(Kind::line))
        if (l.x1 == 925 && l.x2 == 1000 && l.y1 == l.y2 && l.y1 != 5200) ++count_ticks;
    EXPECT_EQ(count_ticks, 6);  // i = 0..5; i = 6 lies on the x-axis with the short line there

    const Op* x_title = text_op(c, "Time to safe Concentration");
    ASSERT_NE(x_title, nullptr);
    EXPECT_EQ(x_title->x1, 3500);
    EXPECT_EQ(x_title->y1, 5500);
    const Op* y_title = text_op(c, "Number of Animals");
    ASSERT_NE(y_title, nullptr);
    EXPECT_EQ(y_title->x1, 1100);
    EXPECT_EQ(y_title->y1, 700);

    const auto lines = c.ops_of(Kind::line);
    // The axes have to be the first two lines drawn, the vertical one before the horizontal one.
    ASSERT_GE(lines.size(), 2u);
    EXPECT_EQ(lines[0].x1, 1000);
    EXPECT_EQ(lines[0].y1, 700);
    EXPECT_EQ(lines[0].y2, 5200);
    EXPECT_EQ(lines[1].x2, 4750);
}

TEST(DistributionPlot, ShortRangesTickEveryUnitAndLabelEverySecond) {
    // The longest time of 10 gives a range of 15, short enough for one tick per unit, counting
    // both ends.
    auto s = with_safe_times({10, 8, 10});
    RecordingCanvas c = draw(*s);
    // xr = 15: ticks 0..15, labels 0, 2, .. 14.
    EXPECT_EQ(ticks_at(c, 5200).size(), 16u);
    for (int j = 0; j <= 14; j += 2) EXPECT_NE(text_op(c, " " + std::to_string(j)), nullptr) << j;
    // Odd units have a tick only.
    EXPECT_EQ(text_op(c, " 3"), nullptr);
    EXPECT_EQ(text_op(c, " 16"), nullptr);
}

TEST(DistributionPlot, AnAbsurdRangeStillGivesTicksThatCanBeToldApart) {
    // One tick for every 5 units would mean 400001 lines up to the longest time alone. The step
    // has to grow with the range, so that at most 1000 gaps and the tick at 0 remain.
    auto s = with_safe_times({2e6, 1e6});
    RecordingCanvas c = draw(*s);
    const auto ticks = ticks_at(c, 5200);
    EXPECT_GT(ticks.size(), 100u);
    EXPECT_LE(ticks.size(), 1001u);
}

TEST(DistributionCommand, RefusesWhenAnAnimalHasNoTimeOrNoTimeIsPositive) {
    // The wording is compared in full, so a changed message in the program needs the same change
    // here.
    const std::string not_applicable =
        "method TTSC or TSC is not applicable or was not applied to the currently opened dataset";
    const std::string no_data =
        "no Data to plot....... Please select Datafile or analyse the currently opened File using (T)TSC- or "
        "Total-method";
    struct Case {
        const char* name;
        std::vector<double> times;
        int extra_animals;  // animals loaded after the run, without times
        // Empty when the plot is allowed. The loop takes both the expected return value and the
        // expected number of messages from this.
        std::string message;
    };
    const std::vector<Case> cases = {
        {"all animals have a time", {24, 36, 36}, 0, ""},
        {"one animal without a time", {24, 0, 36}, 0, not_applicable},
        {"more animals than the run had", {24, 36}, 1, not_applicable},
        {"no animals", {}, 0, no_data},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        std::vector<double> times = k.times;
        // A time of 0 stands for an animal without a result, so added animals look as if they were
        // never part of the run.
        for (int i = 0; i < k.extra_animals; ++i) times.push_back(0);
        // Without animals a bare session is used, with no dataset built at all.
        auto s = times.empty() ? std::make_unique<Session>() : with_safe_times(times);
        ScriptedUi ui;
        EXPECT_EQ(check_distribution_plot(*s, ui), k.message.empty());
        if (k.message.empty()) {
            EXPECT_TRUE(ui.messages().empty());
        } else {
            ASSERT_EQ(ui.messages().size(), 1u);
            EXPECT_EQ(ui.messages()[0].text, k.message);
            EXPECT_EQ(ui.messages()[0].title, "Clearance");
        }
    }
}

TEST(DistributionCommand, TimesOfARealTscRun) {
    // With an MRL of 10 the first animal falls below it at 36 (8), the second at 24 (9) and the
    // third at 48 (5). Three different times give three bars, and the longest is 48.
    auto s = DatasetBuilder()
                 .name("tsc.zev")
                 .loq(1)
                 .mrl(10)
                 .times({12, 24, 36, 48})
                 .concs({300, 100, 8, 2})
                 .concs({200, 9, 5, 2})
                 .concs({500, 200, 50, 5})
                 .session();
    ScriptedUi ui;
    ui.answer_defaults();
    tsc_command(*s, ui);
    // Without this, a command that stopped early would only show up as a confusing failure further
    // down.
    ASSERT_EQ(s->shell.method_text, "TSC");
    ScriptedUi check;
    ASSERT_TRUE(check_distribution_plot(*s, check));
    const DistributionTable t = distribution_table(*s);
    EXPECT_EQ(t.top_time, 48);
    EXPECT_EQ(draw(*s).ops_of(Kind::box).size(), 3u);
}

TEST(DistributionCaptions, HeadingAndDatasetName) {
    auto s = with_safe_times({24});
    RecordingCanvas c;
    draw_distribution_captions(*s, c);
    // The full list of texts is compared, so heading and dataset name have to be drawn as one text
    // with nothing beside it.
    EXPECT_EQ(c.texts(), std::vector<std::string>{"Distribution of Times to safe Concentration of: herd.zev"});
    EXPECT_EQ(c.ops()[0].x1, 120);
    EXPECT_EQ(c.ops()[0].y1, 120);
    EXPECT_TRUE(c.ops()[0].font_bold);
}

}  // namespace
}  // namespace clearance
