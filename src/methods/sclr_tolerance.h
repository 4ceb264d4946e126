#pragma once

#include "model/dataset.h"
#include "model/sclr_record.h"
#include "model/session.h"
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

    double log_limit() const;      // m + q sqrt(s2 / n_used)
    double concentration() const;  // exp(log_limit())
};

// Tolerance of the tank at time t from the fits and the variances of the last tolerance stage,
// with the current animals_per_tank, z_conf and (single-replicate data) cv_method. One pass over
// the animals and one noncentral t quantile, nothing allocated. For single-replicate data it
// also sets sclr_analytical_var to cv_method^2.
SclrTolerance sclr_tolerance_at(Session& s, double t);

// The stage after the fits: analytical variance, the design of each animal's line, the
// withdrawal-time search and the table. Writes wt_result, wt_text, sclr_ok and the status line.
void sclr_tolerance_stage(Session& s, Ui& ui);

// Duplicate and triplicate data: the sum of squared ln deviations of animal a's replicates from
// their sample means (SS_a), returned; sets sclr_animal_var(a) = SS_a / (n_obs - n_samples), or
// 0 when the animal has no replicate degrees of freedom.
double sclr_replicate_variance(const Dataset& ds, SclrRecord& r, int a);

// Mean time and sum of squared time deviations of every used animal's replicates (and, for single
// data, the animal variance cv_method^2). False when some used animal has all its replicates at
// one time: its line then has no leverage to speak of.
bool sclr_animal_design(const Dataset& ds, SclrRecord& r);

// The withdrawal-time search and the table; false when some evaluation met an undefined
// tolerance (wt_text and wt_result are then the caller's to restore).
bool sclr_withdrawal_time(Session& s, Ui& ui);

// Means of the used animals' c0 and slope, and the 41 rows around wt_result (none when
// wt_result <= 0). False when an evaluation met an undefined tolerance.
bool sclr_tolerance_table(Session& s);

// Number of animals with a non-zero slope among 1..ntot.
int sclr_animals_used(const Dataset& ds, const SclrRecord& r);

}  // namespace clearance
