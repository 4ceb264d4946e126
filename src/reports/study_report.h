#pragma once

#include <optional>
#include <string>
#include <vector>

#include "model/data_units.h"
#include "model/session.h"
#include "reports/print_document.h"

namespace clearance {

// One method's result as the study report states it.
struct StudyMethodResult {
    std::string method;   // "TTSC"
    std::string variant;  // "lognormal, monotonic"; empty for SCLR, which reads neither box
    std::string words;    // result_in_words
    const Session* run = nullptr;  // the session after the run
};

struct StudyExclusion {
    int animal = 0;
    std::string reason;
};

// The Total Analysis under another choice of the fits or the factor, beside the one of the report.
struct StudySensitivityRun {
    std::string choice;  // "SCLR fits: classic"
    const Session* run = nullptr;  // after its Total Analysis; null when the choice is not available
    std::string refusal;           // why there is no table
};

// An animal whose classic fit ended short of the likelihood's maximum.
struct StudyFitShortfall {
    int animal = 0;
    double classic_deviance = 0;
    double ml_deviance = 0;
};

// What the study report is made of besides the pictures: the dataset as loaded with the settings
// of the run, its identity, the results of the runs.
struct StudyReportInput {
    const Session* loaded = nullptr;  // the dataset and settings, before any run
    std::string file_name;
    std::string sha256;
    std::string program;   // "Clearance 0.1.0"
    std::string run_time;  // "2026-12-20 17:30:05 UTC"
    // The units as known (from the session or the user's word) and a milking interval the user gave.
    DataUnits units;
    std::optional<double> milking_interval;
    std::vector<StudyMethodResult> results;
    std::optional<PrintDocument> total_table;  // nothing when the Total Analysis refused
    std::string total_refusal;
    const Session* total_run = nullptr;  // the session after the Total Analysis
    const Session* sclr_run = nullptr;  // the session after the SCLR run; null when it refused
    std::vector<StudyExclusion> excluded;
    // The Total Analysis under each other choice of the fits and of the factor.
    std::vector<StudySensitivityRun> sensitivity;
    std::vector<StudyFitShortfall> fit_shortfalls;
    bool deviances_known = false;  // the fits record their deviance, so shortfalls can be judged
    std::vector<double> sclr_deviance;  // by animal (slot 0 unused) when known
};

// The pages of the study report, in order: identity and settings; the Total Analysis table (or why
// there is none); the results in words with their withdrawal periods; how each method came to its
// result (TTSC and TSC, SCPM, SCLR); the sensitivity of the table; the data listing with the
// values below the LOQ marked; "About these results".
PrintDocument study_identity_page(const StudyReportInput& in);
PrintDocument study_total_page(const StudyReportInput& in);
PrintDocument study_results_page(const StudyReportInput& in);
PrintDocument study_safe_times_pages(const StudyReportInput& in);
PrintDocument study_scpm_page(const StudyReportInput& in);
PrintDocument study_sclr_fits_page(const StudyReportInput& in);
PrintDocument study_sensitivity_page(const StudyReportInput& in);
PrintDocument study_data_listing(const Dataset& ds, const DataUnits& units = {});
PrintDocument about_these_results_page();

// "About these results": what a reader needs to compare these withdrawal times with those of other
// programs, as lines of at most 76 characters. The README and the manual page carry the same text.
const std::vector<std::string>& about_these_results_text();

// Where the reason of an SCLR exclusion message is put in a few words ("fewer than 3 values above
// the LOQ"); the message itself when it is none of the known ones.
std::string sclr_exclusion_reason(SclrExclusion why);

// A listed replicate: its value, or below the LOQ "<LOQ (5 used)" with the value the sample means
// count it as (the LOQ), or "<LOQ (not used)" where the sample's one quantified replicate stands
// alone.
std::string listed_replicate(const Dataset& ds, int a, int s, int r);

}  // namespace clearance
