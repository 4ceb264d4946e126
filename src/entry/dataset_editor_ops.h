#pragma once

#include <vector>

#include "model/dataset.h"

namespace clearance {

// The changes the dataset editor makes to the primary fields. Each keeps n_obs in step; none
// checks its arguments beyond what keeps it inside the arrays, the editor's commands do that.

// Animal n leaves; the animals after it move down one number, each with all its samples.
void remove_animal(Dataset& ds, int n);

// Sample s of animal a leaves; the later samples move down one place. The vacated slot is cleared.
void remove_sample(Dataset& ds, int a, int s);

// In every animal, the first sample with a replicate at time t leaves (animals without one keep
// all their samples). Returns the number of animals that lost a sample.
int remove_samples_at(Dataset& ds, double t);

// A sample at time t with the given replicate concentrations goes into animal a after every sample
// whose time lies below t. False, and nothing changed, when the animal is full or concs holds no or
// too many values.
bool insert_sample(Dataset& ds, int a, double t, const std::vector<double>& concs);

// Every replicate of every sample whose time equals old_time gets new_time. Returns the number of
// replicates changed.
int replace_time(Dataset& ds, double old_time, double new_time);

// True when every animal's sample times rise or stay level from one sample to the next.
bool sample_times_ascending(const Dataset& ds);

// The largest n_samples over the animals, 0 without animals.
int largest_sample_count(const Dataset& ds);

}  // namespace clearance
