#pragma once

#include <string>
#include <vector>

#include "model/data_units.h"
#include "model/outcome.h"

namespace clearance {

// A method's result stated in words for the study report, including the negative ones:
//   "withdrawal time 129.3 h"
//   "no withdrawal time: animal 7 never falls below the MRL within the sampling period"
//   "no withdrawal time: the tolerance limit reaches the MRL only beyond Tmax (120 h)"
//   "no withdrawal time: the tolerance limit is above the MRL up to the last sampling time; last
//    unsafe time 96 h"
// The one place where outcomes become words; it takes plain values so that it does not depend on
// how a method hands its outcome over. animals lists the animals an outcome names (those without a
// safe time); status_text is the message of a refusal or the reason a method does not apply;
// last_unsafe_time is SCPM's, for unsafe_to_end. Times carry the unit of the study's times (none
// where it is not recorded).
std::string result_in_words(const std::string& method, double withdrawal_time, OutcomeKind kind,
                            const std::string& status_text, double last_unsafe_time, double tmax,
                            const std::vector<int>& animals = {}, StudyTimeUnit unit = StudyTimeUnit::hours);

}  // namespace clearance
