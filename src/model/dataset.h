#pragma once

#include <array>
#include <string>

#include "model/dataset_limits.h"

namespace clearance {

// The one open residue-depletion dataset. Indices are 1-based and written animal first;
// values beyond the current counts may hold an earlier dataset's values and are never data.
struct Dataset {
    using L = DatasetLimits;

    // Header.
    std::string exp_no;
    std::string exp_date;
    std::string species;
    int ntot = 0;
    double mrl = 0;
    double loq = 0;
    double cv_method = 0;  // -1: computed from the replicates
    int repl = 1;
    int n_milkings = 0;

    // Milking schedule in hours, filled by the entry dialogs and the editor; not stored in files.
    std::array<double, L::max_schedule + 1> milking_time_{};

    // Primary fields.
    std::array<int, L::max_animals + 1> n_samples_{};
    std::array<std::array<int, L::sample_slots + 1>, L::max_animals + 1> n_repl_{};
    using ReplicateGrid =
        std::array<std::array<std::array<double, L::max_replicates + 1>, L::sample_slots + 1>, L::max_animals + 1>;
    ReplicateGrid sample_time_{};
    ReplicateGrid sample_conc_{};

    // Derived fields (compute_derived_fields).
    std::array<std::array<std::array<int, L::max_replicates + 1>, L::sample_slots + 1>, L::max_animals + 1> censored_{};
    std::array<std::array<double, L::sample_slots + 1>, L::max_animals + 1> conc_mean_{};
    std::array<std::array<double, L::sample_slots + 1>, L::max_animals + 1> time_of_sample_{};
    std::array<int, L::max_animals + 1> n_obs_{};
    int max_time = 0;
    int max_log_conc = -2;

    // File identity.
    std::string data_path;
    std::string data_name;

    double& milking_time(int k) { return milking_time_[k]; }
    double milking_time(int k) const { return milking_time_[k]; }
    int& n_samples(int a) { return n_samples_[a]; }
    int n_samples(int a) const { return n_samples_[a]; }
    int& n_repl(int a, int s) { return n_repl_[a][s]; }
    int n_repl(int a, int s) const { return n_repl_[a][s]; }
    double& sample_time(int a, int s, int r) { return sample_time_[a][s][r]; }
    double sample_time(int a, int s, int r) const { return sample_time_[a][s][r]; }
    double& sample_conc(int a, int s, int r) { return sample_conc_[a][s][r]; }
    double sample_conc(int a, int s, int r) const { return sample_conc_[a][s][r]; }
    int& censored(int a, int s, int r) { return censored_[a][s][r]; }
    int censored(int a, int s, int r) const { return censored_[a][s][r]; }
    double& conc_mean(int a, int s) { return conc_mean_[a][s]; }
    double conc_mean(int a, int s) const { return conc_mean_[a][s]; }
    double& time_of_sample(int a, int s) { return time_of_sample_[a][s]; }
    double time_of_sample(int a, int s) const { return time_of_sample_[a][s]; }
    int& n_obs(int a) { return n_obs_[a]; }
    int n_obs(int a) const { return n_obs_[a]; }
};

}  // namespace clearance
