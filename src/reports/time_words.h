#pragma once

#include <optional>
#include <string>

#include "model/data_units.h"
#include "model/dataset.h"

namespace clearance {

// A time as the reports round it ("#.###"), written as a reader writes it, with the unit when it is
// known: "120 h", "13.724 milkings", "1 milking", and a bare "13.724" when the file does not say.
std::string time_in_unit(double t, StudyTimeUnit unit);

// The unit after a column heading or a label: " (h)", " (milkings)", "" when not recorded.
std::string unit_suffix(StudyTimeUnit unit);

// The concentration with its unit when one is known: "50 µg/kg", "50".
std::string concentration_in_unit(double c, const DataUnits& units);

// The sentence of the settings page about the times, and the concentrations.
std::string time_unit_statement(StudyTimeUnit unit);
std::string concentration_unit_statement(const DataUnits& units);

// True when the distinct sampling times of the dataset are exactly 1, 2, 3, ..., m (m >= 2): such
// times read as milking numbers, whatever the file's unit.
bool times_look_like_milking_numbers(const Dataset& ds);

// The largest sampling time of the dataset (0 without samples).
double last_sampling_time(const Dataset& ds);

// The milkings a withdrawal time is rounded up to: every `interval` from `anchor` on (anchor + k
// interval, k any whole number). Known when the sampling times are evenly spaced (every distinct
// time on the grid of the smallest gap) or the interval was given; milking numbers are every 1.
struct MilkingSchedule {
    bool known = false;
    bool given = false;  // the interval came from the user, not from the sampling times
    double interval = 0;
    double anchor = 0;
    std::optional<double> hours_per_milking;  // milking-number data with an interval given in hours
};
MilkingSchedule milking_schedule(const Dataset& ds, StudyTimeUnit unit, std::optional<double> interval_hours);

// The withdrawal period: the time as the reports show it (three decimals) rounded up to the next
// milking of the schedule; a time that is a milking time is its own period.
double withdrawal_period(double withdrawal_time, const MilkingSchedule& schedule);

// The rounding rule in words, for the report.
std::string withdrawal_period_rule(const MilkingSchedule& schedule, StudyTimeUnit unit);

}  // namespace clearance
