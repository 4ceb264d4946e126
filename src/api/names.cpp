/*
 * Translates between the library's enumerations and the words or percentages callers use, and
 * works out a tolerance factor from plain arguments. Keys are matched exactly, and an unknown key
 * or percentage throws std::invalid_argument naming the accepted values. The functions share no
 * state.
 */
#include <stdexcept>

#include "clearance/clearance.h"
#include "model/confidence.h"
#include "model/fit_choices.h"
#include "numerics/noncentral_t.h"

namespace clearance {

std::string method_key(Method m) {
    switch (m) {
    case Method::ttsc: return "ttsc";
    case Method::tsc: return "tsc";
    case Method::scpm: return "scpm";
    case Method::sclr: return "sclr";
    case Method::none: break;
    }
    // Method::none and Method::total both end up here, and method_of_key relies on that to
    // recognise "total".
    return "total";
}

// Searches by running method_key on each candidate, so the spellings stay in one place: "tsc"
// fails against ttsc, then matches on the second try.
Method method_of_key(const std::string& key) {
    for (Method m : {Method::ttsc, Method::tsc, Method::scpm, Method::sclr, Method::total})
        if (method_key(m) == key) return m;
    throw std::invalid_argument("method must be one of ttsc, tsc, scpm, sclr, total (not \"" + key + "\")");
}

Confidence confidence_of_percent(int percent) {
    if (percent == 95) return Confidence::p95;
    if (percent == 99) return Confidence::p99;
    throw std::invalid_argument("confidence must be 95 or 99 (not " + std::to_string(percent) + ")");
}

std::string outcome_kind_name(OutcomeKind k) {
    switch (k) {
    case OutcomeKind::withdrawal_time: return "withdrawal time";
    case OutcomeKind::no_safe_time: return "no safe time";
    case OutcomeKind::beyond_tmax: return "beyond tmax";
    case OutcomeKind::rising_curve: return "rising curve";
    case OutcomeKind::unsafe_to_end: return "unsafe to the end";
    case OutcomeKind::not_applicable: return "not applicable";
    case OutcomeKind::refused: return "refused";
    case OutcomeKind::none: break;
    }
    return "none";
}

Fits fits_of_key(const std::string& key) {
    if (const auto f = parse_fits(key)) return *f;
    throw std::invalid_argument("fits must be ml or classic (not \"" + key + "\")");
}

Factor factor_of_key(const std::string& key) {
    if (const auto f = parse_factor(key)) return *f;
    throw std::invalid_argument("factor must be specified or exact (not \"" + key + "\")");
}

FactorParts tolerance_factor(int n, Confidence confidence, int animals_per_tank, Factor factor) {
    if (n < 2) throw std::invalid_argument("n must be at least 2: a tolerance factor needs a standard deviation");
    if (animals_per_tank < 1) throw std::invalid_argument("animals_per_tank must be at least 1");
    // The cast comes before the division to keep a fractional tank count: 25 animals at 2 per tank
    // give 12.5, not 12.
    const ToleranceFactor f =
        tolerance_factor_parts(n, z_of(confidence), static_cast<double>(n) / animals_per_tank, factor == Factor::exact);
    // The last field is the degrees of freedom, at least 1 because n below 2 was rejected above.
    return {f.k, f.t_quantile, f.delta, n - 1};
}

}  // namespace clearance
