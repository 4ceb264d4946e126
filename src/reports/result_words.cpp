/*
 * Turns a method's outcome into one phrase by switching on its kind, with times written in the
 * study's unit and animals joined into a list. Each kind reads just the arguments it needs; the
 * others have no effect on its phrase.
 */
#include "reports/result_words.h"

#include "reports/time_words.h"
#include "text/number_format.h"

namespace clearance {
namespace {


// Two animals give "3 and 7", three give "3, 7 and 12". An empty list gives an empty string, so
// the caller tests for that first.
std::string animal_list(const std::vector<int>& animals) {
    std::string out;
    for (std::size_t i = 0; i < animals.size(); ++i) {
        if (i > 0) out += i + 1 == animals.size() ? " and " : ", ";
        out += std::to_string(animals[i]);
    }
    return out;
}

}  // namespace

std::string result_in_words(const std::string& method, double withdrawal_time, OutcomeKind kind,
                            const std::string& status_text, double last_unsafe_time, double tmax,
                            const std::vector<int>& animals, StudyTimeUnit unit) {
    auto hours = [unit](double t) { return time_in_unit(t, unit); };
    switch (kind) {
        case OutcomeKind::withdrawal_time:
            return "withdrawal time " + hours(withdrawal_time);
        case OutcomeKind::no_safe_time:
            if (animals.empty()) return "no withdrawal time: no safe time could be determined within the sampling period";
            // Noun and verb both follow the count: "animal 7 never falls", "animals 3 and 7 never
            // fall".
            return std::string("no withdrawal time: animal") + (animals.size() > 1 ? "s " : " ") + animal_list(animals) +
                   (animals.size() > 1 ? " never fall" : " never falls") + " below the MRL within the sampling period";
        case OutcomeKind::beyond_tmax:
            return "no withdrawal time: the tolerance limit reaches the MRL only beyond Tmax (" + hours(tmax) + ")";
        case OutcomeKind::rising_curve:
            return "no withdrawal time: the tolerance limit stops falling before it reaches the MRL";
        case OutcomeKind::unsafe_to_end:
            return "no withdrawal time: the tolerance limit is above the MRL up to the last sampling time; "
                   "last unsafe time " + hours(last_unsafe_time);
        case OutcomeKind::refused:
            // A refusal without a message names the method instead, so that the phrase does not
            // end at the colon.
            return "not computed: " + (status_text.empty() ? method + " refused the dataset" : status_text);
        case OutcomeKind::not_applicable:
            return "does not apply: " + (status_text.empty() ? "not for this dataset" : status_text);
        case OutcomeKind::none:
            return method + " was not run";
    }
    // The listed kinds all return above, so this is reached only by a value outside them.
    return {};
}

}  // namespace clearance
