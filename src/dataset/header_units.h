#pragma once

#include <string>
#include <vector>

#include "model/data_units.h"

namespace clearance {

// The units a table's header row names: the time column "Time (h)", "time [hours]" gives hours,
// "milking", "Milking no." milking numbers, a bare "time" nothing; a concentration column
// "Conc (µg/kg)" or "concentration [ng/ml]" gives the unit in its brackets. Nothing is guessed from
// the values.
DataUnits units_of_header_row(const std::vector<std::string>& cells);

}  // namespace clearance
