#pragma once

#include <optional>
#include <string>
#include <vector>

#include "model/session.h"
#include "reports/print_document.h"

namespace clearance {

// One method's result as the study report states it.
struct StudyMethodResult {
    std::string method;   // "TTSC"
    std::string variant;  // "lognormal, monotonic"
    std::string words;    // result_in_words
};

struct StudyExclusion {
    int animal = 0;
    std::string reason;
};

// What the study report is made of besides the pictures: the dataset as loaded with the settings
// of the run, its identity, the results of the runs.
struct StudyReportInput {
    const Session* loaded = nullptr;  // the dataset and settings, before any run
    std::string file_name;
    std::string sha256;
    std::string program;   // "Clearance 0.1.0"
    std::string run_time;  // "2026-12-20 17:30:05 UTC"
    std::vector<StudyMethodResult> results;
    std::optional<PrintDocument> total_table;  // nothing when the Total Analysis refused
    std::string total_refusal;
    const Session* sclr_run = nullptr;  // the session after the SCLR run; null when it refused
    std::vector<StudyExclusion> excluded;
};

// The pages of the study report, in order: identity and settings; the Total Analysis table (or why
// there is none); the results in words; the SCLR fits; the data listing with the values below the
// LOQ marked; "About these results".
PrintDocument study_identity_page(const StudyReportInput& in);
PrintDocument study_total_page(const StudyReportInput& in);
PrintDocument study_results_page(const StudyReportInput& in);
PrintDocument study_sclr_fits_page(const StudyReportInput& in);
PrintDocument study_data_listing(const Dataset& ds);
PrintDocument about_these_results_page();

// "About these results": what a reader needs to compare these withdrawal times with those of other
// programs, as lines of at most 76 characters. The README and the manual page carry the same text.
const std::vector<std::string>& about_these_results_text();

// Where the reason of an SCLR exclusion message is put in a few words ("fewer than 3 values above
// the LOQ"); the message itself when it is none of the known ones.
std::string sclr_exclusion_reason(SclrExclusion why);

}  // namespace clearance
