/*
 * Checks that a concentration table given as text becomes the right dataset and .zev bytes, or is
 * refused with an exact reason. The tests build table text from a few base strings by replacing
 * parts of it, pass it to import_csv, and compare the result with a reference import, a literal
 * reason or a stored file. Comparing zev_bytes lets one check cover the whole study, whatever the
 * form of the table. A refused import has no dataset, so tests that read through the pointer first
 * assert ok. The later tests go the other way too: format_csv writes a dataset as CSV, and
 * importing that must give the same bytes again.
 */
#include "dataset/csv_import.h"

#include <gtest/gtest.h>

#include <array>
#include <filesystem>
#include <string>
#include <vector>

#include "dataset/csv_export.h"
#include "dataset/dataset_test_support.h"
#include "dataset/zev_file.h"

namespace clearance::testing {
namespace {

// Five lines stand above the table, and none of them gives a CV. A table with a single replicate
// per sample is therefore refused under this header unless the caller passes a CV, as with_cv
// does. The LOQ of 4 is the source of the value 2.0 that the tests expect for a censored cell.
const std::string header = "# exp_no: T-1\n# date: 1 May 2024\n# species: cow\n# mrl: 40\n# loq: 4\n";

// Three animals, four milkings, duplicates; animal 2 misses its second replicate at 24 h.
const std::string long_comma = header +
                               "animal,time,replicate,concentration\n"
                               "1,12,1,310\n1,12,2,290\n1,24,1,95.5\n1,24,2,101\n1,36,1,30\n1,36,2,28\n"
                               "1,48,1,9\n1,48,2,<LOQ\n"
                               "2,12,1,250\n2,12,2,262\n2,24,1,80\n2,36,1,20\n2,36,2,22\n2,48,1,ND\n2,48,2,5\n"
                               "3,12,1,400\n3,12,2,385\n3,24,1,120\n3,24,2,118\n3,36,1,40\n3,36,2,44\n"
                               "3,48,1,6\n3,48,2,7\n";

// The same study in the wide layout, written the way a German spreadsheet saves it.
const std::string wide_semicolon = header +
                                   "Time;1;1;2;2;3;3\n"
                                   "12;310;290;250;262;400;385\n"
                                   "24;95,5;101;80;*;120;118\n"
                                   "36;30;28;20;22;40;44\n"
                                   "48;9;<LOQ;nd;5;6;7\n";

// Reports a refusal with its reason but still returns, because the fatal ASSERT macros work only
// in functions that return void. A caller that dereferences dataset must assert ok itself, since
// the pointer is null after a refusal.
CsvImport must_import(const std::string& text, const CsvHeaderFields& given = {},
                      EmptyCells empty = EmptyCells::refuse) {
    CsvImport in = import_csv(text, given, empty);
    EXPECT_TRUE(in.ok) << in.reason;
    return in;
}

// Sets the CV and leaves the other fields as they are by default, so the MRL and the LOQ still
// come from the lines above the table. Tables with one value per animal and time need it.
CsvHeaderFields with_cv(double cv) {
    CsvHeaderFields f;
    f.cv_method = cv;
    return f;
}

// Works on its own copy, so the base tables stay unchanged. The search text must not be empty: it
// would be found at every position and the loop would not end.
std::string replace_all(std::string s, const std::string& from, const std::string& to) {
    // The search goes on behind the inserted text. When "\n" becomes "\r\n", searching again from
    // p would find the line feed just written and loop forever.
    for (std::size_t p = s.find(from); p != std::string::npos; p = s.find(from, p + to.size()))
        s.replace(p, from.size(), to);
    return s;
}

// Every form of the same study gives the same .zev bytes: layout, separator, decimal mark, quotes,
// byte order mark, CR LF, column order and letter case do not matter.
TEST(CsvImport, EveryFormOfOneStudyGivesTheSameFile) {
    // The plain comma table is the yardstick; the cases below are compared with its bytes and not
    // with each other.
    const CsvImport reference = must_import(long_comma);
    ASSERT_TRUE(reference.ok);
    EXPECT_EQ(reference.layout, CsvLayout::long_rows);
    // The two are the "<LOQ" of animal 1 and the "ND" of animal 2, both at 48 h. The replicate
    // that animal 2 lacks at 24 h is absent, not censored, and does not count.
    EXPECT_EQ(reference.censored_replaced, 2);

    struct Case {
        const char* name;
        std::string text;
        CsvLayout layout;
        char separator;
    };
    // Starts at the row of column names, so a case can put its own column row below the same
    // header lines.
    const std::string long_body = long_comma.substr(header.size());
    // The order of the nested replacements matters in the long semicolon case: separators change
    // first and 95.5 becomes 95,5 afterwards, or the new decimal comma would turn into a semicolon
    // as well. Replacing commas in the whole text is possible because the header lines contain
    // none. In the last case no column numbers the replicates, so rows with the same animal and
    // time count as replicates in the order they stand.
    const std::vector<Case> cases = {
        {"wide, semicolon, decimal comma", wide_semicolon, CsvLayout::wide_columns, ';'},
        {"wide, tab (pasted)", replace_all(replace_all(wide_semicolon, ";", "\t"), "95,5", "95.5"),
         CsvLayout::wide_columns, '\t'},
        {"wide, comma, quoted decimal comma", replace_all(replace_all(wide_semicolon, ";", ","), "95,5", "\"95,5\""),
         CsvLayout::wide_columns, ','},
        {"long, semicolon, decimal comma", replace_all(replace_all(long_comma, ",", ";"), "95.5", "95,5"),
         CsvLayout::long_rows, ';'},
        {"long, tab", replace_all(long_comma, ",", "\t"), CsvLayout::long_rows, '\t'},
        {"long, CR LF and a byte order mark", "\xEF\xBB\xBF" + replace_all(long_comma, "\n", "\r\n"),
         CsvLayout::long_rows, ','},
        {"long, no line end after the last row", long_comma.substr(0, long_comma.size() - 1), CsvLayout::long_rows,
         ','},
        {"long, quoted fields and extra columns in another order",
         header + "Concentration,\"lab id\",TIME,Replicate,ANIMAL\n" + [&] {
             // Rebuilds each row for the column order named above. "1,24,1,95.5" becomes "95.5" in
             // quotes, the quoted extra cell, 24, 1 and a quoted 1. The extra cell holds a comma,
             // so splitting at commas without regard to quotes would give six cells instead of
             // five.
             std::string rows;
             // Skips the original column row, which the case has replaced with its own.
             std::size_t p = long_body.find('\n') + 1;
             while (p < long_body.size()) {
                 // Each row of long_body ends in a line feed, so e is found. Without the last one,
                 // e would be npos, e + 1 would wrap to 0 and the loop would begin again at the
                 // start.
                 const std::size_t e = long_body.find('\n', p);
                 const std::string row = long_body.substr(p, e - p);
                 std::vector<std::string> f;
                 std::size_t b = 0;
                 // The condition finds the next comma and the step moves b past it. The text
                 // behind the last comma is left over when the loop ends and is added on its own.
                 for (std::size_t c; (c = row.find(',', b)) != std::string::npos; b = c + 1) f.push_back(row.substr(b, c - b));
                 f.push_back(row.substr(b));
                 rows += "\"" + f[3] + "\",\"x, y\"," + f[1] + "," + f[2] + ",\"" + f[0] + "\"\n";
                 p = e + 1;
             }
             return rows;
         }(),
         CsvLayout::long_rows, ','},
        {"long, no replicate column, rows sorted by time",
         header +
             "time,animal,concentration\n"
             "12,1,310\n12,1,290\n12,2,250\n12,2,262\n12,3,400\n12,3,385\n"
             "24,1,95.5\n24,1,101\n24,2,80\n24,3,120\n24,3,118\n"
             "36,1,30\n36,1,28\n36,2,20\n36,2,22\n36,3,40\n36,3,44\n"
             "48,1,9\n48,1,BLQ\n48,2,<0.5\n48,2,5\n48,3,6\n48,3,7\n",
         CsvLayout::long_rows, ','},
    };
    // Only plain members are read here, not the dataset, so a refused case fails its checks and
    // the loop goes on to the next one.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const CsvImport in = must_import(c.text);
        EXPECT_EQ(in.layout, c.layout);
        EXPECT_EQ(in.separator, c.separator);
        EXPECT_EQ(in.censored_replaced, 2);
        EXPECT_EQ(in.zev_bytes, reference.zev_bytes);
    }
}

// Animals, samples and replicates are counted from 1 in these calls: (1, 4, 2) is animal 1, its
// fourth milking at 48 h, second replicate.
TEST(CsvImport, DatasetIsWhatOpeningTheSavedFileGives) {
    const CsvImport in = must_import(long_comma);
    ASSERT_TRUE(in.ok);
    const Dataset& ds = *in.dataset;
    EXPECT_EQ(ds.exp_no, "T-1");
    EXPECT_EQ(ds.exp_date, "1 May 2024");
    EXPECT_EQ(ds.species, "cow");
    EXPECT_EQ(ds.ntot, 3);
    EXPECT_EQ(ds.repl, 2);
    EXPECT_EQ(ds.cv_method, -1);  // duplicates: the variation comes from the replicates
    EXPECT_EQ(ds.n_milkings, 4);
    // At 24 h animal 2 has a row for replicate 1 only. The sample holds one replicate although the
    // study has two.
    EXPECT_EQ(ds.n_repl(2, 2), 1);
    // Half the LOQ, flagged as censored; a lone quantified replicate is the sample's mean.
    EXPECT_EQ(ds.sample_conc(1, 4, 2), 2.0);
    EXPECT_EQ(ds.censored(1, 4, 2), 1);
    // The replicates are 9 and a censored 2. Averaging both would give 5.5, so 9 shows that the
    // censored value stays out of the mean.
    EXPECT_EQ(ds.conc_mean(1, 4), 9.0);
    EXPECT_TRUE(in.was_replaced(1, 4, 2));
    EXPECT_FALSE(in.was_replaced(1, 4, 1));
    EXPECT_EQ(ds.max_time, 48);
    EXPECT_EQ(ds.max_log_conc, 2);

    // Reads the produced bytes back as a saved file would be read, then writes them again. Equal
    // bytes show that nothing is lost or reformatted on the way.
    Dataset opened;
    ASSERT_TRUE(parse_dataset(in.zev_bytes, opened).ok);
    EXPECT_EQ(format_dataset(Writer::save_as, 0, opened).bytes, in.zev_bytes);
    // The comparison is exact, with no tolerance for rounding, so the dataset in memory must give
    // the very number that a reader of the saved bytes gets.
    EXPECT_EQ(opened.conc_mean(3, 2), ds.conc_mean(3, 2));
}

// A number behind "<" does not enter the result: "<0.5" and "< 2" both become 2.0, half of the LOQ
// of 4 in the header, not 0.25 or 1. Letter case, a space after "<" and quotes around the mark
// make no difference.
TEST(CsvImport, EachCensoredMarkIsHalfTheLoq) {
    for (const std::string mark : {"<LOQ", "<loq", "< LOQ", "<0.5", "<0,5", "< 2", "ND", "nd", "BLQ", "blq",
                                   "LOQ", "Loq", "\"<LOQ\""}) {
        SCOPED_TRACE("mark [" + mark + "]");
        // The semicolons let "<0,5" stand in one cell without quotes. The mark sits in the third
        // row under animal 1, hence the position (1, 3, 1) below. With a single column per animal
        // the import needs a CV.
        const std::string text = header + "time;1;2;3\n1;10;10;10\n2;5;5;5\n3;" + mark + ";8;8\n";
        const CsvImport in = must_import(text, with_cv(0.1));
        ASSERT_TRUE(in.ok);
        EXPECT_EQ(in.censored_replaced, 1);
        EXPECT_EQ(in.dataset->sample_conc(1, 3, 1), 2.0);
        EXPECT_TRUE(in.was_replaced(1, 3, 1));
    }
}

// A star removes its cell and the remaining values close up. A sample whose replicates are all
// stars disappears, and the later samples of that animal move down by one.
TEST(CsvImport, StarLeavesOutAReplicateOrASample) {
    const std::string text = header +
                             "time;A1;A1;A1;B;B;B;C;C;C\n"
                             "6;10;*;12;*;*;*;5;6;7\n"
                             "12;8;9;*;4;5;6;4;4;4\n"
                             "24;3;3;3;2;2;2;1;1;1\n"
                             "36;1;1;1;1;1;1;*;1;1\n";
    const CsvImport in = must_import(text);
    ASSERT_TRUE(in.ok);
    const Dataset& ds = *in.dataset;
    EXPECT_EQ(ds.repl, 3);
    // Animals are numbered in the order of their columns, so A1 is animal 1, B is 2 and C is 3;
    // the names are kept here.
    EXPECT_EQ(in.animal_labels, (std::vector<std::string>{"A1", "B", "C"}));
    EXPECT_EQ(ds.n_repl(1, 1), 2);
    // The cells were 10, * and 12. With the star left out, 12 is the second replicate and not the
    // third.
    EXPECT_EQ(ds.sample_conc(1, 1, 2), 12);
    EXPECT_EQ(ds.n_samples(2), 3);  // the milking at 6 h was not taken
    // The stars at 6 h leave B without that milking, so its first sample is the one at 12 h, while
    // the first sample of A1 is still at 6 h.
    EXPECT_EQ(ds.sample_time(2, 1, 1), 12);
    EXPECT_EQ(ds.n_repl(3, 4), 2);
    EXPECT_EQ(in.censored_replaced, 0);
}

// Precedence is decided field by field: MRL and species come from the caller, and the LOQ, which
// the caller leaves open, still comes from the file.
TEST(CsvImport, HeaderFieldsGivenBesideTheTableWin) {
    CsvHeaderFields given;
    given.mrl = 100;
    given.species = "goat";
    const CsvImport in = must_import(long_comma, given);
    ASSERT_TRUE(in.ok);
    EXPECT_EQ(in.dataset->mrl, 100);
    EXPECT_EQ(in.dataset->species, "goat");
    EXPECT_EQ(in.dataset->loq, 4);
    // What the file itself said is kept even where it was overruled, so both values, 100 and 40,
    // can be told apart after the import.
    ASSERT_TRUE(in.file_fields.mrl.has_value());
    EXPECT_EQ(*in.file_fields.mrl, 40);
}

// The byte FC is not valid UTF-8 here, but in Windows-1252 it is a u with two dots. The dataset
// holds text as UTF-8, where the same letter is the two bytes C3 BC.
TEST(CsvImport, WindowsTextIsReadAsWindows1252) {
    const std::string text = "# exp_no: K\xFC" "he\n# mrl: 40\n# loq: 4\ntime,1,2,3\n1,5,5,5\n2,4,4,4\n3,3,3,3\n";
    const CsvImport in = must_import(text, with_cv(0.1));
    ASSERT_TRUE(in.ok);
    EXPECT_EQ(in.dataset->exp_no, "K\xC3\xBChe");
}

// Every refusal names the line (and the column where one cell is at fault) and the reason, and
// nothing is produced.
TEST(CsvImport, RefusalsNameLineColumnAndReason) {
    const std::string h = "# mrl: 40\n# loq: 4\n";  // lines 1-2; the header row is line 3
    const std::string ok_rows = "1,12,10\n1,24,5\n1,36,2\n2,12,10\n2,24,5\n2,36,2\n3,12,10\n3,24,5\n3,36,2\n";
    // One animal over the limit. Column 1 is the time, so the 51st animal stands in column 52, and
    // the refusal points at the header row, where the animal is named.
    std::string many_animals = h + "time";
    for (int a = 1; a <= 51; ++a) many_animals += "," + std::to_string(a);
    many_animals += "\n";
    for (int t = 1; t <= 3; ++t) {
        many_animals += std::to_string(t);
        for (int a = 1; a <= 51; ++a) many_animals += ",5";
        many_animals += "\n";
    }
    std::string many_milkings = h + "time,1,2,3\n";
    for (int t = 1; t <= 51; ++t) many_milkings += std::to_string(t) + ",5,5,5\n";
    // The long layout reaches the same limit one animal at a time. Only one animal is present, yet
    // the expected reason is the sample limit and not the missing animals.
    std::string many_long = h + "animal,time,concentration\n";
    for (int t = 1; t <= 51; ++t) many_long += "1," + std::to_string(t) + ",5\n";

    struct Case {
        const char* name;
        std::string text;
        std::string reason;
    };
    // Many tables here have more than one fault, so the expected text also fixes which check
    // speaks first. The table without an MRL has just one milking per animal, but the MRL is
    // named; the one with two animals has no CV either, but the animals are named. Moving a check
    // in the importer can therefore change a reason here. Both ends of the range of a double are
    // covered: 1e309 is too large for it, and 1e-400 falls to zero and is refused as not above 0.
    const std::vector<Case> cases = {
        {"concentration not a number", h + "animal,time,concentration\n" + ok_rows + "1,48,abc\n",
         "line 13, column 3: concentration \"abc\" is not a number"},
        {"thousands separator", h + "animal;time;concentration\n1;12;1.234,5\n",
         "line 4, column 3: concentration \"1.234,5\" is not a number"},
        {"concentration zero", h + "time,1,2,3\n12,5,0,5\n", "line 4, column 3: concentration \"0\" is not above 0"},
        {"concentration negative", h + "animal,time,concentration\n2,12,-3\n",
         "line 4, column 3: concentration \"-3\" is not above 0"},
        {"concentration too large", h + "animal,time,concentration\n2,12,1e309\n",
         "line 4, column 3: concentration \"1e309\" is too large"},
        {"concentration too small for a number", h + "animal,time,concentration\n2,12,1e-400\n",
         "line 4, column 3: concentration \"1e-400\" is not above 0"},
        {"time zero", h + "animal,time,concentration\n1,0,5\n", "line 4, column 2: time \"0\" is not above 0"},
        {"time negative, wide", h + "time,1,2,3\n-1,5,5,5\n", "line 4, column 1: time \"-1\" is not above 0"},
        {"time not a number", h + "animal,time,concentration\n1,12h,5\n",
         "line 4, column 2: time \"12h\" is not a number"},
        {"time empty", h + "time,1,2,3\n,5,5,5\n", "line 4, column 1: the time is empty"},
        {"times out of order", h + "animal,time,concentration\n1,12,5\n2,12,5\n1,6,4\n",
         "line 6, column 2: time 6 of animal \"1\" comes after time 12 on line 4; times must be in ascending order"},
        {"times out of order, wide", h + "time,1,2,3\n12,5,5,5\n24,4,4,4\n18,3,3,3\n",
         "line 6, column 1: time 18 of animal \"1\" comes after time 24 on line 5; times must be in ascending "
         "order"},
        {"more than 50 animals", many_animals, "line 3, column 52: more than 50 animals: \"51\" would be the 51st"},
        {"more than 50 milkings, wide", many_milkings, "line 54: more than 50 milkings"},
        {"more than 50 samples, long", many_long,
         "line 54, column 2: animal \"1\" has more than 50 samples (milkings)"},
        {"more than 3 replicates, wide", h + "time,1,1,1,1,2\n1,5,5,5,5,5\n",
         "line 3, column 5: animal \"1\" has more than 3 replicate columns"},
        {"more than 3 replicates, long", h + "animal,time,concentration\n1,12,5\n1,12,5\n1,12,5\n1,12,6\n",
         "line 7, column 3: animal \"1\" has more than 3 replicates at time 12"},
        {"replicate number", h + "animal,time,replicate,concentration\n1,12,4,5\n",
         "line 4, column 3: replicate \"4\" is not 1, 2 or 3"},
        {"fewer than 3 samples", h + "animal,time,concentration\n" + ok_rows + "4,12,5\n4,24,5\n",
         "line 13, column 1: animal \"4\" has 2 samples; at least 3 are needed"},
        {"fewer than 3 samples after stars", h + "time,1,2,3\n1,5,5,5\n2,4,*,4\n3,3,*,3\n",
         "line 3, column 3: animal \"2\" has 1 sample; at least 3 are needed"},
        {"fewer than 3 animals", h + "time,1,2\n1,5,5\n2,4,4\n3,3,3\n", "the table has 2 animals; at least 3 are needed"},
        {"no MRL", "# loq: 4\ntime,1,2,3\n1,5,5,5\n", "the MRL is not given (a line \"# mrl: value\" above the header row)"},
        {"no LOQ", "# mrl: 4\ntime,1,2,3\n1,5,5,5\n", "the LOQ is not given (a line \"# loq: value\" above the header row)"},
        {"MRL zero", "# mrl: 0\n# loq: 4\ntime,1,2,3\n1,5,5,5\n", "MRL must be >0!!!"},
        {"LOQ negative", "# mrl: 1\n# loq: -4\ntime,1,2,3\n1,5,5,5\n", "LOQ must be >0!!!"},
        {"CV zero", "# mrl: 1\n# loq: 4\n# cv: 0\ntime,1,2,3\n1,5,5,5\n2,5,5,5\n3,5,5,5\n",
         "CVMethod must be >0 or -1(in case of duplicate of triplicate samples)!!!"},
        {"no CV for single replicates", h + "time,1,2,3\n1,5,5,5\n2,5,5,5\n3,5,5,5\n",
         "the CV of the method is not given (a line \"# cv: value\" above the header row); single-replicate data "
         "need it"},
        {"MRL not a number", "# mrl: forty\n# loq: 4\ntime,1,2,3\n", "line 1: mrl \"forty\" is not a number"},
        {"repl outside 1..3", h + "# repl: 4\ntime,1,2,3\n", "line 3: repl \"4\" is not 1, 2 or 3"},
        {"repl below the replicates found", h + "# repl: 1\n# cv: 0.1\ntime,1,1,2,3\n1,5,5,5,5\n2,5,5,5,5\n3,5,5,5,5\n",
         "repl is 1, but a sample has 2 replicates"},
        {"no header row", h, "line 3: the table has no header row"},
        {"unknown header row", h + "tier,zeit,wert\n1,2,3\n",
         "line 3: the header row lacks the column \"animal\", \"time\", \"concentration\": a table has either the "
         "columns animal, time and concentration (one row per replicate) or time first and one column per animal"},
        {"long layout without concentration", h + "animal,time,value\n",
         "line 3: the header row lacks the column \"concentration\": a table has either the columns animal, time "
         "and concentration (one row per replicate) or time first and one column per animal"},
        {"single column", h + "time\n1\n",
         "line 3: the header row has a single column; columns are separated by commas, semicolons or tabs"},
        {"column named twice", h + "animal,time,time,concentration\n", "line 3, column 3: the column \"time\" appears twice"},
        {"replicate columns apart", h + "time,1,2,1\n", "line 3, column 4: animal \"1\" also heads column 2; the "
                                                         "replicate columns of one animal stand side by side"},
        {"animal column without a name", h + "time,1,,2\n", "line 3, column 3: the column has no animal name"},
        {"cell beyond the named columns", h + "time,1,2,3,\n1,5,5,5,9\n",
         "line 4, column 5: the cell \"9\" lies beyond the last named column"},
        {"animal empty", h + "animal,time,concentration\n,12,5\n", "line 4, column 1: the animal is empty"},
        {"no data rows", h + "animal,time,concentration\n", "line 3: the table has no data rows"},
        {"quote not closed", h + "animal,time,concentration\n1,12,5\n1,\"24,5\n",
         "line 5: the table ends inside a quoted field (was the file cut?)"},
        {"stray quote", h + "animal,time,concentration\n1,12,5\"x\n",
         "line 4: a quoted field is not closed, or a quote stands inside a field that is not quoted"},
    };
    // Calls import_csv directly, since must_import would count the expected refusal as a failure.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const CsvImport in = import_csv(c.text);
        EXPECT_FALSE(in.ok);
        EXPECT_EQ(in.reason, c.reason);
        EXPECT_EQ(in.dataset, nullptr);
        EXPECT_TRUE(in.zev_bytes.empty());
    }
}

