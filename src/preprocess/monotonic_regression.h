#pragma once

#include <span>

#include "model/dataset.h"
#include "model/preprocessed_series.h"

namespace clearance {

// Pools y[1..m] (slot 0 unused) in place into the non-increasing least-squares fit with every
// position weighted 1, by pooling adjacent violators: the first pair of neighbouring blocks, from
// position 1 on, whose later block is strictly higher is merged into the later one, and so on
// until no pair violates. Equal neighbours are not pooled. Afterwards every position holds the
// value of its block.
void pool_adjacent_violators(double* y, int m);

// For every animal 1..ntot: fits mono_work(1..n_samples(a), a), leaving it pooled, and writes the
// fit to mono_log_conc. The fit uses the order of the milkings only, not their times.
void monotonic_regression(PreprocessedSeries& series, int ntot, std::span<const int> n_samples);
inline void monotonic_regression(const Dataset& ds, PreprocessedSeries& series) {
    monotonic_regression(series, ds.ntot, ds.n_samples_);
}

}  // namespace clearance
