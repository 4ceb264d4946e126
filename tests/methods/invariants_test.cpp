#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>

#include "../../fuzz/invariants.h"
#include "shell/analysis_commands.h"

namespace clearance {
namespace {

namespace fs = std::filesystem;
using invariants::RunSettings;

std::string bytes_of(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

// A .zev text from its lines; `animals` single-replicate animals sampled at `times` with the
// concentrations of `concs` row by row.
std::string zev_text(double mrl, double loq, double cv, const std::vector<double>& times,
                     const std::vector<std::vector<double>>& concs) {
    std::ostringstream out;
    out << "edge\r\nd\r\ncow\r\n" << concs.size() << "\r\n" << mrl << "\r\n" << loq << "\r\n" << cv << "\r\n1\r\n"
        << times.size() << "\r\n";
    for (std::size_t a = 0; a < concs.size(); ++a) out << concs[a].size() << "\r\n";
    for (const auto& row : concs)
        for (std::size_t s = 0; s < row.size(); ++s) out << "1\r\n";
    out.precision(17);
    for (const auto& row : concs)
        for (std::size_t s = 0; s < row.size(); ++s) out << times[s] << "\r\n" << row[s] << "\r\n";
    return out.str();
}

struct DatasetCase {
    std::string name;
    std::string bytes;
};

// Datasets at the edges of what the methods meet: besides every file the tests keep, a handful
// of studies built to be awkward.
std::vector<DatasetCase> dataset_cases() {
    std::vector<DatasetCase> cases;
    for (const fs::path& dir : {fs::path(CLEARANCE_EXAMPLES), fs::path(CLEARANCE_TEST_DATA),
                               fs::path(CLEARANCE_TEST_DATA) / "fuzz"})
        for (const auto& e : fs::directory_iterator(dir))
            if (e.is_regular_file() && (e.path().extension() == ".zev" || dir.filename() == "fuzz"))
                cases.push_back({dir.filename().string() + "_" + e.path().stem().string(), bytes_of(e.path())});
    std::sort(cases.begin(), cases.end(), [](const auto& a, const auto& b) { return a.name < b.name; });

    const std::vector<double> t = {12, 24, 36, 48};
    cases.push_back({"all_below_loq", zev_text(10, 5, 0.1, t, {{4, 3, 2, 1}, {4, 3, 2, 1}, {3, 2, 1, 1}})});
    cases.push_back({"never_below_mrl", zev_text(1, 0.5, 0.1, t, {{90, 80, 70, 60}, {95, 85, 75, 65}, {99, 9, 8, 7}})});
    cases.push_back({"rising", zev_text(10, 1, 0.1, t, {{1, 5, 50, 500}, {2, 6, 60, 600}, {3, 7, 70, 700}})});
    cases.push_back({"identical_animals", zev_text(10, 1, 0.1, t, {{80, 20, 5, 1}, {80, 20, 5, 1}, {80, 20, 5, 1}})});
    cases.push_back({"one_time", zev_text(10, 1, 0.1, {12}, {{80}, {60}, {5}})});
    cases.push_back({"one_animal", zev_text(10, 1, 0.1, t, {{80, 20, 5, 1}})});
    cases.push_back({"times_near_zero",
                     zev_text(10, 1, 0.1, {1e-300, 1e-200, 1e-100, 1}, {{80, 20, 5, 1}, {70, 9, 3, 1}, {60, 8, 2, 1}})});
    cases.push_back({"huge_values", zev_text(1e300, 1e290, 0.1, {1e300, 1e301, 1e302, 1e303},
                                             {{1e305, 1e304, 1e300, 1e291}, {1e306, 1e303, 1e299, 1e289},
                                              {1e307, 1e302, 1e298, 1e288}})});
    cases.push_back({"tiny_values", zev_text(1e-300, 1e-305, 0.1, t,
                                             {{1e-290, 1e-300, 1e-304, 1e-306}, {1e-295, 1e-301, 1e-303, 1e-307},
                                              {1e-292, 1e-299, 1e-306, 1e-308}})});
    cases.push_back({"cv_huge", zev_text(10, 1, 1e6, t, {{80, 20, 5, 1}, {70, 9, 3, 1}, {60, 8, 2, 1}})});
    return cases;
}

// The settings the fuzzer varies, and two more a user can reach with the Set commands.
const RunSettings settings_cases[] = {
    {1, 1, 0}, {2, 1, 0}, {1, 4, 0}, {2, 1, 10}, {1, 1, 1e6}, {2, 50, 0},
};

// Every dataset through the Total Analysis (and each method alone where that refuses it) under
// every setting: a finite, non-negative withdrawal time and one of its texts after every run,
// a finite table, a plot drawn after every run and the dataset untouched. The runs are bounded
// by the solvers' iteration limits, so a hang shows as a test that never ends.
TEST(Invariants, EveryDatasetUnderEverySettingThroughEveryMethod) {
    const auto cases = dataset_cases();
    ASSERT_GE(cases.size(), 18u);
    int analysed = 0;
    for (const auto& c : cases) {
        for (const RunSettings& settings : settings_cases) {
            SCOPED_TRACE(c.name + " at " + std::to_string(settings.conf_option) + "/" +
                         std::to_string(settings.animals_per_tank) + "/" + std::to_string(settings.tmax));
            auto s = invariants::opened_session(c.bytes, settings);
            if (!s) continue;  // the reader's refusals are the dataset tests' business
            ++analysed;
            EXPECT_EQ(invariants::analysis_problem(*s), "");
        }
    }
    EXPECT_GE(analysed, 17 * 6);
}

// Found by fuzzing: a time of 5E-32 h next to times of hours puts a log-scale tolerance limit at
// 99 % past the largest double. The box read "Inf"; there is no withdrawal time.
TEST(Invariants, ALogScaleLimitBeyondTheLargestDoubleIsNoWithdrawalTime) {
    auto s = invariants::opened_session(bytes_of(fs::path(CLEARANCE_TEST_DATA) / "fuzz/ttsc_log_limit_overflows.zev"),
                                        RunSettings{2, 1, 0});
    ASSERT_TRUE(s);
    for (auto run : {ttsc_command, tsc_command}) {
        RecordingUi ui;
        s->settings.wt_result = 7;
        run(*s, ui);
        EXPECT_EQ(s->shell.wt_text, "n.a.");
        EXPECT_EQ(s->settings.wt_result, 0);
    }
}

}  // namespace
}  // namespace clearance
