#pragma once

// The choices an analysis runs under, shared by the library's users and the program itself.

namespace clearance {

// One choice sets both the proportion of animals a tolerance limit covers and its confidence:
// 95 % of the animals with 95 % confidence, or 99 % with 99 %. The value is the percentage.
enum class Confidence { p95 = 95, p99 = 99 };

}  // namespace clearance
