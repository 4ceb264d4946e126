#include <gtest/gtest.h>

#include <memory>

#include "model/dataset.h"
#include "model/ttsc_record.h"

namespace clearance {
namespace {

#ifdef _GLIBCXX_ASSERTIONS
// With the library's assertions on (debug and sanitizer builds) an index past a record's capacity
// ends the program at the access instead of reading another animal's values.
TEST(RecordBoundsDeathTest, IndexPastTheCapacityStopsTheProgram) {
    auto ds = std::make_unique<Dataset>();
    EXPECT_DEATH(ds->n_samples(DatasetLimits::max_animals + 1) = 1, "");
    EXPECT_DEATH((void)ds->sample_conc(1, DatasetLimits::sample_slots + 1, 1), "");
    auto rec = std::make_unique<TtscRecord>();
    EXPECT_DEATH((void)rec->wt_mono(TtscRecord::max_test_conc + 1), "");
}
#endif

TEST(RecordBounds, LastSlotOfEveryIndexIsUsable) {
    auto ds = std::make_unique<Dataset>();
    ds->sample_conc(DatasetLimits::max_animals, DatasetLimits::sample_slots, DatasetLimits::max_replicates) = 7;
    EXPECT_EQ(ds->sample_conc(DatasetLimits::max_animals, DatasetLimits::sample_slots, DatasetLimits::max_replicates), 7);
}

}  // namespace
}  // namespace clearance
