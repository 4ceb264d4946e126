// The library's two choices: AnalysisOptions::fits and ::factor decide how analyze() computes.
#include <clearance/clearance.h>
#include <gtest/gtest.h>

#include <cmath>

#include "model/confidence.h"
#include "model/fit_choices.h"
#include "numerics/noncentral_t.h"

namespace clearance {
namespace {

const std::string example = std::string(CLEARANCE_EXAMPLES) + "/single_below_loq.zev";

TEST(AnalysisOptions, DefaultsAreTheMaximumLikelihoodFitsAndTheSpecifiedFactor) {
    const AnalysisOptions o;
    EXPECT_EQ(o.fits, Fits::ml);
    EXPECT_EQ(o.factor, Factor::specified);
    EXPECT_EQ(fits_text(o.fits), "ml");
    EXPECT_EQ(factor_text(Factor::exact), "exact");
    EXPECT_EQ(parse_fits("classic"), Fits::classic);
    // Parsing is case-sensitive: "exact", as factor_text writes it, is the accepted spelling, and
    // "Exact" gives an empty optional instead of falling back to a default factor.
    EXPECT_EQ(parse_factor("Exact"), std::nullopt);
}

TEST(AnalysisOptions, TheFitsChoiceReachesTheSclrFits) {
    const DatasetRead f = read_zev(example);
    ASSERT_TRUE(f) << f.error;
    // Both runs leave factor at its default, so a difference between them can come only from fits.
    const auto classic = analyze(*f.dataset, {.method = Method::sclr, .fits = Fits::classic});
    const auto ml = analyze(*f.dataset, {.method = Method::sclr, .fits = Fits::ml});
    // The loop below indexes both lists with the same a, so unequal lengths must end the test
    // here.
    ASSERT_EQ(classic.sclr.sclr_fits.size(), ml.sclr.sclr_fits.size());
    int differing = 0;
    // The comparison is exact, without a tolerance, and a fit counts once even when both ln_s and
    // slope differ.
    for (std::size_t a = 0; a < ml.sclr.sclr_fits.size(); ++a)
        if (ml.sclr.sclr_fits[a].ln_s != classic.sclr.sclr_fits[a].ln_s ||
            ml.sclr.sclr_fits[a].slope != classic.sclr.sclr_fits[a].slope)
            ++differing;
    EXPECT_GT(differing, 0) << "the two fits of a censored series differ somewhere";
}

TEST(AnalysisOptions, ExactFactorReachesEveryMethod) {
    const DatasetRead f = read_zev(example);
    ASSERT_TRUE(f) << f.error;
    const int n = summary(*f.dataset).animals;
    EXPECT_DOUBLE_EQ(tolerance_factor(n, Confidence::p95, 1, Factor::exact).t_quantile,
                     tolerance_factor_parts(n, z_conf_95, n, true).t_quantile);
    // Leaving out the last two arguments takes their defaults. The two factors must differ for
    // this number of animals, or the limits compared below could not move.
    EXPECT_NE(tolerance_factor(n, Confidence::p95, 1, Factor::exact).t_quantile,
              tolerance_factor(n, Confidence::p95).t_quantile);
    // The limits of every method move with the factor.
    const auto limits = [&](Method m, Factor factor) {
        const AnalysisResult r = analyze(*f.dataset, {.method = m, .factor = factor});
        std::vector<double> out;
        // Gathers the limits from all four result parts, so one lambda serves every method. Mixing
        // limit with ln_limit does no harm, as a list is compared only with one of the same
        // method.
        for (const auto& row : r.ttsc.ttsc_list) out.push_back(row.limit);
        for (const auto& row : r.tsc.ttsc_list) out.push_back(row.limit);
        for (const auto& p : r.scpm.scpm_points) out.push_back(p.ln_limit);
        for (const auto& row : r.sclr.sclr_table) out.push_back(row.limit);
        return out;
    };
    for (Method m : {Method::ttsc, Method::tsc, Method::scpm, Method::sclr}) {
        SCOPED_TRACE(method_key(m));
        const auto specified = limits(m, Factor::specified);
        const auto exact = limits(m, Factor::exact);
        // Two empty lists would compare equal and look like a factor without effect, so a method
        // that yields no limits stops the test here.
        ASSERT_FALSE(specified.empty());
        EXPECT_NE(specified, exact);
    }
}

}  // namespace
}  // namespace clearance
