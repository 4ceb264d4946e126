#pragma once

namespace clearance {

// Result of the last TTSC or TSC run: the test concentrations and their tolerance limits.
struct TtscRecord {
};

}  // namespace clearance
