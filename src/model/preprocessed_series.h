#pragma once

#include <array>

#include "model/dataset_limits.h"

namespace clearance {

// Per-sample series of the pre-processing, indexed (sample, animal), 1-based.
struct PreprocessedSeries {
    using L = DatasetLimits;
    using Grid = std::array<std::array<double, L::max_animals + 1>, L::sample_slots + 1>;
    Grid pre_conc_{};
    Grid pre_log_conc_{};
    Grid mono_work_{};
    Grid mono_log_conc_{};

    double& pre_conc(int i, int a) { return pre_conc_[i][a]; }
    double pre_conc(int i, int a) const { return pre_conc_[i][a]; }
    double& pre_log_conc(int i, int a) { return pre_log_conc_[i][a]; }
    double pre_log_conc(int i, int a) const { return pre_log_conc_[i][a]; }
    double& mono_work(int i, int a) { return mono_work_[i][a]; }
    double mono_work(int i, int a) const { return mono_work_[i][a]; }
    double& mono_log_conc(int i, int a) { return mono_log_conc_[i][a]; }
    double mono_log_conc(int i, int a) const { return mono_log_conc_[i][a]; }
};

}  // namespace clearance
