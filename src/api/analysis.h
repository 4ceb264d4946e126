#pragma once

// The withdrawal-time calculations as a library: no windows, no Session, no Ui to implement.
//
//   auto ds = clearance::read_dataset_file("study.zev");
//   if (!ds.dataset) { std::cerr << ds.reason << "\n"; return 3; }
//   clearance::AnalysisOptions o;                        // Total Analysis, 95 %, 1 animal a tank
//   clearance::AnalysisResult r = clearance::analyze(*ds.dataset, o);
//   std::cout << clearance::total_cell_text(r.total.at(1, 1), r.scpm.record.scpm_last_unsafe_time);

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "methods/sclr_fit.h"
#include "methods/scpm.h"
#include "methods/total_analysis.h"
#include "methods/ttsc.h"
#include "model/dataset.h"
#include "model/method_options.h"
#include "model/outcome.h"
#include "model/outcome_text.h"
#include "model/total_record.h"

namespace clearance {

struct AnalysisOptions {
    Method method = Method::none;  // none: the Total Analysis
    // Pre-processing, confidence, animals per tank, Tmax. A Tmax of 0 or less takes the time frame
    // opening the file sets (from the dataset's last sampling time), as the desktop program does.
    MethodOptions options = {true, true, 1, z_conf_95, 1, 0};
    // How SCPM and SCLR fit censored series and which tolerance factor the methods take; these
    // two decide, whatever options.fits and options.factor hold.
    Fits fits = Fits::ml;
    Factor factor = Factor::specified;
};

// A message box the run would have shown.
struct AnalysisMessage {
    std::string text;
    std::string title;
};

struct AnalysisResult {
    Method method = Method::none;  // as asked; none for the Total Analysis
    // The single method's outcome; for the Total Analysis refused, or of kind none with the
    // result in `total`.
    Outcome outcome;
    // The last run of each method (for the Total Analysis: of its last variant, normal+mono);
    // a method that did not run has an outcome of kind none.
    TtscResult ttsc;
    TtscResult tsc;
    ScpmResult scpm;
    SclrResult sclr;
    TotalRecord total;
    // What the run said: message boxes, and every text of the status line in order.
    std::vector<AnalysisMessage> messages;
    std::vector<std::string> status;
};

// Runs one method or the Total Analysis on a dataset as read from a file.
std::unique_ptr<AnalysisResult> analyze(const Dataset& ds, const AnalysisOptions& o);

struct DatasetFile {
    std::unique_ptr<Dataset> dataset;  // empty when the file was refused
    std::string reason;                // why, with the line where it applies
};

// Reads a .zev file: the dataset, or the reason it was refused.
DatasetFile read_dataset_file(const std::string& path);

}  // namespace clearance
