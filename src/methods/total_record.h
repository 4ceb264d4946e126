#pragma once

namespace clearance {

// The table of the last Total Analysis.
struct TotalRecord {
};

}  // namespace clearance
