#include <gtest/gtest.h>

#include <cfloat>
#include <memory>

#include "../../fuzz/invariants.h"
#include "dataset/dataset_test_support.h"
#include "dataset/zev_file.h"

namespace clearance::testing {
namespace {

namespace fs = std::filesystem;

// Every file the tests and the fuzzers know of: each must be refused with a line and a reason and
// leave the dataset alone, or read within the dataset's invariants, save, and read back.
std::vector<fs::path> every_known_file() {
    std::vector<fs::path> files;
    for (const fs::path& dir : {fs::path(CLEARANCE_EXAMPLES), fs::path(CLEARANCE_TEST_DATA),
                               fs::path(CLEARANCE_TEST_DATA) / "unreadable", fs::path(CLEARANCE_TEST_DATA) / "fuzz"})
        for (const auto& e : fs::directory_iterator(dir))
            if (e.is_regular_file()) files.push_back(e.path());
    std::sort(files.begin(), files.end());
    return files;
}

TEST(ZevFuzzRegression, EveryKnownFileIsReadOrRefusedCleanly) {
    const auto files = every_known_file();
    ASSERT_GE(files.size(), 30u);
    int fuzz_fixtures = 0;
    for (const auto& file : files) {
        if (file.parent_path().filename() == "fuzz") ++fuzz_fixtures;
        EXPECT_EQ(invariants::read_and_save_problem(read_bytes(file)), "") << file;
    }
    EXPECT_GE(fuzz_fixtures, 2);
}

// 15 significant digits of a value next to the largest double round up past it, so such a value
// would be saved as a text that no reader takes. Reader and writer refuse it alike.
TEST(ZevFuzzRegression, ANumberWhoseSavedTextWouldOverflowIsRefused) {
    auto ds = std::make_unique<Dataset>();
    ReadResult r = parse_dataset(read_bytes(test_data("fuzz/conc_next_to_largest_double.zev")), *ds);
    EXPECT_FALSE(r.ok);
    EXPECT_EQ(r.line, 12);
    EXPECT_NE(r.reason.find("too large"), std::string::npos) << r.reason;

    struct Case {
        int line;  // 0-based line of the file below
        const char* text;
        bool reads;
    };
    const Case cases[] = {
        {4, "1.7976931348623157E+308", false},  // mrl
        {5, "-1.7976931348623157E+308", false}, // loq
        {6, "1.79769313486232E+308", false},    // cv_method: the text itself is too large for a double
        {12, "1.7976931348623157E+308", false}, // a time
        {13, "1.79769313486231E+308", true},    // a concentration at the largest value written exactly
        {13, "4.9406564584124654E-324", true},  // the smallest positive double
    };
    for (const auto& c : cases) {
        std::vector<std::string> lines = {"e", "d", "cow", " 1 ", " 40 ", " 4 ", " .1 ", " 1 ", " 2 ", " 2 ",
                                          " 1 ", " 1 ", " 12 ", " 100 ", " 24 ", " 3 "};
        lines[c.line] = c.text;
        std::string bytes;
        for (const auto& l : lines) bytes += l + "\r\n";
        auto d = std::make_unique<Dataset>();
        const ReadResult read = parse_dataset(bytes, *d);
        EXPECT_EQ(read.ok, c.reads) << c.text << ": " << read.reason;
        if (!c.reads) {
            EXPECT_EQ(read.line, c.line + 1) << c.text;
        }
        EXPECT_EQ(invariants::read_and_save_problem(bytes), "") << c.text;
    }
}

TEST(ZevFuzzRegression, ADatasetHoldingSuchANumberIsNotSaved) {
    auto ds = std::make_unique<Dataset>();
    ASSERT_TRUE(read_dataset(test_data("duplicate_3_animals.zev"), "d.zev", *ds).ok);
    struct Case {
        const char* named;
        void (*spoil)(Dataset&);
    };
    const Case cases[] = {
        {"sample_conc(2, 1, 2)", [](Dataset& d) { d.sample_conc(2, 1, 2) = DBL_MAX; }},
        {"sample_time(1, 2, 1)", [](Dataset& d) { d.sample_time(1, 2, 1) = DBL_MAX; }},
        {"mrl", [](Dataset& d) { d.mrl = DBL_MAX; }},
        {"cv_method", [](Dataset& d) { d.cv_method = -DBL_MAX; }},
    };
    for (const auto& c : cases) {
        auto spoilt = std::make_unique<Dataset>(*ds);
        c.spoil(*spoilt);
        const auto before = std::make_unique<Dataset>(*spoilt);
        ScratchFolder dir;
        const WriteResult w = write_dataset(dir.file("out.zev"), Writer::save_file, 0, *spoilt);
        EXPECT_FALSE(w.ok) << c.named;
        EXPECT_NE(w.reason.find(c.named), std::string::npos) << w.reason;
        EXPECT_TRUE(dir.entries().empty()) << c.named;
        EXPECT_TRUE(invariants::same_dataset(*spoilt, *before)) << c.named;
    }
}

// Three replicates of 1E+308 overflow their sum; the sample mean is still 1E+308.
TEST(ZevFuzzRegression, TheMeanOfReplicatesNearTheLargestDoubleIsFinite) {
    auto ds = std::make_unique<Dataset>();
    ASSERT_TRUE(parse_dataset(read_bytes(test_data("fuzz/conc_mean_sum_overflows.zev")), *ds).ok);
    EXPECT_DOUBLE_EQ(ds->conc_mean(1, 1), 1e308);
    EXPECT_EQ(ds->max_log_conc, 308);
}

// A header line may hold a CR that is not its line end; it is saved as a blank, and the blanks
// at the ends of the text are gone when the file is read again.
TEST(ZevFuzzRegression, AHeaderWithAnInnerCarriageReturnSavesAsABlank) {
    const std::string bytes = "\r97-013\r\r\n12 May\r1997\r\ncow\r\n 0 \r\n 40 \r\n 4 \r\n-1 \r\n 2 \r\n 0 \r\n";
    auto ds = std::make_unique<Dataset>();
    ASSERT_TRUE(parse_dataset(bytes, *ds).ok);
    EXPECT_EQ(ds->exp_no, "\r97-013\r");
    const FormatResult f = format_dataset(Writer::save_file, 0, *ds);
    ASSERT_TRUE(f.ok) << f.reason;
    auto back = std::make_unique<Dataset>();
    ASSERT_TRUE(parse_dataset(f.bytes, *back).ok);
    EXPECT_EQ(back->exp_no, "97-013");
    EXPECT_EQ(back->exp_date, "12 May 1997");
    EXPECT_EQ(invariants::read_and_save_problem(bytes), "");
}

}  // namespace
}  // namespace clearance::testing
