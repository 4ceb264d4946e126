/*
 * Checks what happens to an append that was broken off. The tests start from three complete
 * animals, set an append flag and, where values are to be absent, raise the counts and leave the
 * replicates at zero. discard_unfinished_append then returns whether it took anything out.
 */
#include <gtest/gtest.h>

#include "entry/entry_progress.h"
#include "support/dataset_builder.h"

namespace clearance {
namespace {

using testing::DatasetBuilder;

std::unique_ptr<Session> three_animals() {
    return DatasetBuilder().loq(1).mrl(10).times({12, 24, 36}).concs({300, 90, 9}).concs({250, 80, 5})
        .concs({400, 60, 3}).session();
}

TEST(DiscardUnfinishedAppend, AnAppendedAnimalWithoutValuesIsTakenOut) {
    auto s = three_animals();
    Dataset& ds = s->dataset;
    s->entry.adding_animals = 1;
    ds.ntot = 4;
    ds.n_samples(4) = 3;
    for (int i = 1; i <= 3; ++i) ds.n_repl(4, i) = 0;
    EXPECT_TRUE(discard_unfinished_append(*s));
    EXPECT_EQ(ds.ntot, 3);
    EXPECT_EQ(ds.n_milkings, 3);
    // Animal 4 is already gone, so a second call finds nothing to do and returns false.
    EXPECT_FALSE(discard_unfinished_append(*s));
}

TEST(DiscardUnfinishedAppend, AnAnimalWhoseValuesWereStoredStays) {
    auto s = three_animals();
    s->entry.adding_animals = 1;
    EXPECT_FALSE(discard_unfinished_append(*s));
    EXPECT_EQ(s->dataset.ntot, 3);
}

TEST(DiscardUnfinishedAppend, EmptyAppendedMilkingsGoAndStoredOnesStay) {
    auto s = three_animals();
    Dataset& ds = s->dataset;
    s->entry.adding_milking = 1;
    // Animal 1 got its appended milking typed in; animals 2 and 3 did not.
    for (int a = 1; a <= 3; ++a) {
        ds.n_samples(a) = 4;
        ds.n_repl(a, 4) = 0;
    }
    ds.n_repl(1, 4) = 1;
    ds.sample_time(1, 4, 1) = 48;
    ds.sample_conc(1, 4, 1) = 2;
    ds.n_milkings = 4;
    EXPECT_TRUE(discard_unfinished_append(*s));
    EXPECT_EQ(ds.n_samples(1), 4);
    EXPECT_EQ(ds.n_samples(2), 3);
    EXPECT_EQ(ds.n_samples(3), 3);
    // One animal with four samples is enough to keep the dataset-wide count at 4.
    EXPECT_EQ(ds.n_milkings, 4);
    // The test never sets this mean, so the call itself has to compute it from the single
    // replicate 2.
    EXPECT_EQ(ds.conc_mean(1, 4), 2);
    EXPECT_EQ(ds.n_obs(2), 3);
}

}  // namespace
}  // namespace clearance
