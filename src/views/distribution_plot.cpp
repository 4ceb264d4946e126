#include "views/distribution_plot.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "views/plot_frame.h"

namespace clearance {
namespace {

constexpr double axis_left = 1000;
constexpr double axis_top = 700;
constexpr double axis_bottom = 5200;
constexpr double axis_length = 3750;  // 4750 - 1000
constexpr double axis_height = 4500;  // 5200 - 700
constexpr double bar_half_width = 50;

// Beyond this many ticks the axis would be a solid bar of ink (and take minutes to draw); the
// steps then grow tenfold until the ticks can be told apart again.
constexpr double max_ticks = 1000;

}  // namespace

DistributionTable distribution_table(const Session& s) {
    DistributionTable t;
    t.ntot = plotted_animals(s.dataset);
    std::array<double, DistributionTable::slot_count> work{};
    for (int a = 1; a <= t.ntot; ++a) {
        work[a] = s.ttsc.safe_time_at_mrl(a);
        t.top_time = std::max(t.top_time, work[a]);
    }
    for (int a = 1; a <= t.ntot; ++a) {
        if (!(work[a] > 0)) continue;
        t.count[a] = 1;
        t.value[a] = work[a];
        for (int i = a + 1; i <= t.ntot; ++i) {
            if (work[i] == work[a]) {
                ++t.count[a];
                work[i] = 0;
            }
        }
        t.total += t.count[a];
        t.max_count = std::max(t.max_count, t.count[a]);
    }
    return t;
}

bool check_distribution_plot(const Session& s, Ui& ui) {
    const DistributionTable t = distribution_table(s);
    if (t.total < t.ntot) {
        ui.message("method TTSC or TSC is not applicable or was not applied to the currently opened dataset",
                   application_title, MessageIcon::none);
        return false;
    }
    if (t.top_time == 0) {
        ui.message(
            "no Data to plot....... Please select Datafile or analyse the currently opened File using (T)TSC- or "
            "Total-method",
            application_title, MessageIcon::none);
        return false;
    }
    return true;
}

void draw_distribution_plot(const DistributionTable& t, Canvas& c) {
    if (!(t.top_time > 0) || !std::isfinite(t.top_time) || t.max_count < 1) return;
    const double xr = 1.5 * t.top_time;
    const auto x_of = [&](double time) { return axis_left + time * axis_length / xr; };

    c.set_line_style(Canvas::LineStyle::solid);
    c.set_colour(palette::dark_blue);
    c.line(axis_left, axis_top, axis_left, axis_bottom);
    c.line(axis_left, axis_bottom, axis_left + axis_length, axis_bottom);

    double tick_step = xr <= 20 ? 1 : 5;
    double label_step = xr <= 20 ? 2 : 10;
    while (xr / tick_step > max_ticks) {
        tick_step *= 10;
        label_step *= 10;
    }
    // Labels as wide as the times they print stand further apart: every second, fifth, tenth
    // ... label step, so that no label runs into the next.
    const double widest = c.text_width(picture_number(xr)) + c.text_width(" ");
    if (widest > 0) {
        for (int k = 0; label_step * axis_length / xr < widest; ++k) label_step *= k % 3 == 1 ? 2.5 : 2;
    }
    c.set_colour(palette::dark_blue);
    for (double j = 0; j <= xr; j += tick_step) {
        c.point(x_of(j), axis_bottom);
        c.line(x_of(j), axis_bottom, x_of(j), 5237.5);
    }
    for (double j = 0; j <= xr; j += label_step) label_at(c, 875 + j * axis_length / xr, 5275, picture_number(j), no_place_point);

    c.set_colour(palette::dark_blue);
    c.line(925, axis_bottom, axis_left, axis_bottom);
    const double per_animal = axis_height / (2.0 * t.max_count);
    for (int i = 0; i <= 2 * t.max_count; ++i) c.line(925, axis_top + i * per_animal, axis_left, axis_top + i * per_animal);

    // Each count stands centred above its bar. Bars of nearly the same time stand so close that a
    // count there would lie on a neighbouring bar or on another count: it is raised until it is
    // clear of every bar and every count already placed, so each count is read above its own bar.
    // A surface that cannot measure its texts prints each count at the top of its bar's centre.
    struct Area {
        double left, top, right, bottom;
        bool meets(const Area& o) const { return left < o.right && o.left < right && top < o.bottom && o.top < bottom; }
    };
    std::vector<Area> bars;
    for (int a = 1; a <= t.ntot; ++a) {
        if (t.count[a] <= 0) continue;
        const double x = x_of(t.value[a]);
        bars.push_back({x - bar_half_width, axis_bottom - t.count[a] * per_animal, x + bar_half_width, axis_bottom});
    }
    std::vector<Area> counts;
    const double count_height = c.text_height();
    const double gap = count_height / 6;
    for (int a = 1; a <= t.ntot; ++a) {
        if (t.count[a] <= 0) continue;
        const double x = x_of(t.value[a]);
        const double top = axis_bottom - t.count[a] * per_animal;
        const std::string count = picture_number(t.count[a]);
        const double width = c.text_width(count);
        if (width > 0 && count_height > 0) {
            // A letter's ink may reach a little past its advance: the counts keep a gap sideways too.
            Area here{x - width / 2 - gap, top - gap - count_height, x + width / 2 + gap, top - gap};
            for (bool moved = true; moved;) {
                moved = false;
                for (const std::vector<Area>* others : {&bars, &counts})
                    for (const Area& o : *others)
                        if (here.meets(o)) {
                            const double up = here.bottom - (o.top - gap);
                            here.top -= up;
                            here.bottom -= up;
                            moved = true;
                        }
            }
            label_at(c, here.left + gap, here.top, count, no_place_point);
            counts.push_back(here);
        } else {
            label_at(c, x, top, count, no_place_point);
        }
        c.set_colour(palette::dark_red);
        c.box(x - bar_half_width, top, x + bar_half_width, axis_bottom, false);
    }

    label_at(c, 3500, 5500, "Time to safe Concentration", no_place_point);
    label_at(c, 1100, 700, "Number of Animals", no_place_point);
}

void draw_distribution_captions(const Session& s, Canvas& c) {
    c.set_font(8.25, true);
    // A name too long for the picture continues on the lines below the heading, within the picture.
    const std::vector<std::string> lines =
        wrap_to_width(c, distribution_heading + " " + s.dataset.data_name, distribution_picture_width - 2 * 120);
    const double line_height = c.text_height() > 0 ? c.text_height() : 240;
    for (std::size_t i = 0; i < lines.size(); ++i)
        label_at(c, 120, 120 + static_cast<double>(i) * line_height, lines[i], no_place_point);
}

}  // namespace clearance
