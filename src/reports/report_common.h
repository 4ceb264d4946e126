#pragma once

#include <string>

#include "model/session.h"
#include "model/ui.h"

namespace clearance {

// A rule line of the print-outs: four blanks, then `length` copies of `mark`.
std::string rule_line(char mark, int length);

// Every print-out needs a dataset of at least two animals. Shows "select a data file!!!" and
// returns true when the open dataset has fewer.
bool refuse_without_dataset(const Session& s, Ui& ui);

// "95%" for the first confidence option, "99%" otherwise.
std::string confidence_text(int conf_option);

}  // namespace clearance
