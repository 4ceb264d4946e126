#pragma once

#include <string>

namespace clearance {

// The titles the written documents carry in their page headers and file metadata, the same from
// the command-line tool and from the desktop program.
inline const std::string total_analysis_title = "Total Analysis";
inline const std::string data_listing_title = "Data listing";
inline const std::string preprocessed_listing_title = "Pre-processed data listing";
inline const std::string wt_list_title = "WT list of the TTSC analysis";
inline const std::string study_report_title = "Study report";

// "Analysis report (TTSC)" for the method of the run ("Calc. Method"), "Analysis report preview
// (TTSC)" for the report window's pages.
inline std::string analysis_report_title(std::string method_text, bool preview = false) {
    while (!method_text.empty() && method_text.back() == ' ') method_text.pop_back();
    while (!method_text.empty() && method_text.front() == ' ') method_text.erase(0, 1);
    std::string title = preview ? "Analysis report preview" : "Analysis report";
    if (!method_text.empty()) title += " (" + method_text + ")";
    return title;
}

}  // namespace clearance
