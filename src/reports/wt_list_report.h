#pragma once

#include <optional>

#include "reports/print_document.h"
#include "model/session.h"
#include "model/ui.h"

namespace clearance {

// Entries of the TTSC list on one printed page of the WT list.
inline constexpr int wt_list_entries_per_page = 50;

// The WT list window's "print": the TTSC list of the last TTSC or TSC run, 50 entries a page, each
// page headed by the dataset header and "page  p of P". Nothing (after "select a data file!!!")
// when the dataset has fewer than two animals; a document without pages when the list is empty.
std::optional<PrintDocument> print_wt_list(const Session& s, Ui& ui);

}  // namespace clearance
