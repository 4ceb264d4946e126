#pragma once

#include <string>

namespace clearance {

// Message texts that more than one command shows, each written here once.

// No dataset, or one without data: the methods, the print-outs, the plots and the editor say so.
inline const std::string select_data_file_message = "select a data file!!!";
// The checks of the methods, in the words every method uses.
inline const std::string set_detection_limit_message = "set a detection limit!!!";
inline const std::string set_cv_method_message = "set a CV-method!!!";
inline const std::string set_mrl_message = "set an MRL!!!";
// A typed or given number too large for a double (such as "1e400"): the boxes, the Set commands
// and the command line refuse it so.
inline const std::string invalid_number_message = "invalid number!!!";

}  // namespace clearance
