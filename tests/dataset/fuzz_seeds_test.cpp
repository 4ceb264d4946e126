// The fuzzers start from the largest datasets a file can hold, and `make fuzz` lets them reach
// inputs that size, so the reader and the Total Analysis are fuzzed at full capacity.

#include <gtest/gtest.h>

#include <cstdio>
#include <map>
#include <memory>

#include "../../fuzz/invariants.h"
#include "dataset/dataset_test_support.h"
#include "dataset/zev_file.h"

namespace clearance::testing {
namespace {

namespace fs = std::filesystem;

// The order matters: the test below takes entry 0 as the triplicate dataset.
const char* const full_capacity_seeds[] = {"fuzz/full_capacity_triplicate.zev", "fuzz/full_capacity_single.zev"};

TEST(FuzzSeeds, FullCapacitySeedsFillTheDatasetAndRunTheTotalAnalysis) {
    for (const char* name : full_capacity_seeds) {
        const std::string bytes = read_bytes(test_data(name));
        auto ds = std::make_unique<Dataset>();
        ASSERT_TRUE(parse_dataset(bytes, *ds).ok) << name;
        EXPECT_EQ(ds->ntot, DatasetLimits::max_animals) << name;
        for (int a = 1; a <= ds->ntot; ++a) ASSERT_EQ(ds->n_samples(a), DatasetLimits::max_samples) << name;
        // The session is opened from the same bytes, not from the dataset parsed above, so the
        // analysis runs on its own reading of the seed.
        auto session = invariants::opened_session(bytes, {});
        ASSERT_TRUE(session) << name;
        EXPECT_EQ(invariants::analysis_problem(*session), "") << name;
        EXPECT_EQ(session->shell.total_done, 1) << name << ": the seed should get past the Total Analysis checks";
    }
    auto triplicate = std::make_unique<Dataset>();
    ASSERT_TRUE(parse_dataset(read_bytes(test_data(full_capacity_seeds[0])), *triplicate).ok);
    // Observations are counted per replicate, so this shows that the last animal's replicates were
    // read as well as its samples.
    EXPECT_EQ(triplicate->n_obs(DatasetLimits::max_animals), 150);
}

TEST(FuzzSeeds, TheDatasetHarnessesMayGrowAnInputToTheLargestSeed) {
    // The data folder is tests/data, so two steps up give the project root.
    const fs::path root = fs::path(CLEARANCE_TEST_DATA).parent_path().parent_path();
    std::uintmax_t largest = 0;
    // The iteration does not enter subfolders, which is why the fuzz folder is listed beside its
    // parent.
    for (const fs::path& dir : {root / "examples", root / "tests/data", root / "tests/data/fuzz"})
        for (const auto& e : fs::directory_iterator(dir))
            if (e.is_regular_file() && e.path().extension() == ".zev") largest = std::max(largest, e.file_size());
    // Without the big seeds the length comparison below would pass on small files and show
    // nothing.
    ASSERT_GT(largest, 100000u) << "no full-capacity seed";

    const std::string command = "cd '" + root.string() + "' && FUZZ_DRY_RUN=1 scripts/run-fuzzers.sh";
    FILE* pipe = ::popen(command.c_str(), "r");
    ASSERT_NE(pipe, nullptr);
    std::map<std::string, long> max_len;
    // Room for the 63 characters the scan accepts plus the ending zero. Reading stops at the first
    // output that does not fit the pattern, and a harness printed twice keeps its last length.
    char harness[64];
    long length = 0;
    while (std::fscanf(pipe, "%63s -max_len=%ld", harness, &length) == 2) max_len[harness] = length;
    // The exit status is that of the shell command, so a failed cd or script ends the test here.
    ASSERT_EQ(::pclose(pipe), 0);
    for (const char* h : {"parse_dataset", "total_analysis"}) {
        ASSERT_TRUE(max_len.count(h)) << h << " has no -max_len";
        // libFuzzer keeps inputs within -max_len, so a smaller limit would cut the largest seed
        // short.
        EXPECT_GE(static_cast<std::uintmax_t>(max_len[h]), largest) << h;
    }
}

}  // namespace
}  // namespace clearance::testing
