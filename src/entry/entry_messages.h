#pragma once

#include <string>

#include "model/shared_messages.h"

namespace clearance {

// invalid_number_message (shared_messages.h) is shown when a typed time or concentration is too
// large for a number (such as "1e400"): the dataset could never be saved with it, and the boxes
// would otherwise take it silently.

inline const std::string half_loq_notice = "the blanc concentration boxes will be automatically set to half of LOQ!!!";
inline const std::string not_enough_data_message = "not enough data (minimum=3) for this animal!!!";
inline const std::string zero_time_message = "zero time value is detected!!!";
inline const std::string extension_message = "extension must be (.zev) !!!";

}  // namespace clearance
