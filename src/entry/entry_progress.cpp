/*
 * Reads the session's entry flags to tell whether a dataset is still being typed in, and takes
 * back appended animals or milkings left without replicates. The derived fields are computed again
 * only after something was removed.
 */
#include "entry/entry_progress.h"

#include <algorithm>

#include "dataset/dataset_ops.h"

namespace clearance {

bool entry_in_progress(const Session& s) { return s.entry.new_dataset_pending == 1 || s.entry.editor_from_entry == 1; }

namespace {

bool has_empty_sample(const Dataset& ds, int a) {
    for (int i = 1; i <= ds.n_samples(a); ++i)
        if (ds.n_repl(a, i) < 1) return true;
    return false;
}

}  // namespace

bool discard_unfinished_append(Session& s) {
    Dataset& ds = s.dataset;
    bool changed = false;
    if (s.entry.adding_animals == 1 && ds.ntot >= 1 && has_empty_sample(ds, ds.ntot)) {
        ds.n_samples(ds.ntot) = 0;
        --ds.ntot;
        changed = true;
    }
    if (s.entry.adding_milking == 1) {
        // Runs after the animal step, so an animal just dropped is not visited; at most one sample
        // per animal goes.
        for (int a = 1; a <= ds.ntot; ++a) {
            const int last = ds.n_samples(a);
            if (last >= 1 && ds.n_repl(a, last) < 1) {
                --ds.n_samples(a);
                changed = true;
            }
        }
    }
    if (!changed) return false;
    int largest = 0;
    for (int a = 1; a <= ds.ntot; ++a) largest = std::max(largest, ds.n_samples(a));
    // Set before the derived fields are computed, from the samples that remain.
    ds.n_milkings = largest;
    compute_derived_fields(ds);
    return true;
}

}  // namespace clearance
