#include <gtest/gtest.h>

#include <ostream>

#include <vector>

#include "dataset/dataset_ops.h"

namespace clearance {
namespace {

struct MeanCase {
    const char* name;
    int repl;
    std::vector<double> replicates;
    std::vector<int> censored;
    double conc_mean;
    // The case by its name in test output, not as the bytes of the record.
    friend void PrintTo(const MeanCase& c, std::ostream* os) { *os << c.name; }
};

class CensoredMean : public ::testing::TestWithParam<MeanCase> {};

TEST_P(CensoredMean, FlagsAndMeanOfOneSample) {
    const MeanCase& c = GetParam();
    Dataset ds;
    ds.ntot = 1;
    ds.loq = 10;
    ds.repl = c.repl;
    ds.n_samples(1) = 1;
    ds.n_repl(1, 1) = static_cast<int>(c.replicates.size());
    for (std::size_t r = 0; r < c.replicates.size(); ++r) {
        ds.sample_time(1, 1, r + 1) = 12;
        ds.sample_conc(1, 1, r + 1) = c.replicates[r];
        ds.censored(1, 1, r + 1) = 7;  // stale value of an earlier dataset
    }
    compute_derived_fields(ds);
    for (std::size_t r = 0; r < c.replicates.size(); ++r) EXPECT_EQ(ds.censored(1, 1, r + 1), c.censored[r]) << r;
    EXPECT_DOUBLE_EQ(ds.conc_mean(1, 1), c.conc_mean);
    EXPECT_EQ(ds.n_obs(1), static_cast<int>(c.replicates.size()));
}

INSTANTIATE_TEST_SUITE_P(
    LoqTen, CensoredMean,
    ::testing::Values(MeanCase{"triplicate_one_below", 3, {4, 12, 30}, {1, 0, 0}, 52.0 / 3},
                      MeanCase{"triplicate_one_quantified", 3, {4, 6, 30}, {1, 1, 0}, 30},
                      MeanCase{"triplicate_all_below", 3, {4, 6, 8}, {1, 1, 1}, 10},
                      MeanCase{"single_below", 1, {4}, {1}, 10},
                      MeanCase{"duplicate_one_quantified", 2, {5, 50}, {1, 0}, 50},
                      MeanCase{"duplicate_both_below", 2, {9, 9}, {1, 1}, 10},
                      MeanCase{"equal_to_loq_is_quantified", 2, {10, 20}, {0, 0}, 15},
                      MeanCase{"lone_replicate_above", 2, {12}, {0}, 12},
                      MeanCase{"lone_replicate_below", 2, {4}, {1}, 10},
                      // The single quantified value stands alone only in replicate datasets.
                      MeanCase{"single_mode_with_two_stored", 1, {5, 50}, {1, 0}, 30},
                      MeanCase{"triplicate_stored_as_pair", 3, {5, 50}, {1, 0}, 50}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(DerivedFields, SampleTimeIsTheLastReplicatesAndObservationsSumOverSamples) {
    Dataset ds;
    ds.ntot = 2;
    ds.loq = 1;
    ds.repl = 3;
    ds.n_samples(1) = 2;
    ds.n_repl(1, 1) = 3;
    ds.n_repl(1, 2) = 1;
    ds.n_samples(2) = 1;
    ds.n_repl(2, 1) = 2;
    double t = 1;
    for (int a = 1; a <= 2; ++a)
        for (int s = 1; s <= ds.n_samples(a); ++s)
            for (int r = 1; r <= ds.n_repl(a, s); ++r) {
                ds.sample_time(a, s, r) = t++;
                ds.sample_conc(a, s, r) = 5;
            }
    ds.n_obs(3) = 99;
    compute_derived_fields(ds);
    EXPECT_EQ(ds.time_of_sample(1, 1), 3);
    EXPECT_EQ(ds.time_of_sample(1, 2), 4);
    EXPECT_EQ(ds.time_of_sample(2, 1), 6);
    EXPECT_EQ(ds.n_obs(1), 4);
    EXPECT_EQ(ds.n_obs(2), 2);
    EXPECT_EQ(ds.n_obs(3), 99) << "animals beyond ntot are not touched";
}

TEST(ReferenceAnimal, HighestNumberedAnimalWithTheFullScheduleWithinNtot) {
    Dataset ds;
    ds.ntot = 4;
    ds.n_milkings = 5;
    const int counts[] = {0, 5, 4, 5, 3};
    for (int a = 1; a <= 4; ++a) ds.n_samples(a) = counts[a];
    ds.n_samples(5) = 5;  // beyond ntot
    EXPECT_EQ(reference_animal(ds), 3);
    ds.n_samples(3) = 4;
    EXPECT_EQ(reference_animal(ds), 1);
    ds.n_samples(1) = 4;
    EXPECT_EQ(reference_animal(ds), 0);
}

// Animals with the given sample times (one replicate each unless n_repl says otherwise); the
// concentration of each replicate encodes animal, time and replicate so moves can be followed.
Dataset with_times(const std::vector<std::vector<double>>& times, int n_milkings) {
    Dataset ds;
    ds.ntot = static_cast<int>(times.size());
    ds.n_milkings = n_milkings;
    ds.repl = 2;
    for (int a = 1; a <= ds.ntot; ++a) {
        ds.n_samples(a) = static_cast<int>(times[a - 1].size());
        for (int s = 1; s <= ds.n_samples(a); ++s) {
            ds.n_repl(a, s) = 1 + (s % 2);
            for (int r = 1; r <= ds.n_repl(a, s); ++r) {
                ds.sample_time(a, s, r) = times[a - 1][s - 1];
                ds.sample_conc(a, s, r) = 1000 * a + 10 * times[a - 1][s - 1] + r;
            }
        }
    }
    return ds;
}

std::vector<double> times_of(const Dataset& ds, int a) {
    std::vector<double> t;
    for (int s = 1; s <= ds.n_samples(a); ++s) t.push_back(ds.sample_time(a, s, 1));
    return t;
}

// Every sample after the move is one of the animal's samples before it, with its replicate count
// and every replicate's time and concentration: samples moved whole.
void expect_samples_whole(const Dataset& after, const Dataset& before) {
    for (int a = 1; a <= after.ntot; ++a) {
        ASSERT_EQ(after.n_samples(a), before.n_samples(a));
        for (int s = 1; s <= after.n_samples(a); ++s) {
            const double t = after.sample_time(a, s, 1);
            int from = 0;
            for (int k = 1; k <= before.n_samples(a); ++k)
                if (before.sample_time(a, k, 1) == t) from = k;
            ASSERT_NE(from, 0) << "animal " << a << " sample " << s;
            ASSERT_EQ(after.n_repl(a, s), before.n_repl(a, from)) << "animal " << a << " sample " << s;
            for (int r = 1; r <= after.n_repl(a, s); ++r) {
                EXPECT_EQ(after.sample_time(a, s, r), t);
                EXPECT_EQ(after.sample_conc(a, s, r), before.sample_conc(a, from, r));
            }
        }
    }
}

TEST(MoveLastMilking, AppendedMilkingMovesToItsPlaceInEveryAnimal) {
    Dataset ds = with_times({{0.5, 12, 24, 6}, {0.5, 12, 24, 6}, {0.5, 12, 24, 6}}, 4);
    const Dataset before = ds;
    EXPECT_TRUE(move_last_milking_into_order(ds));
    for (int a = 1; a <= 3; ++a) EXPECT_EQ(times_of(ds, a), (std::vector<double>{0.5, 6, 12, 24})) << a;
    expect_samples_whole(ds, before);
    EXPECT_EQ(ds.n_milkings, 4);
    EXPECT_EQ(ds.n_samples(1), 4);
}

TEST(MoveLastMilking, AnimalsWithGapsStayInTimeOrder) {
    // Animal 1 lacks its 0.5 h sample: its appended 6 h sample belongs first, not at the reference
    // animal's position 2. Animal 2 has fewer samples than that position. Animal 4's appended
    // milking was not taken, so its last sample is an old one and stays where it is.
    Dataset ds = with_times({{12, 24, 36, 6}, {0.5}, {0.5, 12, 24, 36, 6}, {0.5, 12, 24, 36}}, 5);
    const Dataset before = ds;
    EXPECT_TRUE(move_last_milking_into_order(ds));
    EXPECT_EQ(times_of(ds, 1), (std::vector<double>{6, 12, 24, 36}));
    EXPECT_EQ(times_of(ds, 2), (std::vector<double>{0.5}));
    EXPECT_EQ(times_of(ds, 3), (std::vector<double>{0.5, 6, 12, 24, 36}));
    EXPECT_EQ(times_of(ds, 4), (std::vector<double>{0.5, 12, 24, 36}));
    expect_samples_whole(ds, before);
}

TEST(MoveLastMilking, AppendedMilkingAlreadyLastChangesNothing) {
    Dataset ds = with_times({{12, 24, 36}, {12, 24, 36}}, 3);
    Dataset before = ds;
    EXPECT_TRUE(move_last_milking_into_order(ds));
    EXPECT_EQ(ds.sample_time_, before.sample_time_);
    EXPECT_EQ(ds.sample_conc_, before.sample_conc_);
    EXPECT_EQ(ds.n_repl_, before.n_repl_);
}

TEST(MoveLastMilking, WithoutReferenceAnimalEachAnimalIsOrderedByItsOwnTimes) {
    // n_milkings names a schedule no animal has (a hand-edited file); the appended sample of each
    // animal is still put in time order by that animal's own times.
    Dataset ds = with_times({{12, 24, 6}, {0.5, 12, 24, 36, 18}, {24}}, 7);
    const Dataset before = ds;
    EXPECT_FALSE(move_last_milking_into_order(ds));
    EXPECT_EQ(times_of(ds, 1), (std::vector<double>{6, 12, 24}));
    EXPECT_EQ(times_of(ds, 2), (std::vector<double>{0.5, 12, 18, 24, 36}));
    EXPECT_EQ(times_of(ds, 3), (std::vector<double>{24}));
    expect_samples_whole(ds, before);
}

TEST(ClearSamples, EmptiesAllFiftyAnimals) {
    Dataset ds;
    ds.ntot = 3;
    for (int a = 1; a <= 50; ++a) ds.n_samples(a) = 4;
    clear_samples(ds);
    EXPECT_EQ(ds.ntot, 0);
    for (int a = 1; a <= 50; ++a) EXPECT_EQ(ds.n_samples(a), 0) << a;
}

}  // namespace
}  // namespace clearance
