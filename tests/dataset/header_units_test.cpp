#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "dataset/csv_import.h"
#include "dataset/header_units.h"

namespace clearance {
namespace {

TEST(HeaderUnits, TheHeaderRowNamesTheUnitsOrNothing) {
    struct Case {
        std::vector<std::string> cells;
        StudyTimeUnit time;
        std::string concentration;
    };
    const std::vector<Case> cases = {
        {{"animal", "time", "concentration"}, StudyTimeUnit::not_recorded, ""},
        {{"animal", "Time (h)", "Conc (µg/kg)"}, StudyTimeUnit::hours, "µg/kg"},
        {{"animal", "time [hours]", "concentration [ng/ml]"}, StudyTimeUnit::hours, "ng/ml"},
        {{"Milking", "1", "2"}, StudyTimeUnit::milkings, ""},
        {{"animal", "milking no.", "conc"}, StudyTimeUnit::milkings, ""},
        {{"animal", "time (milking)", "conc"}, StudyTimeUnit::milkings, ""},
        {{"animal", "time (d)", "conc"}, StudyTimeUnit::not_recorded, ""},
        {{"time", "cow 1 (µg/kg)"}, StudyTimeUnit::not_recorded, ""},
    };
    for (const Case& c : cases) {
        const DataUnits u = units_of_header_row(c.cells);
        EXPECT_EQ(u.time, c.time) << c.cells[1];
        EXPECT_EQ(u.concentration, c.concentration) << c.cells[1];
    }
}

TEST(HeaderUnits, AnImportKeepsWhatItsHeaderSaid) {
    const CsvImport plain = import_csv("# mrl: 4\n# loq: 1\n# cv: 0.1\nanimal,time,concentration\n1,12,9\n1,24,5\n1,36,2\n"
                                       "2,12,8\n2,24,4\n2,36,2\n3,12,7\n3,24,3\n3,36,1\n");
    ASSERT_TRUE(plain.ok) << plain.reason;
    EXPECT_EQ(plain.data_units.time, StudyTimeUnit::not_recorded);
    const CsvImport named = import_csv("# mrl: 4\n# loq: 1\n# cv: 0.1\nanimal,Time (h),Conc (µg/kg)\n1,12,9\n1,24,5\n"
                                       "1,36,2\n2,12,8\n2,24,4\n2,36,2\n3,12,7\n3,24,3\n3,36,1\n");
    ASSERT_TRUE(named.ok) << named.reason;
    EXPECT_EQ(named.data_units.time, StudyTimeUnit::hours);
    EXPECT_EQ(named.data_units.concentration, "µg/kg");
}

}  // namespace
}  // namespace clearance
