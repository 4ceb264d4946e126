/*
 * Checks the wording that explains results to a reader: the sentence for each outcome, the reason
 * an animal is left out of SCLR, and the text about the results. The sentences are compared with
 * literal text from plain arguments. The exclusion reason is also followed through a real session,
 * with a file opened and the command run twice. The about text is checked for its width and then
 * searched for in the readme and the manual page, so a change to it has to be made in all three
 * places.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <memory>
#include <sstream>

#include "reports/result_words.h"
#include "shell/analysis_commands.h"
#include "shell/file_commands.h"
#include "support/scripted_ui.h"
#include "reports/study_report.h"

namespace clearance {
namespace {

TEST(ResultWords, EveryOutcomeIsStatedInWords) {
    struct Case {
        OutcomeKind kind;
        double wt;
        std::string status;
        double last_unsafe;
        std::vector<int> animals;
        std::string expected;
    };
    // Times are written with up to six significant digits and no padding: 164.68912 gives 164.689
    // and 120 stays 120. One animal takes the singular "animal 7 never falls", several are joined
    // with commas and a final "and". The case beyond Tmax passes 119.9, yet its sentence names the
    // Tmax of 120 given in the call below.
    const std::vector<Case> cases = {
        {OutcomeKind::withdrawal_time, 129.3, "", 0, {}, "withdrawal time 129.3 h"},
        {OutcomeKind::withdrawal_time, 120, "", 0, {}, "withdrawal time 120 h"},
        {OutcomeKind::withdrawal_time, 0.5, "", 0, {}, "withdrawal time 0.5 h"},
        {OutcomeKind::withdrawal_time, 164.68912, "", 0, {}, "withdrawal time 164.689 h"},
        {OutcomeKind::no_safe_time, 0, "", 0, {7},
         "no withdrawal time: animal 7 never falls below the MRL within the sampling period"},
        {OutcomeKind::no_safe_time, 0, "", 0, {2, 5, 7},
         "no withdrawal time: animals 2, 5 and 7 never fall below the MRL within the sampling period"},
        {OutcomeKind::beyond_tmax, 119.9, "", 0, {},
         "no withdrawal time: the tolerance limit reaches the MRL only beyond Tmax (120 h)"},
        {OutcomeKind::rising_curve, 0, "", 0, {},
         "no withdrawal time: the tolerance limit stops falling before it reaches the MRL"},
        {OutcomeKind::unsafe_to_end, 0, "", 96, {},
         "no withdrawal time: the tolerance limit is above the MRL up to the last sampling time; last unsafe time 96 h"},
        {OutcomeKind::refused, 0, "set an MRL!!!", 0, {}, "not computed: set an MRL!!!"},
        {OutcomeKind::not_applicable, 0, "linear regression method not applicable!!  (not enough good fits)", 0, {},
         "does not apply: linear regression method not applicable!!  (not enough good fits)"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(result_in_words("TTSC", c.wt, c.kind, c.status, c.last_unsafe, 120, c.animals), c.expected);
}

TEST(StudyReport, ExclusionReasonsInAFewWords) {
    EXPECT_EQ(sclr_exclusion_reason(SclrExclusion::too_few_points), "fewer than 3 values above the LOQ");
    EXPECT_EQ(sclr_exclusion_reason(SclrExclusion::slope_zero), "the fitted slope is zero");
    EXPECT_EQ(sclr_exclusion_reason(SclrExclusion::too_steep), "the fitted slope is too steep");
    EXPECT_EQ(sclr_exclusion_reason(SclrExclusion::fit_failed), "the fit did not converge");
}

// The reason stays with the fits: a second SCLR run that keeps them shows no exclusion message,
// yet the report still says why the animal is out.
TEST(StudyReport, ExclusionReasonOutlivesTheRunThatFitted) {
    auto s = std::make_unique<Session>();
    testing::ScriptedUi ui;
    ASSERT_TRUE(open_dataset_file(*s, ui, CLEARANCE_TEST_DATA "/sclr_one_animal_excluded.zev",
                                  "sclr_one_animal_excluded.zev")
                    .ok);
    sclr_command(*s, ui);
    ASSERT_EQ(s->sclr.n_excluded, 1);
    // A fresh UI, so messages of the first run cannot be mistaken for messages of the second.
    testing::ScriptedUi again;
    sclr_command(*s, again);
    EXPECT_TRUE(again.message_texts().empty()) << "the fits were kept";
    int excluded = 0;
    for (int a = 1; a <= s->dataset.ntot; ++a) {
        // A nonzero slope marks an animal that took part, and it must carry no reason. Only
        // animals with slope zero go on to the check of the wording.
        if (s->sclr.sclr_slope(a) != 0) {
            EXPECT_EQ(s->sclr.sclr_exclusion(a), SclrExclusion::none) << a;
            continue;
        }
        ++excluded;
        EXPECT_EQ(sclr_exclusion_reason(s->sclr.sclr_exclusion(a)), "fewer than 3 values above the LOQ") << a;
    }
    EXPECT_EQ(excluded, 1);
}

TEST(StudyReport, AboutTheseResultsFitsTheTextForm) {
    const auto& lines = about_these_results_text();
    // Guards the loop below, which would pass without checking anything on an empty text.
    ASSERT_GT(lines.size(), 20u);
    for (const std::string& l : lines) EXPECT_LE(l.size(), 76u) << l;
}

// A file that cannot be opened gives an empty string and no error, so callers have to check for
// that themselves.
std::string file_text(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

TEST(StudyReport, TheReadmeAndTheManualPageCarryTheSameAboutText) {
    const std::string root = std::string(CLEARANCE_EXAMPLES) + "/..";
    const std::string readme = file_text(root + "/README.md");
    std::string man = file_text(root + "/packaging/clearance.1");
    // The manual page writes a hyphen as a backslash and a hyphen. Only the backslash is erased,
    // so "a\-b" becomes "a-b", and the search resumes at the hyphen that is left.
    for (std::size_t at = 0; (at = man.find("\\-", at)) != std::string::npos;) man.erase(at, 1);
    ASSERT_FALSE(readme.empty());
    ASSERT_FALSE(man.empty());
    // Starts with one empty paragraph so that back() is valid for the first line.
    std::vector<std::string> paragraphs(1);
    for (const std::string& l : about_these_results_text()) {
        if (l.empty()) {
            paragraphs.emplace_back();
            continue;
        }
        // Wrapped lines are joined by single blanks, so each paragraph must stand on one unbroken
        // line in both files to be found.
        paragraphs.back() += (paragraphs.back().empty() ? "" : " ") + l;
    }
    for (const std::string& p : paragraphs) {
        EXPECT_NE(readme.find(p), std::string::npos) << "README.md lacks: " << p;
        EXPECT_NE(man.find(p), std::string::npos) << "clearance.1 lacks: " << p;
    }
}

}  // namespace
}  // namespace clearance
