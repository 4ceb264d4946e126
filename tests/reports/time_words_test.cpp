/*
 * Checks how times are put into words and how a withdrawal time becomes a withdrawal period.
 * milking_schedule derives a schedule from the sampling times, the unit and an optional given
 * interval; withdrawal_period rounds a time up on that schedule, and withdrawal_period_rule states
 * the same rule as a sentence. A schedule may be unknown, so its known flag has to be looked at
 * before a period is asked for.
 */
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "reports/time_words.h"
#include "support/dataset_builder.h"

namespace clearance {
namespace {

using testing::DatasetBuilder;

// Two animals with constant concentrations, as many as there are times; the functions under test
// are exercised through the times alone.
std::unique_ptr<Session> study(std::vector<double> times) {
    return DatasetBuilder().times(times).concs(std::vector<double>(times.size(), 9)).concs(std::vector<double>(times.size(), 8)).session();
}

// The withdrawal period: the time as shown, rounded up to the next milking of the schedule.
TEST(WithdrawalPeriod, RoundsUpToTheNextMilking) {
    struct Case {
        const char* name;
        std::vector<double> times;
        StudyTimeUnit unit;
        std::optional<double> given;
        double wt;
        double period;  // NaN: no schedule, so no period
    };
    // NaN compares unequal even to itself, so the loop tests it with isnan and not with ==.
    const double none = std::nan("");
    // Times are first rounded to the three decimals shown: 72.0004 counts as 72, while 72.001 goes
    // on to 84. Without a given interval the schedule follows the samples: from 6 h in steps of 12
    // h, 61.2 becomes 6 + 5 x 12 = 66. For samples at 12, 24, 48 and 72 the step is the smallest
    // spacing, 12, so 50 becomes 60. A given interval that does not fit the samples counts from
    // treatment: 25 with 8 h becomes 4 x 8 = 32.
    const std::vector<Case> cases = {
        {"between_two_milkings", {12, 24, 36, 48}, StudyTimeUnit::hours, {}, 61.2, 72},
        {"on_a_milking_is_its_own_period", {12, 24, 36, 48}, StudyTimeUnit::hours, {}, 72, 72},
        {"a_hair_above_a_milking_as_shown", {12, 24, 36, 48}, StudyTimeUnit::hours, {}, 72.0004, 72},
        {"just_above_a_milking_as_shown", {12, 24, 36, 48}, StudyTimeUnit::hours, {}, 72.001, 84},
        {"before_the_first_sample", {12, 24, 36}, StudyTimeUnit::hours, {}, 3.5, 12},
        {"schedule_off_the_hour_grid", {6, 18, 30, 42}, StudyTimeUnit::hours, {}, 61.2, 66},
        {"every_other_milking_sampled_late", {12, 24, 48, 72}, StudyTimeUnit::hours, {}, 50, 60},
        {"uneven_times_and_no_interval_given", {2, 8, 12, 24}, StudyTimeUnit::hours, {}, 30, none},
        {"uneven_times_with_an_interval_counts_from_treatment", {2, 8, 12, 24}, StudyTimeUnit::hours, 12.0, 30, 36},
        {"given_interval_on_the_sampling_grid", {6, 18, 30}, StudyTimeUnit::hours, 12.0, 31, 42},
        {"given_interval_wins_over_the_spacing", {12, 24, 36}, StudyTimeUnit::hours, 8.0, 25, 32},
        {"milking_numbers", {1, 2, 3, 4}, StudyTimeUnit::milkings, {}, 13.724, 14},
        {"milking_numbers_whole", {1, 2, 3, 4}, StudyTimeUnit::milkings, 12.0, 14, 14},
        {"unit_not_recorded_uses_the_spacing", {1, 2, 3, 4}, StudyTimeUnit::not_recorded, {}, 13.724, 14},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto s = study(c.times);
        const MilkingSchedule m = milking_schedule(s->dataset, c.unit, c.given);
        EXPECT_EQ(m.known, !std::isnan(c.period));
        // An unknown schedule has no period to compare, but the next line still wants a sentence
        // for it.
        if (m.known) EXPECT_DOUBLE_EQ(withdrawal_period(c.wt, m), c.period);
        EXPECT_FALSE(withdrawal_period_rule(m, c.unit).empty());
    }
}

TEST(WithdrawalPeriod, TheRuleIsStatedInTheStudysUnit) {
    const auto s = study({12, 24, 36});
    EXPECT_EQ(withdrawal_period_rule(milking_schedule(s->dataset, StudyTimeUnit::hours, {}), StudyTimeUnit::hours),
              "The withdrawal period is the withdrawal time rounded up to the next milking, milkings being every 12 h "
              "(the spacing of the sampling times) at the times of the samples (12 h, 24 h, ...); a withdrawal time "
              "that falls on a milking is its own period.");
    const auto m = study({1, 2, 3});
    // In milking numbers the given 12 h does not change the rounding, which goes to the next whole
    // number; it only tells the reader how to turn a period into hours.
    EXPECT_EQ(withdrawal_period_rule(milking_schedule(m->dataset, StudyTimeUnit::milkings, 12.0), StudyTimeUnit::milkings),
              "The withdrawal period is the withdrawal time rounded up to the next whole milking number. With 12 h "
              "between milkings (as given), a period of N milkings is N x 12 h.");
    // Gaps of 6 and 4 give no regular spacing, so the sentence has to name the option that
    // supplies the interval.
    const auto uneven = study({2, 8, 12});
    EXPECT_NE(withdrawal_period_rule(milking_schedule(uneven->dataset, StudyTimeUnit::hours, {}), StudyTimeUnit::hours)
                  .find("--milking-interval"),
              std::string::npos);
}

TEST(TimeWords, EveryTimeCarriesTheKnownUnitOnly) {
    struct Case {
        double t;
        StudyTimeUnit unit;
        const char* expected;
    };
    // Three decimals at most are shown: 13.7244 becomes 13.724 and 13.7246 becomes 13.725. Exactly
    // one milking takes the singular, and an unrecorded unit adds nothing.
    for (const Case& c : {Case{120, StudyTimeUnit::hours, "120 h"}, Case{13.7244, StudyTimeUnit::milkings, "13.724 milkings"},
                          Case{1, StudyTimeUnit::milkings, "1 milking"}, Case{0.5, StudyTimeUnit::hours, "0.5 h"},
                          Case{13.7246, StudyTimeUnit::not_recorded, "13.725"}})
        EXPECT_EQ(time_in_unit(c.t, c.unit), c.expected);
    EXPECT_EQ(unit_suffix(StudyTimeUnit::not_recorded), "");
    EXPECT_EQ(concentration_in_unit(50, DataUnits{StudyTimeUnit::hours, "µg/kg"}), "50 µg/kg");
    EXPECT_EQ(concentration_in_unit(50, DataUnits{}), "50");
}

TEST(TimeWords, MilkingNumbersAreOneTwoThreeWithoutGaps) {
    // The temporary session lives until the end of the full expression, which is long enough for
    // the call to read its dataset.
    EXPECT_TRUE(times_look_like_milking_numbers(study({1, 2, 3, 4})->dataset));
    // Each refused list breaks one condition or more: a gap, a start other than 1, or a step that
    // is not 1.
    EXPECT_FALSE(times_look_like_milking_numbers(study({1, 2, 4})->dataset));
    EXPECT_FALSE(times_look_like_milking_numbers(study({2, 3, 4})->dataset));
    EXPECT_FALSE(times_look_like_milking_numbers(study({12, 24, 36})->dataset));
    EXPECT_FALSE(times_look_like_milking_numbers(study({1, 1.5, 2})->dataset));
    EXPECT_DOUBLE_EQ(last_sampling_time(study({12, 24, 600})->dataset), 600);
}

}  // namespace
}  // namespace clearance
