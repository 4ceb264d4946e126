#pragma once

#include <optional>

#include "reports/print_document.h"
#include "model/session.h"
#include "model/ui.h"

namespace clearance {

// Print > "print data file": the replicates of the open dataset, one page per animal.
// Nothing (after "select a data file!!!") when the dataset has fewer than two animals.
std::optional<PrintDocument> print_data_file(const Session& s, Ui& ui);

// Print > "print preprocessed data file": per sample the censored mean as loaded and the value after
// the LOQ floor and the monotonic regression, one page per animal. The monotonic step is always
// applied, whatever the check box says. The series are computed for the listing alone; the
// session's own pre-processed series stay as the last method run left them.
std::optional<PrintDocument> print_preprocessed_data(const Session& s, Ui& ui);

}  // namespace clearance
