/*
 * Words times and concentrations for the reports and rounds withdrawal times up to a milking.
 * milking_schedule first settles a grid, an interval and an anchor, from the unit, a given
 * interval or the spacing of the distinct sampling times. withdrawal_period then rounds on that
 * grid and withdrawal_period_rule describes it, so both need the same schedule for the printed
 * rule to match the printed number. Nothing is kept between calls: the sampling times are
 * collected from the dataset again each time.
 */
#include "reports/time_words.h"

#include <algorithm>
#include <cmath>
#include <set>

#include "text/number_format.h"

namespace clearance {
namespace {

// How far from a whole number of intervals a time may lie and still count as on the grid: times
// are typed with a few decimals, and the grid is built by sums.
constexpr double on_grid = 1e-6;

std::string rounded(double t) { return plain_number(hash_rounded_value(t, 3)); }

// The tolerance is absolute up to 1 and grows with x beyond that: at x near 500 a deviation of
// 0.0005 still passes.
bool whole(double x) { return std::fabs(x - std::round(x)) <= on_grid * std::max(1.0, std::fabs(x)); }

// Animals and samples count from 1. The set sorts the times and merges only exactly equal doubles,
// so callers can take the first and last elements as the smallest and largest time.
std::set<double> distinct_times(const Dataset& ds) {
    std::set<double> times;
    for (int a = 1; a <= ds.ntot; ++a)
        for (int s = 1; s <= ds.n_samples(a); ++s) times.insert(ds.time_of_sample(a, s));
    return times;
}

}  // namespace

std::string time_in_unit(double t, StudyTimeUnit unit) {
    const std::string v = rounded(t);
    switch (unit) {
        case StudyTimeUnit::hours: return v + " h";
        // The singular is chosen from the rounded text, not from t, so a time that rounds to 1
        // also reads "1 milking".
        case StudyTimeUnit::milkings: return v + (v == "1" ? " milking" : " milkings");
        case StudyTimeUnit::not_recorded: break;
    }
    return v;
}

std::string unit_suffix(StudyTimeUnit unit) {
    switch (unit) {
        case StudyTimeUnit::hours: return " (h)";
        case StudyTimeUnit::milkings: return " (milkings)";
        case StudyTimeUnit::not_recorded: break;
    }
    return {};
}

std::string concentration_in_unit(double c, const DataUnits& units) {
    return plain_number(c) + (units.concentration.empty() ? "" : " " + units.concentration);
}

std::string time_unit_statement(StudyTimeUnit unit) {
    switch (unit) {
        case StudyTimeUnit::hours: return "times in hours (h) after the last treatment";
        case StudyTimeUnit::milkings: return "times as milking numbers after the last treatment";
        case StudyTimeUnit::not_recorded: break;
    }
    return "unit of time as in the file (not recorded there)";
}

std::string concentration_unit_statement(const DataUnits& units) {
    if (!units.concentration.empty()) return "concentrations in " + units.concentration;
    return "concentrations in the unit of the MRL and LOQ as the dataset gives them";
}

bool times_look_like_milking_numbers(const Dataset& ds) {
    const std::set<double> times = distinct_times(ds);
    if (times.size() < 2) return false;
    double expected = 1;
    // The set runs in ascending order, so the nth time is compared with n, exactly and without
    // tolerance: 1, 2, 4 fails at 4, where 3 is expected.
    for (double t : times) {
        if (t != expected) return false;
        expected += 1;
    }
    return true;
}

double last_sampling_time(const Dataset& ds) {
    const std::set<double> times = distinct_times(ds);
    return times.empty() ? 0 : *times.rbegin();
}

MilkingSchedule milking_schedule(const Dataset& ds, StudyTimeUnit unit, std::optional<double> interval_hours) {
    MilkingSchedule m;
    const std::set<double> times = distinct_times(ds);
    if (unit == StudyTimeUnit::milkings) {
        // Milking numbers have the whole numbers as their grid even without samples. A given
        // interval does not change that grid; it is kept only for the wording of the rule, and
        // `given` stays false.
        m.known = true;
        m.interval = 1;
        m.anchor = 0;
        if (interval_hours && *interval_hours > 0) m.hours_per_milking = interval_hours;
        return m;
    }
    const double first = times.empty() ? 0 : *times.begin();
    // Holds trivially when there are no times, which is why the given-interval branch tests for an
    // empty set itself. The step must be above zero, as it is the divisor.
    auto on_grid_from = [&](double anchor, double step) {
        for (double t : times)
            if (!whole((t - anchor) / step)) return false;
        return true;
    };
    // With 12 given, samples at 6, 18 and 30 lie 0, 1 and 2 steps from the first, so the anchor is
    // 6. Samples at 6 and 20 are 1.17 steps apart, so the anchor falls back to 0.
    if (interval_hours && *interval_hours > 0) {
        m.known = m.given = true;
        m.interval = *interval_hours;
        // Milkings are those of the samples where the samples lie on the interval's grid; otherwise
        // they are counted from the treatment.
        m.anchor = !times.empty() && on_grid_from(first, m.interval) ? first : 0;
        return m;
    }
    // A single distinct time has no spacing; the schedule stays unknown and withdrawal_period
    // returns the rounded time itself.
    if (times.size() < 2) return m;
    double gap = 0;
    // The smallest gap is the only step tried. Times 12, 24, 48 give 12 and lie at steps 0, 1 and
    // 3, so a skipped milking does no harm; 12, 24, 42 put the last at 2.5 and leave the schedule
    // unknown.
    for (auto it = std::next(times.begin()); it != times.end(); ++it) {
        const double d = *it - *std::prev(it);
        if (gap == 0 || d < gap) gap = d;
    }
    if (!(gap > 0) || !on_grid_from(first, gap)) return m;
    m.known = true;
    m.interval = gap;
    m.anchor = first;
    return m;
}

double withdrawal_period(double withdrawal_time, const MilkingSchedule& m) {
    const double t = hash_rounded_value(withdrawal_time, 3);
    if (!m.known || !(m.interval > 0)) return t;
    // With anchor 6 and interval 12, a time of 31.2 is 2.1 steps on and goes up to step 3, which
    // is 42. Steps may be negative, since the grid also runs back before the anchor.
    const double steps = (t - m.anchor) / m.interval;
    // Without the tolerance test, a time that is a milking but computes as 2.0000001 steps would
    // be lifted a whole interval.
    const double k = whole(steps) ? std::round(steps) : std::ceil(steps);
    return hash_rounded_value(m.anchor + k * m.interval, 3);
}

std::string withdrawal_period_rule(const MilkingSchedule& m, StudyTimeUnit unit) {
    if (unit == StudyTimeUnit::milkings) {
        std::string s = "The withdrawal period is the withdrawal time rounded up to the next whole milking number.";
        if (m.hours_per_milking)
            s += " With " + rounded(*m.hours_per_milking) + " h between milkings (as given), a period of N milkings is N x " +
                 rounded(*m.hours_per_milking) + " h.";
        return s;
    }
    if (!m.known)
        return "No withdrawal period is given: the sampling times are not evenly spaced, so the milking interval "
               "cannot be read from them. Give it (--milking-interval H, or in the Print dialog) to have the "
               "withdrawal times rounded up to the next milking.";
    const std::string every = time_in_unit(m.interval, unit);
    std::string s = "The withdrawal period is the withdrawal time rounded up to the next milking, milkings being every " +
                    every + (m.given ? " (as given)" : " (the spacing of the sampling times)");
    // An anchor of 0 reads as counting from the treatment, also when it is the first sample's own
    // time: the grid is the same.
    if (m.anchor != 0)
        s += " at the times of the samples (" + time_in_unit(m.anchor, unit) + ", " +
             time_in_unit(m.anchor + m.interval, unit) + ", ...)";
    else
        s += " from the treatment";
    return s + "; a withdrawal time that falls on a milking is its own period.";
}

}  // namespace clearance
