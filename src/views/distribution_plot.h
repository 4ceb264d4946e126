#pragma once

#include <array>
#include <string>

#include "model/dataset_limits.h"
#include "model/session.h"
#include "model/ui.h"
#include "views/canvas.h"

namespace clearance {

// Drawing area of the window "Distribution of Times to safe Concenteration", in twips.
inline constexpr double distribution_window_width = 5910;
inline constexpr double distribution_window_height = 5820;
// Width of a saved picture of the chart: room for the x-axis title, which starts at 3500, in the
// wider sans-serif faces as well.
inline constexpr double distribution_picture_width = 6600;

// The animals' times to safe concentration at the MRL grouped by value: the first animal of each
// group of equal times (compared exactly) carries the group's time and size. Slots are animals 1..ntot.
struct DistributionTable {
    static constexpr int slot_count = DatasetLimits::max_animals + 1;
    int ntot = 0;
    std::array<int, slot_count> count{};     // animals in the group that starts at this slot; 0 elsewhere
    std::array<double, slot_count> value{};  // the time of the group that starts at this slot
    double top_time = 0;  // the largest time; 0 when none is positive
    int total = 0;        // the sum of the counts: the animals that have a time
    int max_count = 0;
};

DistributionTable distribution_table(const Session& s);

// Show > "Plot of distribution (T)TSC": builds the table and says why there is nothing to plot when
// some animal has no time or no time is positive. True when the window is to be opened.
bool check_distribution_plot(const Session& s, Ui& ui);

// The bar chart: axes, ticks, time labels, one bar per group with its count, the axis titles.
// Never clears the canvas. A table without a positive time draws nothing.
void draw_distribution_plot(const DistributionTable& table, Canvas& canvas);
// The window's heading label followed by the dataset name, on one line so that no face can make them
// overlap, for pictures made without the window.
void draw_distribution_captions(const Session& s, Canvas& canvas);

inline const std::string distribution_heading = "Distribution of Times to safe Concentration of:";

}  // namespace clearance
