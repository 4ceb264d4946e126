/*
 * Builds the alternatives to the session's current fits and tolerance factor, and reads fit
 * deviances for comparing them. The given session is only read: each choice changes one setting,
 * and only in the session later passed to its apply.
 */
#include "shell/analysis_choices.h"

#include <cmath>

#include "model/fit_record.h"

namespace clearance {

std::vector<AnalysisChoice> other_analysis_choices(const Session& s) {
    std::vector<AnalysisChoice> out;
    // Anything other than ml switches to ml. The lambda captures the value, not the session, so
    // the choice stays usable after s has changed.
    const Fits fits = s.settings.fits == Fits::ml ? Fits::classic : Fits::ml;
    out.push_back({std::string("SCPM and SCLR fits: ") + std::string(fits_text(fits)) +
                       (fits == Fits::classic ? " (the damped Gauss-Newton solver)" : " (maximum likelihood)"),
                   [fits](Session& other) { other.settings.fits = fits; }});
    const Factor factor = s.settings.factor == Factor::specified ? Factor::exact : Factor::specified;
    out.push_back({std::string("tolerance factor: ") + std::string(factor_text(factor)) +
                       (factor == Factor::exact ? " (the noncentral t quantile to full precision)"
                                                : " (the method's own noncentral t search)"),
                   [factor](Session& other) { other.settings.factor = factor; }});
    return out;
}

bool fits_reach_the_maximum(const Session& s) { return s.settings.fits == Fits::ml; }

std::optional<double> fit_deviance(const SclrRecord& r, int a) {
    // NaN and both infinities come back as nullopt, so a value that is present can be used in
    // arithmetic directly.
    const FitRecord& f = r.sclr_fit_record(a);
    // Least-squares fits (no value below the LOQ) have their deviance too, with the same terms.
    if (std::isfinite(f.deviance)) return f.deviance;
    return std::nullopt;
}

}  // namespace clearance
