#pragma once

#include <string>
#include <vector>

namespace clearance {

// How a method run ended, as a reader of a report must be told it.
enum class OutcomeKind {
    withdrawal_time,  // a withdrawal time was found
    no_safe_time,     // TTSC/TSC: some animal never falls to the MRL within the sampling period
    beyond_tmax,      // the limit reaches the MRL only at or after Tmax
    never_below,      // SCLR: the tolerance limit stops falling before it reaches the MRL
    unsafe_to_end,    // SCPM: the limit stays above the MRL up to the last sampling time
    refused,          // a check refused the run; the status text says why
    not_applicable,   // the method does not apply to this dataset; the status text says why
};

// A method's result stated in words for the study report, including the negative ones:
//   "withdrawal time 129.3 h"
//   "no withdrawal time: animal 7 never falls below the MRL within the sampling period"
//   "no withdrawal time: the limit reaches the MRL only beyond Tmax (120 h)"
//   "no withdrawal time: the milk is still unsafe at the last sampling time; last unsafe time 96 h"
// The one place where outcomes become words; it takes plain values so that it does not depend on
// how a method hands its outcome over. animals lists the animals an outcome names (those without a
// safe time); status_text is the message of a refusal or the reason a method does not apply.
std::string result_in_words(const std::string& method, double withdrawal_time, OutcomeKind kind,
                            const std::string& status_text, double last_unsafe_time, double tmax,
                            const std::vector<int>& animals = {});

}  // namespace clearance
