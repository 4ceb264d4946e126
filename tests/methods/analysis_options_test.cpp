// The library's two choices: AnalysisOptions::fits and ::factor decide how analyze() computes.
#include <gtest/gtest.h>

#include <cmath>

#include "api/analysis.h"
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
    EXPECT_EQ(parse_factor("Exact"), std::nullopt);
}

TEST(AnalysisOptions, TheTopLevelChoicesDecide) {
    const DatasetFile f = read_dataset_file(example);
    ASSERT_TRUE(f.dataset) << f.reason;
    AnalysisOptions o;
    o.method = Method::sclr;
    o.options.fits = Fits::ml;  // overruled by o.fits
    o.fits = Fits::classic;
    const auto classic = analyze(*f.dataset, o);
    o.fits = Fits::ml;
    const auto ml = analyze(*f.dataset, o);
    EXPECT_EQ(classic->sclr.record.sclr_fits, Fits::classic);
    EXPECT_EQ(ml->sclr.record.sclr_fits, Fits::ml);
    int fitted = 0;
    for (int a = 1; a <= f.dataset->ntot; ++a) {
        const FitRecord& c = classic->sclr.record.sclr_fit_record(a);
        const FitRecord& m = ml->sclr.record.sclr_fit_record(a);
        if (m.fitted != 1 || c.fitted != 1) continue;
        ++fitted;
        EXPECT_TRUE(std::isnan(c.gradient_norm));
        EXPECT_LT(m.gradient_norm, 1e-9);
        EXPECT_LE(m.deviance, c.deviance + 1e-9);
    }
    EXPECT_GT(fitted, 0);
}

TEST(AnalysisOptions, ExactFactorReachesEveryMethod) {
    const DatasetFile f = read_dataset_file(example);
    ASSERT_TRUE(f.dataset) << f.reason;
    AnalysisOptions o;
    o.method = Method::ttsc;
    o.factor = Factor::exact;
    const auto r = analyze(*f.dataset, o);
    ASSERT_FALSE(r->outcome.refused());
    const int n = f.dataset->ntot;
    EXPECT_DOUBLE_EQ(r->ttsc.record.t_quantile, tolerance_factor_parts(n, z_conf_95, n, true).t_quantile);
    o.method = Method::sclr;
    EXPECT_EQ(analyze(*f.dataset, o)->sclr.record.sclr_factor, Factor::exact);
}

}  // namespace
}  // namespace clearance
