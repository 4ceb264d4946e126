#pragma once

#include <array>
#include <vector>

#include "model/dataset_limits.h"
#include "model/fit_record.h"

namespace clearance {

// Result of the last SCPM run: the tolerance limit at each milking time. Time points count from 1.
//
// A time point with a single value has no standard deviation and no limit: its scpm_sd_ln and
// scpm_ln_tol are NaN (a plot skips them) and scpm_has_limit is 0.
struct ScpmRecord {
    using L = DatasetLimits;
    static constexpr int max_times = L::max_samples;

    int n_scpm_times = 0;
    int grid_animal = 0;  // the animal whose sampling times are the time points
    std::array<double, max_times + 1> scpm_time_{};
    std::array<int, max_times + 1> scpm_n_at_time_{};
    // Working concentrations found at each time point, values 1..scpm_n_at_time(k) (slot 0 unused).
    // One animal may add several values at one time, so the count is bounded only by the dataset.
    std::array<std::vector<double>, max_times + 1> scpm_value_{};
    std::array<double, max_times + 1> scpm_ln_mean_{};
    std::array<double, max_times + 1> scpm_sd_ln_{};
    std::array<double, max_times + 1> scpm_ln_tol_{};
    double scpm_min_sd = 0;
    // The censored fit of each time point that had values below the LOQ (fitted 0 elsewhere).
    std::array<FitRecord, max_times + 1> scpm_fit_record_{};
    double scpm_last_unsafe_time = 0;

    // Per-sample working series (animal, sample): the censored means, smoothed when monotonic.
    std::array<std::array<double, L::sample_slots + 1>, L::max_animals + 1> scpm_work_conc_{};

    double& scpm_time(int k) { return scpm_time_[k]; }
    double scpm_time(int k) const { return scpm_time_[k]; }
    int& scpm_n_at_time(int k) { return scpm_n_at_time_[k]; }
    int scpm_n_at_time(int k) const { return scpm_n_at_time_[k]; }
    double scpm_value(int k, int j) const { return scpm_value_[k][j]; }
    double& scpm_ln_mean(int k) { return scpm_ln_mean_[k]; }
    double scpm_ln_mean(int k) const { return scpm_ln_mean_[k]; }
    double& scpm_sd_ln(int k) { return scpm_sd_ln_[k]; }
    double scpm_sd_ln(int k) const { return scpm_sd_ln_[k]; }
    double& scpm_ln_tol(int k) { return scpm_ln_tol_[k]; }
    double scpm_ln_tol(int k) const { return scpm_ln_tol_[k]; }
    FitRecord& scpm_fit_record(int k) { return scpm_fit_record_[k]; }
    const FitRecord& scpm_fit_record(int k) const { return scpm_fit_record_[k]; }
    int scpm_has_limit(int k) const { return scpm_n_at_time_[k] >= 2 ? 1 : 0; }
    double& scpm_work_conc(int a, int s) { return scpm_work_conc_[a][s]; }
    double scpm_work_conc(int a, int s) const { return scpm_work_conc_[a][s]; }
};

}  // namespace clearance
