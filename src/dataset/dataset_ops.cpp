#include "dataset/dataset_ops.h"

#include <cmath>

namespace clearance {

void compute_derived_fields(Dataset& ds) {
    for (int a = 1; a <= ds.ntot; ++a) {
        for (int s = 1; s <= ds.n_samples(a); ++s) {
            const int n = ds.n_repl(a, s);
            double sum = 0;
            int n_censored = 0;
            for (int r = 1; r <= n; ++r) {
                const double c = ds.sample_conc(a, s, r);
                ds.censored(a, s, r) = c < ds.loq ? 1 : 0;
                n_censored += ds.censored(a, s, r);
                sum += c < ds.loq ? ds.loq : c;
                ds.time_of_sample(a, s) = ds.sample_time(a, s, r);
            }
            ds.conc_mean(a, s) = sum / n;
            // Replicates near the largest double overflow their sum, not their mean.
            if (!std::isfinite(sum)) {
                double mean = 0;
                for (int r = 1; r <= n; ++r) {
                    const double c = ds.sample_conc(a, s, r);
                    mean += (c < ds.loq ? ds.loq : c) / n;
                }
                ds.conc_mean(a, s) = mean;
            }
            // With replicates, a single quantified value is a better estimate of the sample than an
            // average with LOQ substitutes, so it stands alone.
            if (ds.repl > 1 && n_censored == n - 1) {
                for (int r = 1; r <= n; ++r)
                    if (ds.censored(a, s, r) == 0) ds.conc_mean(a, s) = ds.sample_conc(a, s, r);
            }
        }
        int n_obs = 0;
        for (int s = 1; s <= ds.n_samples(a); ++s) n_obs += ds.n_repl(a, s);
        ds.n_obs(a) = n_obs;
    }
}

int reference_animal(const Dataset& ds) {
    for (int a = ds.ntot; a >= 1; --a)
        if (ds.n_samples(a) == ds.n_milkings) return a;
    return 0;
}

namespace {

// Rotates sample `last` of animal a into position p; samples p..last-1 move up by one.
void rotate_into(Dataset& ds, int a, int p, int last) {
    if (p < 1 || p >= last) return;
    const int n_repl = ds.n_repl(a, last);
    const auto times = ds.sample_time_[a][last];
    const auto concs = ds.sample_conc_[a][last];
    for (int s = last; s > p; --s) {
        ds.n_repl(a, s) = ds.n_repl(a, s - 1);
        ds.sample_time_[a][s] = ds.sample_time_[a][s - 1];
        ds.sample_conc_[a][s] = ds.sample_conc_[a][s - 1];
    }
    ds.n_repl(a, p) = n_repl;
    ds.sample_time_[a][p] = times;
    ds.sample_conc_[a][p] = concs;
}

// First position among samples 1..last-1 whose time lies after the time of sample `last`; 0 when none.
int insertion_position(const Dataset& ds, int a, int last) {
    const double appended = ds.sample_time(a, last, 1);
    for (int k = 1; k < last; ++k)
        if (ds.sample_time(a, k, 1) > appended) return k;
    return 0;
}

}  // namespace

bool move_last_milking_into_order(Dataset& ds) {
    const int ref = reference_animal(ds);
    if (ref == 0) {
        for (int a = 1; a <= ds.ntot; ++a) {
            const int last = ds.n_samples(a);
            if (last >= 2) rotate_into(ds, a, insertion_position(ds, a, last), last);
        }
        return false;
    }
    // Only an animal whose last sample is the appended milking has something to move: one whose
    // appended sample was not taken ends with an older milking that is already in place. Each moved
    // sample goes where its own animal's times put it, which is the reference animal's position for
    // every animal that has all milkings, and keeps the times of an animal with gaps in order too.
    const double appended = ds.sample_time(ref, ds.n_milkings, 1);
    for (int a = 1; a <= ds.ntot; ++a) {
        const int last = ds.n_samples(a);
        if (last >= 2 && ds.sample_time(a, last, 1) == appended)
            rotate_into(ds, a, insertion_position(ds, a, last), last);
    }
    return true;
}

void clear_samples(Dataset& ds) {
    for (int a = 1; a <= DatasetLimits::max_animals; ++a) ds.n_samples(a) = 0;
    ds.ntot = 0;
}

}  // namespace clearance
