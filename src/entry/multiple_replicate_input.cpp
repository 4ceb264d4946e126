/*
 * Keeps a list of typed replicate texts for each milking row and converts the lists to samples of
 * the current animal. Texts are only collected while typing; store_rows() parses them and closes
 * the gaps that "*" marks leave. Row locking, row times and concentration checks come from the
 * base class, which the overrides here serve.
 */
#include "entry/multiple_replicate_input.h"

#include <algorithm>

#include "text/number_format.h"

namespace clearance {
namespace {

const std::string missing_mark = "*";

}  // namespace

MultipleReplicateInputPresenter::MultipleReplicateInputPresenter(Session& s, Ui& ui, TimeUnit unit)
    : DataInputPresenter(s, ui, unit, Writer::multiple_replicate_entry) {
    // Called from this body because virtual calls made during the base constructor would not reach
    // this class's overrides.
    open();
}

int MultipleReplicateInputPresenter::replicates() const {
    return std::clamp(s_.dataset.repl, 1, DatasetLimits::max_replicates);
}

ListColour MultipleReplicateInputPresenter::colour(int k) const {
    if (row_locked(k)) return ListColour::green;
    return static_cast<int>(values_[k].size()) < replicates() ? ListColour::light_red : ListColour::light_green;
}

EnterResult MultipleReplicateInputPresenter::enter_value(int k, const std::string& text) {
    if (!row_editable(k) || static_cast<int>(values_[k].size()) >= replicates()) return EnterResult::ignored;
    values_[k].push_back(text);
    return static_cast<int>(values_[k].size()) == replicates() ? EnterResult::filled : EnterResult::appended;
}

void MultipleReplicateInputPresenter::choose_value(int k, int index) {
    // The stored samples shown beside an appended milking are for reference, as in the
    // single-replicate dialog; correcting them is the editor's business.
    if (!row_editable(k) || index < 0 || index >= static_cast<int>(values_[k].size())) return;
    const std::string answer = ui_.input("enter correct concentration", "", values_[k][index]);
    if (answer.empty()) return;
    // The answer moves to the end: choosing index 0 of 1, 2, 3 and typing 9 gives 2, 3, 9.
    values_[k].erase(values_[k].begin() + index);
    values_[k].push_back(answer);
}

void MultipleReplicateInputPresenter::clear_values() {
    for (auto& v : values_) v.clear();
}

void MultipleReplicateInputPresenter::show_stored_values(int a) {
    clear_values();
    const Dataset& ds = s_.dataset;
    // Stops before the last shown row, which stays empty for new values.
    for (int k = 1; k < rows_shown(); ++k) {
        const int n = std::clamp(ds.n_repl(a, k), 0, replicates());
        for (int r = 1; r <= n; ++r) values_[k].push_back(plain_number(ds.sample_conc(a, k, r)));
        // Padding with the mark fills the list, so a stored sample with fewer replicates still
        // counts as complete.
        for (int r = n + 1; r <= replicates(); ++r) values_[k].push_back(missing_mark);
    }
}

int MultipleReplicateInputPresenter::store_rows() {
    Dataset& ds = s_.dataset;
    const int a = s_.entry.current_animal;
    const int repl = replicates();
    int missing = 0;
    bool half_loq_ok = false;
    for (int k = 1; k <= ds.n_samples(a) && k <= row_count; ++k) {
        int q = 0;
        for (int i = 1; i <= repl; ++i) {
            const std::string value = i <= static_cast<int>(values_[k].size()) ? values_[k][i - 1] : "";
            if (value == missing_mark) {
                // The row counts as missing only when its last position is also a mark, so missing
                // never changes before a value of the same row is stored.
                if (++q == repl) ++missing;
                continue;
            }
            double time = 0, conc = 0;
            if (!row_time(k, time) || !typed_concentration(value, conc)) return -1;
            if (conc <= 0) {
                if (!half_loq_allowed(half_loq_ok)) return -1;
                conc = 0.5 * ds.loq;
            }
            // Samples and replicates both move down over gaps. With repl 3, the row 5, *, 7 stores
            // 5 as replicate 1 and 7 as replicate 2, and n_repl becomes 2; after one fully missing
            // row, row 3 becomes sample 2.
            const int s = k - missing;
            ds.sample_time(a, s, i - q) = time;
            ds.sample_conc(a, s, i - q) = conc;
        }
        if (q < repl) ds.n_repl(a, k - missing) = repl - q;
    }
    return missing;
}

}  // namespace clearance
