/*
 * Edits the primary sample data in place: a removal closes its gap and an insertion opens one by
 * copying whole samples, so times, concentrations and replicate counts stay together. The counters
 * ntot, n_samples and n_obs follow in the same call, while n_milkings and the derived fields are
 * left as they were.
 */
#include "entry/dataset_editor_ops.h"

#include <algorithm>

namespace clearance {
namespace {

void copy_sample(Dataset& ds, int a, int from, int to) {
    ds.n_repl(a, to) = ds.n_repl(a, from);
    ds.sample_time_[a][to] = ds.sample_time_[a][from];
    ds.sample_conc_[a][to] = ds.sample_conc_[a][from];
}

void clear_sample(Dataset& ds, int a, int s) {
    ds.n_repl(a, s) = 0;
    ds.sample_time_[a][s].fill(0);
    ds.sample_conc_[a][s].fill(0);
}

}  // namespace

void remove_animal(Dataset& ds, int n) {
    if (n < 1 || n > ds.ntot) return;
    // Working upwards reads each slot before it is overwritten: removing 2 of 4 copies 3 to 2,
    // then 4 to 3. The old slot 4 keeps its data beyond ntot.
    for (int b = n; b < ds.ntot; ++b) {
        ds.n_samples(b) = ds.n_samples(b + 1);
        ds.n_obs(b) = ds.n_obs(b + 1);
        ds.n_repl_[b] = ds.n_repl_[b + 1];
        ds.sample_time_[b] = ds.sample_time_[b + 1];
        ds.sample_conc_[b] = ds.sample_conc_[b + 1];
    }
    ds.ntot -= 1;
}

void remove_sample(Dataset& ds, int a, int s) {
    const int n = ds.n_samples(a);
    if (s < 1 || s > n) return;
    // Must come before the shift, which overwrites the replicate count of slot s.
    ds.n_obs(a) -= ds.n_repl(a, s);
    for (int k = s; k < n; ++k) copy_sample(ds, a, k + 1, k);
    clear_sample(ds, a, n);
    ds.n_samples(a) = n - 1;
}

int remove_samples_at(Dataset& ds, double t) {
    int changed = 0;
    for (int a = 1; a <= ds.ntot; ++a) {
        int found = 0;
        for (int s = 1; s <= ds.n_samples(a) && found == 0; ++s)
            for (int r = 1; r <= ds.n_repl(a, s); ++r)
                if (ds.sample_time(a, s, r) == t) {
                    found = s;
                    break;
                }
        if (found == 0) continue;
        // Done after the search loops have ended, because it moves samples and lowers n_samples.
        remove_sample(ds, a, found);
        ++changed;
    }
    return changed;
}

bool insert_sample(Dataset& ds, int a, double t, const std::vector<double>& concs) {
    const int n = ds.n_samples(a);
    const int count = static_cast<int>(concs.size());
    if (n >= DatasetLimits::max_samples || count < 1 || count > DatasetLimits::max_replicates) return false;
    int p = 1;
    // Counts the earlier samples: with times 12, 24, 36 and t = 24, p becomes 2, so the new sample
    // lands ahead of the equal one.
    for (int s = 1; s <= n; ++s)
        if (ds.sample_time(a, s, 1) < t) ++p;
    // Runs from the end down so that no sample is overwritten before it is copied; the full-animal
    // check keeps s + 1 within max_samples.
    for (int s = n; s >= p; --s) copy_sample(ds, a, s, s + 1);
    clear_sample(ds, a, p);
    for (int r = 1; r <= count; ++r) {
        ds.sample_time(a, p, r) = t;
        ds.sample_conc(a, p, r) = concs[static_cast<std::size_t>(r - 1)];
    }
    ds.n_repl(a, p) = count;
    ds.n_samples(a) = n + 1;
    ds.n_obs(a) += count;
    return true;
}

// Samples stay in their places, so the new time can break the ascending order.
int replace_time(Dataset& ds, double old_time, double new_time) {
    int changed = 0;
    for (int a = 1; a <= ds.ntot; ++a)
        for (int s = 1; s <= ds.n_samples(a); ++s)
            for (int r = 1; r <= ds.n_repl(a, s); ++r)
                if (ds.sample_time(a, s, r) == old_time) {
                    ds.sample_time(a, s, r) = new_time;
                    ++changed;
                }
    return changed;
}

bool sample_times_ascending(const Dataset& ds) {
    for (int a = 1; a <= ds.ntot; ++a)
        for (int s = 2; s <= ds.n_samples(a); ++s)
            if (ds.sample_time(a, s, 1) < ds.sample_time(a, s - 1, 1)) return false;
    return true;
}

int largest_sample_count(const Dataset& ds) {
    int largest = 0;
    for (int a = 1; a <= ds.ntot; ++a) largest = std::max(largest, ds.n_samples(a));
    return largest;
}

}  // namespace clearance
