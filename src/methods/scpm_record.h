#pragma once

namespace clearance {

// Result of the last SCPM run: the tolerance limit at each milking time.
struct ScpmRecord {
};

}  // namespace clearance
