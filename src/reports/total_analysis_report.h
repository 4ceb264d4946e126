#pragma once

#include <optional>
#include <string>

#include "reports/print_document.h"
#include "model/session.h"
#include "model/ui.h"

namespace clearance {

// The overview's Print > "Print Total Analysis": the dataset header, the settings and the table of
// withdrawal times of the last Total Analysis. Nothing (after "select a data file!!!") when the
// dataset has fewer than two animals.
std::optional<PrintDocument> print_total_analysis(const Session& s, Ui& ui);

// The printed text of a cell of rows 1..4: the overview's cell text, except that a negative value,
// which the overview leaves empty, is printed as its number so no result goes missing on paper.
std::string total_printed_cell(double value, double scpm_last_unsafe_time);

}  // namespace clearance
