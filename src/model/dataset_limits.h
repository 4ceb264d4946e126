#pragma once

namespace clearance {

// Fixed capacities of a dataset. Storage is sized once from these; slot 0 of every index is unused
// so the code can keep the 1-based numbering of animals, samples, replicates and milkings.
struct DatasetLimits {
    static constexpr int max_animals = 50;
    static constexpr int max_samples = 50;
    // One spare sample slot: scratch space while an appended milking is moved into order.
    static constexpr int sample_slots = max_samples + 1;
    static constexpr int max_replicates = 3;
    static constexpr int max_schedule = 50;
    // Lower limits of the entry dialogs; the file reader does not apply them.
    static constexpr int min_animals_for_entry = 3;
    static constexpr int min_samples_for_entry = 2;
};

}  // namespace clearance
