#pragma once

#include "model/dataset.h"
#include "model/method_options.h"
#include "model/outcome.h"
#include "model/sclr_record.h"
#include "model/ui.h"

namespace clearance {

// The tank tolerance at one time: m the mean of the used animals' predicted ln concentrations,
// s2 their sample variance, q the noncentral t quantile. The upper limit of ln C is
// m + q sqrt(s2 / n_used). Not defined without a usable tolerance stage (fewer than three
// animals, or variances undefined) or where s2 <= 0 or the tank variance is negative at t.
struct SclrTolerance {
    bool defined = false;
    double m = 0;
    double s2 = 0;
    double q = 0;
    int n_used = 0;
    // The parts of the tank variance, so a report can show how the factor came about: the
    // analytical variance, the estimation variance (mean leverage times animal variance), the
    // animal variance s2 - ve, the tank variance and the noncentrality.
    double analytical_var = 0;
    double ve = 0;
    double va = 0;
    double vt = 0;
    double delta = 0;

    double log_limit() const;      // m + q sqrt(s2 / n_used)
    double concentration() const;  // exp(log_limit())
};

// Tolerance of the tank at time t from the fits and the variances of the last tolerance stage,
// with the given animals per tank and z_conf and, for single-replicate data, the dataset's
// cv_method squared as the analytical variance. One pass over the animals and one noncentral t
// quantile, nothing allocated, nothing written.
SclrTolerance sclr_tolerance_at(const Dataset& ds, const SclrRecord& r, double animals_per_tank, double z_conf,
                                double t);

// The stage after the fits: analytical variance, the design of each animal's line, the
// withdrawal-time search and the table. Writes sclr_ok, the variances and the table of r, and
// the status line; returns the outcome of the run.
Outcome sclr_tolerance_stage(const Dataset& ds, const MethodOptions& o, SclrRecord& r, Ui& ui);

// Duplicate and triplicate data: the sum of squared ln deviations of animal a's replicates from
// their sample means (SS_a), returned; sets sclr_animal_var(a) = SS_a / (n_obs - n_samples), or
// 0 when the animal has no replicate degrees of freedom.
double sclr_replicate_variance(const Dataset& ds, SclrRecord& r, int a);

// Mean time and sum of squared time deviations of every used animal's replicates (and, for single
// data, the animal variance cv_method^2). False when some used animal has all its replicates at
// one time: its line then has no leverage to speak of.
bool sclr_animal_design(const Dataset& ds, SclrRecord& r);

// The withdrawal-time search and the table: sets out to the withdrawal time, beyond Tmax or the
// rising curve; false when some evaluation met an undefined tolerance.
bool sclr_withdrawal_time(const Dataset& ds, const MethodOptions& o, SclrRecord& r, Outcome& out, Ui& ui);

// Means of the used animals' c0 and slope, and the 41 rows around the withdrawal time wt (none
// when wt <= 0). False when an evaluation met an undefined tolerance.
bool sclr_tolerance_table(const Dataset& ds, const MethodOptions& o, SclrRecord& r, double wt);

// Number of animals with a non-zero slope among 1..ntot.
int sclr_animals_used(const Dataset& ds, const SclrRecord& r);

}  // namespace clearance
