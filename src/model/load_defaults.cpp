/*
 * Steps the axis limits up in round numbers.
 */
#include "model/load_defaults.h"

namespace clearance {

double default_tmax(int max_time) {
    if (max_time <= 15) return 20;
    // Integer division drops the remainder: 37 gives 20 * 4 = 80.
    if (max_time <= 200) return 20.0 * (max_time / 10 + 1);
    if (max_time <= 1000) return 200.0 * (max_time / 100 + 1);
    return 50;
}

double default_scale_cmax(int max_log_conc) { return max_log_conc + 2; }

}  // namespace clearance
