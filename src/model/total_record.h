#pragma once

#include <array>

namespace clearance {

// Codes stored in the Total Analysis table in place of a withdrawal time.
inline constexpr double total_code_beyond_tmax = 9999;   // SCLR " > TMAX"
inline constexpr double total_code_infinite = 9998;      // SCLR WT infinit
inline constexpr double total_code_scpm_unsafe = 9991;   // SCPM without a consistent safe time
inline constexpr double total_code_none = 0;             // no withdrawal time

// Withdrawal times of the four methods under the four pre-processing variants, 1-based.
// Rows 1..4: lognormal+mono, lognormal, normal, normal+mono; row 5: animals used.
// Columns 1..4: SCLR, TSC, SCPM, TTSC.
struct TotalRecord {
    std::array<std::array<double, 5>, 6> total_wt{};

    double& at(int row, int col) { return total_wt[row][col]; }
    double at(int row, int col) const { return total_wt[row][col]; }
};

}  // namespace clearance
