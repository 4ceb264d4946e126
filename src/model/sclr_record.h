#pragma once

#include <array>

#include "model/dataset_limits.h"
#include "model/fit_choices.h"
#include "model/fit_record.h"

namespace clearance {

// Why the fitting loop left an animal out of SCLR (its slope is then 0).
// no_maximum: the maximum-likelihood fit found that the likelihood has none (every quantified
// value at one time, or a fit that runs off to a zero spread).
enum class SclrExclusion { none, too_few_points, fit_failed, slope_zero, too_steep, no_maximum };

// Per-animal SCLR fits and the tank tolerance stage. Animals are 1-based (slot 0 unused), table
// rows 1..41.
struct SclrRecord {
    using L = DatasetLimits;
    static constexpr int table_capacity = 41;
    using PerAnimal = std::array<double, L::max_animals + 1>;
    using TableColumn = std::array<double, table_capacity + 1>;

    // -1: the fits must be (re)done; 1: the fits are current.
    int sclr_fitted = -1;
    // 1 after a run whose tolerance stage had at least three animals; -1 when no SCLR result is shown.
    int sclr_ok = -1;
    // Animals excluded by the last method run.
    int n_excluded = 0;

    // Fits of the last fitting loop. A slope of 0 marks an excluded animal.
    PerAnimal sclr_c0_{};
    PerAnimal sclr_slope_{};
    PerAnimal sclr_ln_s_{};
    std::array<SclrExclusion, L::max_animals + 1> sclr_exclusion_{};
    // The fit of each animal as the solver left it, and the choices the fits and the tolerance
    // stage were made with: fits made one way are refitted when the other is asked for, and the
    // tolerance curve of the plots keeps the factor of its stage.
    std::array<FitRecord, L::max_animals + 1> sclr_fit_record_{};
    Fits sclr_fits = Fits::ml;
    Factor sclr_factor = Factor::specified;

    // State of the fitting loop: 1 when the current attempt met a numeric fault, -1 otherwise; the
    // attempt number; the iteration the last solver run reached (shown in the status line).
    int fit_failed = -1;
    int attempt = 0;
    int last_iteration = 0;

    // Tolerance stage.
    int n_used = 0;  // ntot - n_excluded at the last stage
    // 1 while the variances below belong to the current fits and are usable by the tolerance
    // curve; 0 before a stage and after one that found them undefined.
    int variances_ready = 0;
    double sclr_analytical_var = 0;
    PerAnimal sclr_animal_var_{};
    PerAnimal sclr_mean_time_{};
    PerAnimal sclr_sxx_{};
    double sclr_mean_c0 = 0;
    double sclr_mean_slope = 0;

    // The table around the withdrawal time: row r belongs to wt_result - 2 + 0.1 (r - 1).
    int sclr_table_rows = 0;
    TableColumn sclr_table_cfit_{};
    TableColumn sclr_table_total_{};
    TableColumn sclr_table_margin_{};

    double& sclr_c0(int a) { return sclr_c0_[a]; }
    double sclr_c0(int a) const { return sclr_c0_[a]; }
    double& sclr_slope(int a) { return sclr_slope_[a]; }
    double sclr_slope(int a) const { return sclr_slope_[a]; }
    SclrExclusion& sclr_exclusion(int a) { return sclr_exclusion_[a]; }
    SclrExclusion sclr_exclusion(int a) const { return sclr_exclusion_[a]; }
    FitRecord& sclr_fit_record(int a) { return sclr_fit_record_[a]; }
    const FitRecord& sclr_fit_record(int a) const { return sclr_fit_record_[a]; }
    double& sclr_ln_s(int a) { return sclr_ln_s_[a]; }
    double sclr_ln_s(int a) const { return sclr_ln_s_[a]; }
    double& sclr_animal_var(int a) { return sclr_animal_var_[a]; }
    double sclr_animal_var(int a) const { return sclr_animal_var_[a]; }
    double& sclr_mean_time(int a) { return sclr_mean_time_[a]; }
    double sclr_mean_time(int a) const { return sclr_mean_time_[a]; }
    double& sclr_sxx(int a) { return sclr_sxx_[a]; }
    double sclr_sxx(int a) const { return sclr_sxx_[a]; }
    double& sclr_table_cfit(int r) { return sclr_table_cfit_[r]; }
    double sclr_table_cfit(int r) const { return sclr_table_cfit_[r]; }
    double& sclr_table_total(int r) { return sclr_table_total_[r]; }
    double sclr_table_total(int r) const { return sclr_table_total_[r]; }
    double& sclr_table_margin(int r) { return sclr_table_margin_[r]; }
    double sclr_table_margin(int r) const { return sclr_table_margin_[r]; }
};

}  // namespace clearance
