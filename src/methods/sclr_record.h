#pragma once

namespace clearance {

// Per-animal SCLR fits and the tank tolerance stage.
struct SclrRecord {
    int sclr_fitted = -1;
    int sclr_ok = -1;
    int n_excluded = 0;
};

}  // namespace clearance
