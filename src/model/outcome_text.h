#pragma once

#include <string>
#include <vector>

#include "model/outcome.h"
#include "model/session.h"

namespace clearance {

// The name a method shows in the main window's method box: "TTSC", "TSC", "SCPM", "SCLR".
std::string method_name(Method m);

// The withdrawal-time box's text of an outcome: TTSC and TSC to 3 decimals or "n.a."; SCPM the
// time point, or ">t" with the last unsafe time; SCLR to 3 decimals, " > TMAX" or WT infinit;
// "" for a refused run and an SCLR run that was not applicable.
std::string withdrawal_time_text(const Outcome& o);

// The widest texts the withdrawal-time box can be asked to show, for sizing it: the SCLR codes and
// a time of five digits (beyond a Tmax of 5000) with three decimals.
std::vector<std::string> widest_withdrawal_time_texts();

// Text of a Total Analysis cell of rows 1..4, as the overview and its print-out show it.
std::string total_cell_text(double value, double scpm_last_unsafe_time);

// The method whose result the windows show: that of the last run, none after a refused run or
// once the result boxes were emptied.
Method shown_method(const Session& s);

// The withdrawal-time box shows a time the plots mark with their withdrawal-time line (drawn
// where wt_result > 0): a withdrawal time, SCPM's last unsafe time, or the blanks of a Set
// command, behind which the last time still stands.
bool wt_text_marks_a_time(const Session& s);

// The number the withdrawal-time box shows, as the reports take it: the withdrawal time as shown
// (3 decimals, or SCPM's time point), 0 for every other text.
double shown_withdrawal_time(const Session& s);

}  // namespace clearance
