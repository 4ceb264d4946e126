#pragma once

#include <vector>

#include "model/dataset_limits.h"

namespace clearance {

// Per-sample series of the pre-processing, indexed (sample, animal), 1-based.
//
// Held for the samples and animals of the dataset it was made from (size_to), not for the
// capacity: a run makes one for every variant and the shell stores each, so a series the size
// of the capacity was mostly zeros written and copied. A slot outside reads as 0, as the unused
// slots of a fresh series always have; writing one outside widens the series to the capacity.
struct PreprocessedSeries {
    using L = DatasetLimits;

    // [0..samples] × [0..animals], all 0.
    void size_to(int samples, int animals) {
        rows_ = samples + 1;
        cols_ = animals + 1;
        for (std::vector<double>* g : {&pre_conc_, &pre_log_conc_, &mono_work_, &mono_log_conc_})
            g->assign(static_cast<std::size_t>(rows_) * cols_, 0.0);
    }
    int sample_slots_held() const { return rows_; }
    int animal_slots_held() const { return cols_; }

    double& pre_conc(int i, int a) { return slot(pre_conc_, i, a); }
    double pre_conc(int i, int a) const { return value(pre_conc_, i, a); }
    double& pre_log_conc(int i, int a) { return slot(pre_log_conc_, i, a); }
    double pre_log_conc(int i, int a) const { return value(pre_log_conc_, i, a); }
    double& mono_work(int i, int a) { return slot(mono_work_, i, a); }
    double mono_work(int i, int a) const { return value(mono_work_, i, a); }
    double& mono_log_conc(int i, int a) { return slot(mono_log_conc_, i, a); }
    double mono_log_conc(int i, int a) const { return value(mono_log_conc_, i, a); }

private:
    double value(const std::vector<double>& g, int i, int a) const {
        return i < rows_ && a < cols_ ? g[static_cast<std::size_t>(i) * cols_ + a] : 0.0;
    }
    double& slot(std::vector<double>& g, int i, int a) {
        if (i >= rows_ || a >= cols_) widen();
        // Past the capacity this is out of range, which checked builds stop at.
        return g[static_cast<std::size_t>(i) * cols_ + a];
    }
    void widen() {
        PreprocessedSeries wide;
        wide.size_to(L::sample_slots, L::max_animals);
        for (int i = 0; i < rows_; ++i)
            for (int a = 0; a < cols_; ++a) {
                const std::size_t from = static_cast<std::size_t>(i) * cols_ + a;
                const std::size_t to = static_cast<std::size_t>(i) * wide.cols_ + a;
                wide.pre_conc_[to] = pre_conc_[from];
                wide.pre_log_conc_[to] = pre_log_conc_[from];
                wide.mono_work_[to] = mono_work_[from];
                wide.mono_log_conc_[to] = mono_log_conc_[from];
            }
        *this = std::move(wide);
    }

    int rows_ = 0;
    int cols_ = 0;
    std::vector<double> pre_conc_;
    std::vector<double> pre_log_conc_;
    std::vector<double> mono_work_;
    std::vector<double> mono_log_conc_;
};

}  // namespace clearance
