// Whole documents compared byte for byte with the texts in tests/data/golden. A golden text is a
// fixture: after a deliberate change of a document, regenerate it with CLEARANCE_UPDATE_GOLDEN=1,
// read the difference line by line and keep it only when every changed line is right.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <functional>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "dataset/zev_file.h"
#include "methods/sclr_fit.h"
#include "methods/scpm.h"
#include "methods/total_analysis.h"
#include "methods/ttsc.h"
#include "reports/analysis_report.h"
#include "reports/data_listings.h"
#include "reports/text_sink.h"
#include "reports/total_analysis_report.h"
#include "reports/wt_list_report.h"
#include "text/number_format.h"
#include "support/scripted_ui.h"
#include "shell/analysis_commands.h"
#include "model/load_defaults.h"

namespace clearance {
namespace {

// A study of eight cows in duplicate, milked every 12 h up to 120 h, with a log-linear decline and
// measurement scatter; cow 3 has one replicate missing at 60 h and cow 7 ends below the LOQ. A ninth
// cow with a slowly rising low series can be added, which SCLR excludes.
const double study_times[10] = {12, 24, 36, 48, 60, 72, 84, 96, 108, 120};
const double study_conc[8][20] = {
    {224, 252, 131, 130, 68.9, 76.7, 54.5, 49.2, 31.4, 27.9, 16.6, 16.1, 7.11, 10.4, 5.74, 5.73, 2.41, 2.39, 1.58, 1.68},
    {292, 277, 161, 136, 83.8, 84.9, 38.8, 55.4, 25, 27.5, 11.2, 11, 6.26, 6.49, 3.88, 3.67, 1.77, 1.64, 0.938, 1.22},
    {164, 193, 122, 91.9, 71.6, 86.5, 32.5, 41.9, 26.8, 24.1, 18.1, 16.7, 8.37, 11.8, 7.13, 7.43, 4.95, 4.21, 2.51, 2.03},
    {334, 277, 142, 125, 65.4, 69.8, 45.7, 27.8, 15.1, 19.5, 11.6, 10.2, 3.51, 3.2, 2.46, 2.09, 0.982, 1.34, 0.683, 0.593},
    {259, 267, 176, 152, 83.3, 83.7, 33.9, 51.9, 27.5, 25.8, 9.83, 12, 8.33, 5.59, 3.97, 4.75, 1.86, 2.88, 1.37, 1.23},
    {238, 250, 138, 161, 73.2, 75.9, 56.4, 48.4, 25.2, 33.2, 21.4, 16.1, 8.34, 10.1, 5.99, 5.86, 4.51, 3.13, 2.64, 1.8},
    {299, 370, 192, 184, 82, 79.6, 38.3, 40.8, 17.5, 18.8, 9.44, 8.66, 4.67, 4.54, 2.71, 2.1, 0.904, 0.911, 0.463, 0.532},
    {189, 211, 149, 77.1, 54.5, 66.9, 38.9, 38, 19.6, 23, 12.4, 11, 9.72, 7.12, 3.54, 3.78, 2.11, 2.17, 0.826, 1.16},
};

std::string zev_line(double v) { return printed_number(v) + "\r\n"; }

std::string study_zev(bool with_rising_cow = false) {
    const int ntot = with_rising_cow ? 9 : 8;
    std::string out = "ST-2024-07\r\n3 March 2024\r\ndairy cow\r\n";
    for (double v : {double(ntot), 20.0, 0.5, -1.0, 2.0, 10.0}) out += zev_line(v);
    auto replicates = [](int a, int s) { return a == 3 && s == 5 ? 1 : 2; };
    auto conc = [](int a, int s, int r) {
        return a == 9 ? 2 + 0.1 * (s - 1) + 0.05 * (r - 1) : study_conc[a - 1][2 * (s - 1) + r - 1];
    };
    for (int a = 1; a <= ntot; ++a) out += zev_line(10);
    for (int a = 1; a <= ntot; ++a)
        for (int s = 1; s <= 10; ++s) out += zev_line(replicates(a, s));
    for (int a = 1; a <= ntot; ++a)
        for (int s = 1; s <= 10; ++s)
            for (int r = 1; r <= replicates(a, s); ++r) out += zev_line(study_times[s - 1]) + zev_line(conc(a, s, r));
    return out;
}

// Three cows in duplicate, two milkings; cow 2 has one replicate at 24 h, cow 3 falls below the
// LOQ of 4 in one replicate.
const char* const three_cows =
    "97-013\r\n12 May 1997\r\ncow\r\n 3 \r\n 40 \r\n 4 \r\n-1 \r\n 2 \r\n 2 \r\n"
    " 2 \r\n 2 \r\n 2 \r\n"
    " 2 \r\n 2 \r\n 2 \r\n 1 \r\n 2 \r\n 2 \r\n"
    " 12 \r\n 310 \r\n 12 \r\n 290 \r\n 24 \r\n 95.5 \r\n 24 \r\n 101 \r\n"
    " 12 \r\n 250 \r\n 12 \r\n 262 \r\n 24 \r\n 80 \r\n"
    " 12 \r\n 400 \r\n 12 \r\n 385 \r\n 24 \r\n 3.5 \r\n 24 \r\n 6 \r\n";

// Single replicates with a rise to be pooled (10, 5, 8, 2) and a mean below the LOQ of 2 before a
// higher one (0.5, 3).
const char* const rising_singles =
    "SR-01\r\n1 April 2024\r\ngoat\r\n 2 \r\n 4 \r\n 2 \r\n .1 \r\n 1 \r\n 4 \r\n"
    " 4 \r\n 2 \r\n"
    " 1 \r\n 1 \r\n 1 \r\n 1 \r\n 1 \r\n 1 \r\n"
    " 6 \r\n 10 \r\n 12 \r\n 5 \r\n 18 \r\n 8 \r\n 24 \r\n 2 \r\n"
    " 6 \r\n .5 \r\n 12 \r\n 3 \r\n";

std::unique_ptr<Session> session_with(const std::string& zev) {
    auto s = std::make_unique<Session>();
    ReadResult r = parse_dataset(zev, s->dataset);
    EXPECT_TRUE(r.ok) << r.reason;
    s->dataset.data_name = "golden.zev";
    return s;
}

struct GoldenCase {
    std::string name;
    std::function<std::string()> produce;
    // The case by its name in test output, not as the bytes of the record.
    friend void PrintTo(const GoldenCase& c, std::ostream* os) { *os << c.name; }
};

std::string document_text(const std::optional<PrintDocument>& doc) {
    EXPECT_TRUE(doc.has_value());
    return doc ? render_text(*doc) : std::string();
}

std::string listing(const char* zev, std::optional<PrintDocument> (*print)(const Session&, Ui&)) {
    auto s = session_with(zev);
    testing::ScriptedUi ui;
    return document_text(print(*s, ui));
}

// The study after one method run, with Tmax as the reader sets it (260 for 120 h).
std::unique_ptr<Session> study_after(void (*run)(Session&, Ui&), bool with_rising_cow = false,
                                     bool boxes_checked = true) {
    auto s = session_with(study_zev(with_rising_cow));
    s->settings.tmax = default_tmax(s->dataset.max_time);
    s->controls.monotonic_checked = boxes_checked;
    s->controls.lognormal_checked = boxes_checked;
    testing::ScriptedUi ui;
    ui.answer_defaults();
    run(*s, ui);
    return s;
}

std::string report_text(const Session& s, bool preview) {
    testing::ScriptedUi ui;
    return document_text(preview ? preview_report(s, ui) : print_report(s, ui));
}

std::vector<GoldenCase> golden_cases() {
    return {
        {"raw_listing", [] { return listing(three_cows, print_data_file); }},
        {"preprocessed_listing", [] { return listing(rising_singles, print_preprocessed_data); }},
        {"wt_list",
         [] {
             auto s = study_after(ttsc_command);
             testing::ScriptedUi ui;
             return document_text(print_wt_list(*s, ui));
         }},
        {"report_ttsc_printed", [] { return report_text(*study_after(ttsc_command), false); }},
        {"report_tsc_preview_normal",
         [] { return report_text(*study_after(tsc_command, false, /*boxes_checked=*/false), true); }},
        {"report_scpm_preview", [] { return report_text(*study_after(scpm_command), true); }},
        {"report_scpm_printed", [] { return report_text(*study_after(scpm_command), false); }},
        {"report_sclr_preview", [] { return report_text(*study_after(sclr_command, true), true); }},
        {"report_sclr_printed", [] { return report_text(*study_after(sclr_command, true), false); }},
        {"total_analysis",
         [] {
             auto s = study_after([](Session& s, Ui& ui) { total_analysis_command(s, ui); }, true);
             EXPECT_EQ(s->shell.total_done, 1);
             testing::ScriptedUi ui;
             return document_text(print_total_analysis(*s, ui));
         }},
    };
}

class GoldenDocument : public ::testing::TestWithParam<GoldenCase> {};

TEST_P(GoldenDocument, MatchesItsGoldenText) {
    const GoldenCase& c = GetParam();
    const std::string path = std::string(CLEARANCE_TEST_DATA) + "/golden/" + c.name + ".txt";
    const std::string actual = c.produce();
    if (std::getenv("CLEARANCE_UPDATE_GOLDEN") != nullptr) {
        std::ofstream(path, std::ios::binary) << actual;
        GTEST_SKIP() << "wrote " << path;
    }
    std::ifstream in(path, std::ios::binary);
    ASSERT_TRUE(in) << "missing golden text " << path;
    std::stringstream expected;
    expected << in.rdbuf();
    EXPECT_EQ(actual, expected.str());
}

INSTANTIATE_TEST_SUITE_P(Reports, GoldenDocument, ::testing::ValuesIn(golden_cases()),
                         [](const auto& info) { return info.param.name; });

}  // namespace
}  // namespace clearance
