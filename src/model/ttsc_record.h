#pragma once

#include <array>
#include <vector>

#include "model/dataset_limits.h"

namespace clearance {

// Result of the last TTSC or TSC run: the test concentrations with their tolerance limits, and the
// per-animal times to safe concentration. Indices are 1-based.
//
// The three lists hold as many entries as the run listed (size_list), not the capacity: a Total
// Analysis makes eight of these and the shell stores each, so lists of the capacity were mostly
// zeros written and copied. An entry past the list reads as 0; writing one widens the list, up
// to the capacity.
struct TtscRecord {
    using L = DatasetLimits;
    // c_last, the MRL and at most every other sample of every animal once: the list is never cut.
    static constexpr int max_test_conc = 2 + L::max_animals * L::max_samples;
    using List = std::vector<double>;
    using PerAnimal = std::array<double, L::max_animals + 1>;

    // The TTSC list, ascending in concentration.
    List test_conc_;
    List wt_raw_;   // "WT": the tolerance limit at each test concentration
    List wt_mono_;  // "MWT": the same made non-increasing in the concentration
    int n_test_conc = 0;
    int mrl_index = 0;  // last entry equal to the MRL

    // Times to safe concentration at the concentration of the last safe_times call (0: none).
    PerAnimal ttsc_time_{};
    PerAnimal ttsc_log_time_{};  // ln ttsc_time; 0 where ttsc_time is 0
    PerAnimal safe_time_at_mrl_{};

    // The tolerance limit computed last.
    double tol_mean = 0;    // mean of the times, or of their logs
    double tol_sd = 0;      // standard deviation used, after the minimum
    double t_quantile = 0;  // noncentral t quantile

    int no_safe_time = 0;  // 1 when TSC found an animal without a safe time at the MRL

    // Entries [0..n] of each list, all 0.
    void size_list(int n) {
        for (List* l : {&test_conc_, &wt_raw_, &wt_mono_}) l->assign(static_cast<std::size_t>(n) + 1, 0.0);
    }

    double& test_conc(int k) { return entry(test_conc_, k); }
    double test_conc(int k) const { return value(test_conc_, k); }
    double& wt_raw(int k) { return entry(wt_raw_, k); }
    double wt_raw(int k) const { return value(wt_raw_, k); }
    double& wt_mono(int k) { return entry(wt_mono_, k); }
    double wt_mono(int k) const { return value(wt_mono_, k); }
    double& ttsc_time(int a) { return ttsc_time_[a]; }
    double ttsc_time(int a) const { return ttsc_time_[a]; }
    double& ttsc_log_time(int a) { return ttsc_log_time_[a]; }
    double ttsc_log_time(int a) const { return ttsc_log_time_[a]; }
    double& safe_time_at_mrl(int a) { return safe_time_at_mrl_[a]; }
    double safe_time_at_mrl(int a) const { return safe_time_at_mrl_[a]; }

private:
    static double value(const List& l, int k) {
        return k >= 0 && static_cast<std::size_t>(k) < l.size() ? l[static_cast<std::size_t>(k)] : 0.0;
    }
    static double& entry(List& l, int k) {
        if (k >= 0 && k <= max_test_conc && static_cast<std::size_t>(k) >= l.size()) l.resize(static_cast<std::size_t>(k) + 1);
        // Past the capacity this is out of range, which checked builds stop at.
        return l[static_cast<std::size_t>(k)];
    }
};

}  // namespace clearance
