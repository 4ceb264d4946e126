/*
 * Fills the series in two passes: the first censors each sample mean at the LOQ and takes its log;
 * the second, run only when a monotonic fit is asked for, replaces both with the regression's
 * result converted back from logs.
 */
#include "preprocess/preprocess_samples.h"

#include <algorithm>
#include <cmath>

#include "preprocess/monotonic_regression.h"

namespace clearance {

void preprocess_samples(const Dataset& ds, PreprocessedSeries& series, bool monotonic) {
    const double loq = ds.loq;
    int samples = 0;
    for (int a = 1; a <= ds.ntot; ++a) samples = std::max(samples, ds.n_samples(a));
    series.size_to(samples, ds.ntot);
    for (int a = 1; a <= ds.ntot; ++a) {
        for (int i = 1; i <= ds.n_samples(a); ++i) {
            const double mean = ds.conc_mean(a, i);
            const double c = mean <= loq ? loq : mean;
            series.pre_conc(i, a) = c;
            series.pre_log_conc(i, a) = std::log(c);
            // The regression pools these logs in place, so mono_work must be filled for every
            // sample before it runs.
            if (monotonic) series.mono_work(i, a) = series.pre_log_conc(i, a);
        }
    }
    if (!monotonic) return;

    monotonic_regression(ds, series);
    for (int a = 1; a <= ds.ntot; ++a) {
        for (int i = 1; i <= ds.n_samples(a); ++i) {
            // exp(ln loq) can land a hair below loq; a censored value must stay at the LOQ.
            const double c = std::max(std::exp(series.mono_log_conc(i, a)), loq);
            series.pre_conc(i, a) = c;
            series.pre_log_conc(i, a) = std::log(c);
        }
    }
}

}  // namespace clearance
