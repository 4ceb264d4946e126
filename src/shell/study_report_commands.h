#pragma once

#include <ctime>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "model/session.h"
#include "model/ui.h"
#include "render/picture_file.h"
#include "reports/study_report.h"

namespace clearance {

// The study report: what an assessor files with a dossier. Runs TTSC, TSC, SCPM and SCLR on copies
// of the loaded session with the Analysis menu's commands, with the settings and check boxes as they
// are, then the Total Analysis, and makes one PDF of the identity and settings, the Total Analysis table,
// each method's result in words, the main plot of each method and the SCLR curves as vector
// drawings, the SCLR fits with the excluded animals and why, the data listing with the values below
// the LOQ marked and "About these results". The loaded session is left as it was.
//
// path is the dataset file the session was read from; its bytes give the SHA-256.
// What the user said about the study beyond the file: the unit of its times when the session does
// not know it (or to correct it), and the hours between milkings for the withdrawal period.
struct StudyReportOptions {
    std::optional<StudyTimeUnit> time_unit;
    std::optional<double> milking_interval;
};

// The desktop program's questions before a study report: the unit of the times when the session
// does not know it ("hours", "milkings" or "not recorded"), and the hours between milkings (empty:
// read from the sampling times). Nothing for Cancel; a wrong answer is told and asked again.
std::optional<StudyReportOptions> ask_study_report_options(const Session& s, Ui& ui);

RenderedFile render_study_report(const Session& loaded, const std::string& path, std::time_t now = 0,
                                 const StudyReportOptions& options = {});

// The input of the report's text pages, and its pictures in order with their captions, as
// render_study_report makes them; the text form of the report prints only the pages.
struct StudyReport {
    StudyReportInput input;
    std::vector<std::pair<std::string, Picture>> pictures;
    std::vector<std::unique_ptr<Session>> runs;  // the sessions the input points into
};
StudyReport run_study(const Session& loaded, const std::string& path, std::time_t now,
                      const StudyReportOptions& options = {});

// The pages of the report without its pictures, in order.
std::vector<PrintDocument> study_report_pages(const StudyReport& report);

}  // namespace clearance