// Table files as spreadsheets save them: a semicolon file with a byte order mark, CR LF and decimal
// commas, and a tab-separated wide table with every censored mark and a missing sample.
TEST(CsvImport, TableFilesFromSpreadsheets) {
    // The samples are the n_samples of animals 1 to 3 in that order.
    struct Case {
        const char* file;
        CsvLayout layout;
        int replaced;
        int empty;  // empty cells, read as below the LOQ after the question
        int repl;
        std::vector<int> samples;
    };
    const std::vector<Case> cases = {
        {"csv/long_semicolon.csv", CsvLayout::long_rows, 2, 0, 2, {3, 3, 3}},
        {"csv/wide_tab.csv", CsvLayout::wide_columns, 2, 1, 1, {4, 3, 4}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        std::string text, reason;
        ASSERT_TRUE(read_table_file(test_data(c.file), text, reason)) << reason;
        // The first import gives no answer about empty cells and must be refused, but it still
        // reports how many there are, so a caller can put the question and import again.
        if (c.empty > 0) {
            const CsvImport asked = import_csv(text);
            EXPECT_FALSE(asked.ok);
            EXPECT_EQ(asked.empty_cells, c.empty);
        }
        const CsvImport in = must_import(text, {}, EmptyCells::censored);
        ASSERT_TRUE(in.ok);
        EXPECT_EQ(in.layout, c.layout);
        EXPECT_EQ(in.censored_replaced, c.replaced);
        EXPECT_EQ(in.empty_cells, c.empty);
        EXPECT_EQ(in.dataset->repl, c.repl);
        for (int a = 1; a <= 3; ++a) EXPECT_EQ(in.dataset->n_samples(a), c.samples[a - 1]) << a;
    }
    // A folder is refused with its own wording. For a path that does not exist only the failure is
    // checked, not the text.
    std::string text, reason;
    EXPECT_FALSE(read_table_file(test_data("csv"), text, reason));
    EXPECT_EQ(reason, test_data("csv") + " is not a file");
    EXPECT_FALSE(read_table_file(test_data("csv/missing.csv"), text, reason));
}

// ---------------------------------------------------------------- hostile tables

std::string utf16(const std::string& ascii, bool big_endian) {
    std::string out = big_endian ? "\xFE\xFF" : "\xFF\xFE";
    for (char c : ascii) {
        if (big_endian) out += '\0';
        out += c;
        if (!big_endian) out += '\0';
    }
    return out;
}

// Tables a user may hand over without seeing what is wrong with them. Each is refused with its
// place and reason, or read as the study it holds: nothing is filled in, shifted or dropped.
TEST(CsvImport, HostileTablesAreRefusedWithTheirPlaceOrReadAsTheyAre) {
    const std::string h = "# mrl: 40\n# loq: 4\n# cv: 0.1\n";  // lines 1-3, the header row is line 4
    const std::string long_rows = "1,12,10\n1,24,5\n1,36,2\n2,12,11\n2,24,6\n2,36,3\n3,12,12\n3,24,7\n3,36,<LOQ\n";
    const std::string long_table = h + "animal,time,concentration\n" + long_rows;
    const std::string wide_table = h + "time;1;2;3\n12;10;11;12\n24;5;6;7\n36;2;3;<LOQ\n";
    const CsvImport reference = must_import(long_table);
    ASSERT_TRUE(reference.ok);
    // The wide table must hold the same study as the long one before either is damaged; otherwise
    // a refusal below could come from the base table and not from the change.
    ASSERT_EQ(must_import(wide_table).zev_bytes, reference.zev_bytes);

    struct Case {
        const char* name;
        std::string text;
        std::string reason;  // "" when the table reads as the reference study
    };
    const std::string with_replicates = h + "animal,time,replicate,concentration\n";
    // Strings with a NUL are built with an explicit length, because a plain literal would end at
    // the NUL. Cutting the last 5 characters removes "<LOQ" and its line feed and leaves "3,36,".
    // Of 41 UTF-16 bytes, 2 are the byte order mark and 38 make 19 characters, so the last byte is
    // half a character. In the blank-line case the replacement adds one line feed, and cutting
    // back to the old length drops the final one. A header value may be repeated if it is equal,
    // but not if it differs.
    const std::vector<Case> cases = {
        // Cells missing or added.
        {"long row without its concentration", replace_all(long_table, "2,24,6\n", "2,24\n"),
         "line 9: the row has 2 cells, the header row 3; a missing cell is never filled in and an extra one never "
         "dropped"},
        {"long row with an extra cell (a decimal comma in a comma file)", replace_all(long_table, "2,24,6\n", "2,24,6,5\n"),
         "line 9: the row has 4 cells, the header row 3; a missing cell is never filled in and an extra one never "
         "dropped"},
        {"wide row with a cell too few", replace_all(wide_table, "24;5;6;7", "24;5;6"),
         "line 6: the row has 3 cells, the header row 4; a missing cell is never filled in and an extra one never "
         "dropped"},
        {"cut after a separator", long_table.substr(0, long_table.size() - 5), "line 13, column 3: the table ends "
                                                                               "after a separator; the last cell is "
                                                                               "missing (was the file cut?)"},
        {"cut inside a quoted field", h + "animal,time,concentration\n" + long_rows + "3,48,\"2", "line 14: the table "
                                                                                                 "ends inside a quoted "
                                                                                                 "field (was the file "
                                                                                                 "cut?)"},
        // Animals without any value.
        {"wide, one more animal column, all empty", h + "time;1;2;3;4\n12;10;11;12;\n24;5;6;7;\n36;2;3;<LOQ;\n",
         "line 4, column 5: the column of animal \"4\" holds no value: every cell is empty or *"},
        {"wide, a replicate column of stars", h + "time;1;1;2;3\n12;10;*;11;12\n24;5;*;6;7\n36;2;*;3;<LOQ\n",
         "line 4, column 3: the column of animal \"1\" holds no value: every cell is empty or *"},
        {"long, an animal of stars", long_table + "4,12,*\n4,24,*\n4,36,\n",
         "line 14, column 1: animal \"4\" has no value: every concentration is empty or *"},
        // Contradictions.
        {"two wide rows with the same time", replace_all(wide_table, "24;5;6;7", "12;5;6;7"),
         "line 6, column 1: time 12 is also on line 5; each row is one milking"},
        {"a replicate given twice", with_replicates + "1,12,1,10\n1,12,1,9\n",
         "line 6, column 3: replicate 1 of animal \"1\" at time 12 is also on line 5"},
        {"the MRL given twice", "# mrl: 40\n# loq: 4\n# MRL: 50\n# cv: 0.1\nanimal,time,concentration\n" + long_rows,
         "line 3: mrl \"50\" differs from mrl \"40\" on line 1; a header value is given once"},
        {"the species given twice", "# species: cow\n" + h + "# species: goat\nanimal,time,concentration\n" + long_rows,
         "line 5: species \"goat\" differs from species \"cow\" on line 1; a header value is given once"},
        // Characters no one can see.
        {"a NUL in a cell", replace_all(long_table, "2,24,6", std::string("2,24,6\0", 7)),
         "line 9, column 3: the cell holds the control character U+0000"},
        {"a bell in an animal name", replace_all(long_table, "3,24,7", "3\a,24,7"),
         "line 12, column 1: the cell holds the control character U+0007"},
        {"a C1 control in a wide header", replace_all(wide_table, "time;1;2;3", "time;1;2\xC2\x85;3"),
         "line 4, column 3: the cell holds the control character U+0085"},
        {"a NUL in a header line", "# mrl: 4" + std::string("\0", 1) + "0\n# loq: 4\n", "line 1: the line holds the "
                                                                                      "control character U+0000"},
        {"UTF-16 cut inside a character", utf16(long_table, false).substr(0, 41),
         "the table is UTF-16 text, but it ends inside a character"},
        // Read as they are.
        {"UTF-16 LE with its byte order mark", utf16(long_table, false), ""},
        {"UTF-16 BE with its byte order mark", utf16(long_table, true), ""},
        {"CR-only line ends", replace_all(long_table, "\n", "\r"), ""},
        {"units in the header cells", h + "Animal,Time (h),Conc [\xC2\xB5g/kg]\n" + long_rows, ""},
        {"units in a wide header", replace_all(wide_table, "time;", "Time (hours);"), ""},
        {"the same header value twice", "# mrl: 40\n" + h + "animal,time,concentration\n" + long_rows, ""},
        {"blank lines and a last row without a line end", replace_all(long_table, "\n2,12,", "\n\n2,12,").substr(
                                                              0, long_table.size()), ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const CsvImport in = import_csv(c.text);
        // An empty reason marks a table that must be read; the refused ones leave the loop through
        // the continue below.
        if (!c.reason.empty()) {
            EXPECT_FALSE(in.ok);
            EXPECT_EQ(in.reason, c.reason);
            EXPECT_EQ(in.dataset, nullptr);
            EXPECT_TRUE(in.zev_bytes.empty());
            // Whatever empty cells mean, the table is no better.
            EXPECT_FALSE(import_csv(c.text, {}, EmptyCells::censored).ok);
            continue;
        }
        ASSERT_TRUE(in.ok) << in.reason;
        EXPECT_EQ(in.zev_bytes, reference.zev_bytes);
        // The exported text is imported with no header fields from the caller, so it has to carry
        // the MRL, the LOQ and the CV itself, and the last value must come back as censored.
        const CsvImport exported = import_csv(format_csv(*in.dataset));
        ASSERT_TRUE(exported.ok) << exported.reason;
        EXPECT_EQ(exported.zev_bytes, in.zev_bytes);
    }
}

// Each sample is written with its two rows in both orders. The replicate column, not the order of
// the rows, decides which value comes first.
TEST(CsvImport, ReplicatesAreKeptInTheOrderOfTheirNumbers) {
    const std::string h = "# mrl: 40\n# loq: 4\nanimal,time,replicate,concentration\n";
    std::string in_order, reversed;
    for (int a = 1; a <= 3; ++a)
        for (int t : {12, 24, 36}) {
            const std::string at = std::to_string(a) + "," + std::to_string(t) + ",";
            // Integer division gives whole values that differ within each sample: for animal 1 at
            // 12 h, 100 / 12 + 1 is 9 and 200 / 12 + 1 is 17. Equal values would hide a swap.
            const std::string one = at + "1," + std::to_string(100 / t + a) + "\n";
            const std::string two = at + "2," + std::to_string(200 / t + a) + "\n";
            in_order += one + two;
            reversed += two + one;
        }
    const CsvImport a = must_import(h + in_order), b = must_import(h + reversed);
    ASSERT_TRUE(a.ok && b.ok);
    EXPECT_EQ(a.zev_bytes, b.zev_bytes);
    EXPECT_EQ(a.dataset->sample_conc(1, 1, 1), 9);
    EXPECT_EQ(a.dataset->sample_conc(1, 1, 2), 17);
}

TEST(CsvImport, TheUnitsOfTheHeaderRowAreRepeated) {
    const CsvImport in = must_import("# mrl: 40\n# loq: 4\n# cv: 0.1\nAnimal;Time (h);Conc (\xC2\xB5g/kg)\n"
                                     "1;12;10\n1;24;5\n1;36;2\n2;12;10\n2;24;5\n2;36;2\n3;12;10\n3;24;5\n3;36;2\n");
    ASSERT_TRUE(in.ok);
    // Units are listed under the column's standard name, so "Conc" appears as concentration. The
    // animal column has no unit and gets no entry.
    EXPECT_EQ(in.units, (std::vector<std::pair<std::string, std::string>>{{"time", "h"}, {"concentration", "\xC2\xB5g/kg"}}));
    EXPECT_EQ(import_counts_text(in), "0 censored cells set to half the LOQ; units: time h, concentration \xC2\xB5g/kg");
}

// An empty cell is neither a result nor a "<LOQ" mark: refused with the first one's place and the
// count, or read as the user says, below the LOQ or not taken.
TEST(CsvImport, EmptyCellsMeanWhatTheUserSays) {
    // The CV is given here because samples with a single replicate occur, and because leaving out
    // empty cells can produce more of them.
    const std::string h = "# mrl: 40\n# loq: 4\n# cv: 0.1\n";
    const std::string wide = h + "time,1,1,2,3\n12,10,,11,12\n24,5,6,6,7\n36,2,2,,3\n48,1,1,1,1\n";
    // Animal 1 has nothing behind the last comma at 24 h, and animal 2 has a single space at 36 h.
    // The space counts as empty too, which makes two.
    const std::string lng = h + "animal,time,concentration\n1,12,10\n1,24,\n1,36,2\n1,48,1\n2,12,11\n2,24,6\n2,36,"
                                " \n2,48,1\n3,12,12\n3,24,7\n3,36,3\n3,48,1\n";
    struct Case {
        const char* name;
        std::string text;
        std::string refusal;
        std::vector<std::array<int, 3>> empty_at;  // (a, s, r) read as below the LOQ
        std::vector<int> samples;                  // n_samples when not taken
        std::array<int, 3> short_sample;           // (a, s, n_repl) of a sample that lost a replicate
    };
    const std::vector<Case> cases = {
        {"wide", wide,
         "line 5, column 3: the concentration is empty (and 1 other cell); an empty cell is neither a measurement "
         "nor a \"<LOQ\" mark: say whether the empty cells are below the LOQ or samples not taken",
         {{1, 1, 2}, {2, 3, 1}}, {4, 3, 4}, {1, 1, 1}},
        {"long", lng,
         "line 6, column 3: the concentration is empty (and 1 other cell); an empty cell is neither a measurement "
         "nor a \"<LOQ\" mark: say whether the empty cells are below the LOQ or samples not taken",
         {{1, 2, 1}, {2, 3, 1}}, {3, 3, 4}, {3, 1, 1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const CsvImport refused = import_csv(c.text);
        EXPECT_FALSE(refused.ok);
        EXPECT_EQ(refused.reason, c.refusal);
        // The total includes the cell named in the reason: that one and "1 other cell" make 2.
        EXPECT_EQ(refused.empty_cells, 2);

        const CsvImport censored = must_import(c.text, {}, EmptyCells::censored);
        ASSERT_TRUE(censored.ok);
        EXPECT_EQ(censored.empty_cells, 2);
        // Empty cells and written marks end up as the same censored value but are counted and
        // remembered apart: was_empty is true for the former and was_replaced stays false.
        EXPECT_EQ(censored.censored_replaced, 0);
        for (const auto& [a, s, r] : c.empty_at) {
            EXPECT_EQ(censored.dataset->sample_conc(a, s, r), 2.0) << a << " " << s << " " << r;
            EXPECT_EQ(censored.dataset->censored(a, s, r), 1);
            EXPECT_TRUE(censored.was_empty(a, s, r));
            EXPECT_FALSE(censored.was_replaced(a, s, r));
        }
        EXPECT_NE(import_counts_text(censored).find("2 empty cells read as below the LOQ"), std::string::npos);

        const CsvImport not_taken = must_import(c.text, {}, EmptyCells::not_taken);
        ASSERT_TRUE(not_taken.ok);
        // In the wide table animal 1 keeps its four samples, since its 12 h milking still has one
        // replicate, while animal 2 drops to three.
        for (int a = 1; a <= 3; ++a) EXPECT_EQ(not_taken.dataset->n_samples(a), c.samples[a - 1]) << a;
        const auto [a, s, n] = c.short_sample;
        EXPECT_EQ(not_taken.dataset->n_repl(a, s), n);
        EXPECT_NE(import_counts_text(not_taken).find("2 empty cells left out as not taken"), std::string::npos);
        // Samples move down when one is left out. In the wide table animal 2 loses 36 h, so the
        // value at 48 h takes sample number 3, where the empty cell would have been. A mark kept
        // for the old position would then label a real measurement as empty.
        for (int b = 1; b <= 3; ++b)
            for (int t = 1; t <= not_taken.dataset->n_samples(b); ++t)
                for (int r = 1; r <= not_taken.dataset->n_repl(b, t); ++r) EXPECT_FALSE(not_taken.was_empty(b, t, r));
    }
    // Left out, an animal may keep too few samples: that is refused, not padded.
    const CsvImport thin = import_csv(h + "time,1,2,3\n12,10,11,12\n24,,6,7\n36,,3,3\n48,1,1,1\n", {},
                                      EmptyCells::not_taken);
    EXPECT_FALSE(thin.ok);
    // Animal 1 keeps only 12 h and 48 h. The place named is the animal's cell in the header row,
    // not one of the empty cells.
    EXPECT_EQ(thin.reason, "line 4, column 2: animal \"1\" has 2 samples; at least 3 are needed");
}

// Looks only at the top level of the two folders, not below them. The order in which a folder is
// listed is unspecified, so sorting keeps the order of the test the same from run to run.
std::vector<std::filesystem::path> round_trip_files() {
    std::vector<std::filesystem::path> files;
    for (const char* dir : {CLEARANCE_EXAMPLES, CLEARANCE_TEST_DATA})
        for (const auto& e : std::filesystem::directory_iterator(dir))
            if (e.path().extension() == ".zev") files.push_back(e.path());
    std::sort(files.begin(), files.end());
    return files;
}

// Export and import give the stored file back byte for byte. Datasets the entry dialogs could not
// have produced (an animal with fewer than 3 samples) are refused on the way in, with the reason.
TEST(CsvRoundTrip, ExportThenImportGivesTheSameFile) {
    const std::vector<std::filesystem::path> files = round_trip_files();
    // Guards against a loop that passes because it found too few files to check.
    ASSERT_GE(files.size(), 7u);
    int identical = 0;
    for (const auto& path : files) {
        SCOPED_TRACE(path.filename().string());
        const std::string original = read_bytes(path);
        auto ds = std::make_unique<Dataset>();
        ASSERT_TRUE(parse_dataset(original, *ds).ok);
        const CsvImport in = import_csv(format_csv(*ds));
        bool short_animal = false;
        // Applies the importer's minimum of three samples to the parsed dataset itself, so the
        // expected outcome does not depend on what the import answered.
        for (int a = 1; a <= ds->ntot; ++a) short_animal = short_animal || ds->n_samples(a) < 3;
        if (short_animal) {
            EXPECT_FALSE(in.ok);
            EXPECT_NE(in.reason.find("samples; at least 3 are needed"), std::string::npos) << in.reason;
            continue;
        }
        ASSERT_TRUE(in.ok) << in.reason;
        EXPECT_EQ(in.zev_bytes, original);
        ++identical;
    }
    // A refused file skips the byte comparison, so without this count the test could pass with
    // hardly any file compared.
    EXPECT_GE(identical, 5);
}

// Covers the export to a file: the target holds exactly the text format_csv returns, and a target
// in a folder that does not exist gives a failure instead of creating the folder.
TEST(CsvRoundTrip, ExportWritesThroughReplaceFile) {
    ScratchFolder dir;
    auto ds = std::make_unique<Dataset>();
    ASSERT_TRUE(read_dataset(std::string(CLEARANCE_EXAMPLES) + "/duplicate.zev", "duplicate.zev", *ds).ok);
    const auto target = dir.path() / "out.csv";
    ASSERT_TRUE(export_csv(*ds, target.string()).ok);
    EXPECT_EQ(read_bytes(target), format_csv(*ds));
    EXPECT_FALSE(export_csv(*ds, (dir.path() / "missing" / "out.csv").string()).ok);
    EXPECT_FALSE(std::filesystem::exists(dir.path() / "missing"));
}

}  // namespace
}  // namespace clearance::testing
