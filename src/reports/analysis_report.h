#pragma once

#include <optional>

#include "reports/print_document.h"
#include "model/session.h"
#include "model/ui.h"

namespace clearance {

// The two forms of the analysis report: the report window's two preview pages and the printed
// document. They state the same settings and results with small differences in layout.
enum class ReportForm { preview_page1, preview_page2, printed };

// The report of the last single-method run in the given form, built from the records as they are
// now, without any check. The monotonic and lognormal lines follow the main window's check boxes at
// the time the report is made, not the settings of the run. Page 2 of a TTSC or TSC run has no lines.
PrintDocument build_analysis_report(const Session& s, ReportForm form);

// Show > "report preview": after its checks, the two preview pages as they would be drawn now (page 1,
// then page 2, which may be empty). Nothing after "select a data file!!!" or
// "(re-)analyse the data file with single method!!!". The report window draws pages again with
// build_analysis_report when it turns a page, so a page shows the records at the time it is drawn.
std::optional<PrintDocument> preview_report(const Session& s, Ui& ui);

// Print > "print analysis report": after its checks (which also refuse a run without a withdrawal
// time), the printed document.
std::optional<PrintDocument> print_report(const Session& s, Ui& ui);

}  // namespace clearance
