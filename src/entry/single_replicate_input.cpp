/*
 * Keeps one typed concentration text for each milking row and converts them to samples with a
 * single replicate. store_rows() works on the current animal, skips rows marked "*" and returns
 * how many it skipped, or -1 when a row is refused.
 */
#include "entry/single_replicate_input.h"

#include "text/number_format.h"

namespace clearance {

SingleReplicateInputPresenter::SingleReplicateInputPresenter(Session& s, Ui& ui, TimeUnit unit)
    : DataInputPresenter(s, ui, unit, Writer::single_replicate_entry) {
    open();
}

void SingleReplicateInputPresenter::type_conc(int k, const std::string& text) {
    if (k < 1 || k > rows_shown() || row_locked(k)) return;
    concs_[k] = text;
}

void SingleReplicateInputPresenter::clear_values() { concs_.fill(""); }

void SingleReplicateInputPresenter::show_stored_values(int a) {
    concs_.fill("");
    // The last shown row is left empty, since it has no stored value to show.
    for (int k = 1; k < rows_shown(); ++k) concs_[k] = plain_number(s_.dataset.sample_conc(a, k, 1));
}

int SingleReplicateInputPresenter::store_rows() {
    Dataset& ds = s_.dataset;
    const int a = s_.entry.current_animal;
    int missing = 0;
    bool half_loq_ok = false;
    for (int k = 1; k <= ds.n_samples(a) && k <= row_count; ++k) {
        if (concs_[k] == "*") {
            ++missing;
            continue;
        }
        double time = 0, conc = 0;
        if (!row_time(k, time) || !typed_concentration(concs_[k], conc)) return -1;
        // The row is stored only once its concentration is settled, so that a Cancel leaves no
        // concentration <= 0 in the dataset.
        if (conc <= 0) {
            if (!half_loq_allowed(half_loq_ok)) return -1;
            // With an LOQ of 10, a typed 0 is stored as 5.
            conc = 0.5 * ds.loq;
        }
        // Later rows move down over skipped ones: 4, *, 6 fills samples 1 and 2 and returns 1.
        // n_samples is not changed here.
        const int s = k - missing;
        ds.sample_time(a, s, 1) = time;
        ds.sample_conc(a, s, 1) = conc;
        ds.n_repl(a, s) = 1;
    }
    return missing;
}

}  // namespace clearance
