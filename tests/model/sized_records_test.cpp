#include <gtest/gtest.h>

#include "model/preprocessed_series.h"
#include "model/ttsc_record.h"

namespace clearance {
namespace {

// A series holds the dataset's samples and animals; outside them it reads as the zeros of a
// fresh series, and a value written outside is kept, with those written before.
TEST(PreprocessedSeries, HoldsTheDatasetAndReadsZeroOutsideIt) {
    PreprocessedSeries s;
    EXPECT_EQ(s.pre_conc(3, 2), 0);  // nothing held yet
    s.size_to(4, 3);
    EXPECT_EQ(s.sample_slots_held(), 5);
    EXPECT_EQ(s.animal_slots_held(), 4);
    s.pre_conc(4, 3) = 7;
    s.pre_log_conc(1, 1) = 0.5;
    s.mono_work(2, 3) = -1;
    s.mono_log_conc(4, 1) = 2;
    const PreprocessedSeries& read = s;
    EXPECT_EQ(read.pre_conc(4, 3), 7);
    EXPECT_EQ(read.pre_conc(3, 3), 0);
    EXPECT_EQ(read.pre_conc(5, 3), 0);   // past the samples
    EXPECT_EQ(read.pre_conc(4, 4), 0);   // past the animals
    EXPECT_EQ(read.pre_conc(DatasetLimits::sample_slots, DatasetLimits::max_animals), 0);

    s.pre_conc(DatasetLimits::sample_slots, DatasetLimits::max_animals) = 9;
    EXPECT_EQ(read.pre_conc(DatasetLimits::sample_slots, DatasetLimits::max_animals), 9);
    EXPECT_EQ(read.pre_conc(4, 3), 7);
    EXPECT_EQ(read.pre_log_conc(1, 1), 0.5);
    EXPECT_EQ(read.mono_work(2, 3), -1);
    EXPECT_EQ(read.mono_log_conc(4, 1), 2);

    s.size_to(2, 2);  // a new dataset: nothing of the old one is left
    EXPECT_EQ(read.pre_conc(1, 1), 0);
    EXPECT_EQ(read.pre_log_conc(1, 1), 0);
}

TEST(TtscRecordLists, HoldTheListedEntriesAndReadZeroPastThem) {
    TtscRecord r;
    EXPECT_EQ(r.test_conc_.size(), 0u);
    r.size_list(3);
    EXPECT_EQ(r.wt_raw_.size(), 4u);
    r.test_conc(3) = 1.5;
    r.wt_mono(1) = 20;
    const TtscRecord& read = r;
    EXPECT_EQ(read.test_conc(3), 1.5);
    EXPECT_EQ(read.test_conc(4), 0);
    EXPECT_EQ(read.wt_raw(TtscRecord::max_test_conc), 0);
    r.wt_raw(TtscRecord::max_test_conc) = 4;  // widens up to the capacity
    EXPECT_EQ(read.wt_raw(TtscRecord::max_test_conc), 4);
    EXPECT_EQ(read.wt_mono(1), 20);
}

}  // namespace
}  // namespace clearance
