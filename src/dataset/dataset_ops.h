#pragma once

#include "model/dataset.h"

namespace clearance {

// Censoring flags, censored sample means, sample times and replicate counts from the primary fields.
void compute_derived_fields(Dataset& ds);

// Highest-numbered animal that has a sample at every milking of the schedule; 0 when none has.
int reference_animal(const Dataset& ds);

// Moves the milking appended last to every animal into time order, using the reference animal's
// times to find where it belongs; the same position is used for every animal. Without a reference
// animal there is no common schedule, so each animal's last sample is placed by that animal's own
// times instead, and false is returned. Only sample_time, sample_conc and n_repl move.
bool move_last_milking_into_order(Dataset& ds);

// Empties the sample series of all 50 animals and sets ntot to 0.
void clear_samples(Dataset& ds);

}  // namespace clearance
