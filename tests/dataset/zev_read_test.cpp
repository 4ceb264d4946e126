#include <fcntl.h>
#include <gtest/gtest.h>

#include <ostream>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <climits>
#include <memory>

#include "dataset/dataset_test_support.h"
#include "dataset/zev_file.h"
#include "model/load_defaults.h"

namespace clearance::testing {
namespace {

// Lines of a .zev file joined with the given line end, ending with one.
std::string zev(const std::vector<std::string>& lines, const std::string& end = "\r\n") {
    std::string out;
    for (const auto& l : lines) out += l + end;
    return out;
}

// One animal, one single-replicate sample per time/concentration pair.
std::string one_animal(const std::vector<std::pair<std::string, std::string>>& samples) {
    std::vector<std::string> lines = {"x", "d", "cow", " 1 ", " 40 ", " 4 ", " .1 ", " 1 ",
                                      std::to_string(samples.size()), std::to_string(samples.size())};
    for (std::size_t i = 0; i < samples.size(); ++i) lines.push_back(" 1 ");
    for (const auto& [t, c] : samples) {
        lines.push_back(t);
        lines.push_back(c);
    }
    return zev(lines);
}

TEST(ZevRead, TheThreeAnimalDuplicateExample) {
    auto ds = std::make_unique<Dataset>();
    ReadResult r = read_dataset(test_data("duplicate_3_animals.zev"), "duplicate_3_animals.zev", *ds);
    ASSERT_TRUE(r.ok) << r.reason;
    EXPECT_EQ(ds->exp_no, "97-013");
    EXPECT_EQ(ds->exp_date, "12 May 1997");
    EXPECT_EQ(ds->species, "cow");
    EXPECT_EQ(ds->ntot, 3);
    EXPECT_EQ(ds->mrl, 40);
    EXPECT_EQ(ds->loq, 4);
    EXPECT_EQ(ds->cv_method, -1);
    EXPECT_EQ(ds->repl, 2);
    EXPECT_EQ(ds->n_milkings, 2);
    for (int a = 1; a <= 3; ++a) EXPECT_EQ(ds->n_samples(a), 2);
    EXPECT_EQ(ds->n_repl(2, 2), 1);
    EXPECT_EQ(ds->n_obs(2), 3);
    EXPECT_EQ(ds->sample_time(1, 2, 2), 24);
    EXPECT_EQ(ds->sample_conc(1, 2, 1), 95.5);
    EXPECT_EQ(ds->sample_conc(3, 2, 2), 6);
    // Derived on reading: (310 + 290) / 2; 80 alone; 3.5 is below the LOQ of 4, so 6 stands alone.
    EXPECT_DOUBLE_EQ(ds->conc_mean(1, 1), 300);
    EXPECT_DOUBLE_EQ(ds->conc_mean(2, 2), 80);
    EXPECT_DOUBLE_EQ(ds->conc_mean(3, 2), 6);
    EXPECT_EQ(ds->censored(3, 2, 1), 1);
    EXPECT_EQ(ds->time_of_sample(2, 2), 24);
    EXPECT_EQ(ds->max_time, 24);
    EXPECT_EQ(ds->max_log_conc, 2);
    EXPECT_EQ(ds->data_name, "duplicate_3_animals.zev");
    EXPECT_EQ(ds->data_path, test_data("duplicate_3_animals.zev"));
}

TEST(ZevRead, LfOnlyFileReadsLikeCrLf) {
    const std::string crlf = read_bytes(test_data("duplicate_3_animals.zev"));
    std::string lf;
    for (char c : crlf)
        if (c != '\r') lf += c;
    auto a = std::make_unique<Dataset>(), b = std::make_unique<Dataset>();
    ASSERT_TRUE(parse_dataset(crlf, *a).ok);
    ReadResult r = parse_dataset(lf, *b);
    ASSERT_TRUE(r.ok) << r.reason;
    expect_same_dataset(*a, *b);
}

TEST(ZevRead, HeaderTextsKeepCommasAndLoseSurroundingBlanks) {
    std::string bytes = read_bytes(test_data("duplicate_3_animals.zev"));
    bytes.replace(0, bytes.find("\r\n"), "  97-013 , a  ");
    bytes.replace(bytes.find("12 May 1997"), 11, "\tMay 5, 1997 ");
    auto ds = std::make_unique<Dataset>();
    ASSERT_TRUE(parse_dataset(bytes, *ds).ok);
    EXPECT_EQ(ds->exp_no, "97-013 , a");
    EXPECT_EQ(ds->exp_date, "May 5, 1997");
}

TEST(ZevRead, HeaderTextsAreDecodedFromWindows1252) {
    auto ds = std::make_unique<Dataset>();
    ASSERT_TRUE(read_dataset(test_data("cp1252_header.zev"), "cp1252_header.zev", *ds).ok);
    EXPECT_EQ(ds->exp_no, "Versuch Nr. 7 \u2013 K\u00fche, Stall \u0081B");
    EXPECT_EQ(ds->exp_date, "May 5, 1997");
    EXPECT_EQ(ds->species, "Milchk\u00fche \u20ac \u0178");
}

TEST(ZevRead, EmptyDatasetGivesTheSmallestDefaults) {
    auto ds = std::make_unique<Dataset>();
    ASSERT_TRUE(parse_dataset(zev({"e", "d", "s", " 0 ", " 40 ", " 4 ", "-1 ", " 1 ", " 0 "}), *ds).ok);
    EXPECT_EQ(ds->ntot, 0);
    EXPECT_EQ(ds->max_time, 0);
    EXPECT_EQ(ds->max_log_conc, -2);
    EXPECT_EQ(default_tmax(ds->max_time), 20);
    EXPECT_EQ(default_scale_cmax(ds->max_log_conc), 0);
}

TEST(ZevRead, ExtremesAreRoundedDownAfterGathering) {
    struct Case {
        std::vector<std::pair<std::string, std::string>> samples;
        int max_time;
        int max_log_conc;
    };
    const Case cases[] = {
        {{{"15", ".009"}, {"15.9", ".005"}}, 15, -2},   // every value below 0.01: the floor of -2 holds
        {{{"16", ".5"}}, 16, -1},
        {{{"12", "250"}, {"96", "3"}}, 96, 2},
        {{{"1", "1000"}}, 1, 3},                         // an exact power of ten stays on its own decade
        {{{"1", ".1"}}, 1, -1},
        {{{"1,5", "1,5E-3"}}, 1, -2},                    // decimal comma and exponent
        {{{"1E+20", "5"}}, INT_MAX, 0},                  // beyond an int: still "longer than any table row"
    };
    for (const auto& c : cases) {
        auto ds = std::make_unique<Dataset>();
        ReadResult r = parse_dataset(one_animal(c.samples), *ds);
        ASSERT_TRUE(r.ok) << r.reason;
        EXPECT_EQ(ds->max_time, c.max_time) << c.samples[0].first;
        EXPECT_EQ(ds->max_log_conc, c.max_log_conc) << c.samples[0].second;
    }
}

TEST(ZevRead, DefaultDisplaySettings) {
    const std::pair<int, double> tmax[] = {{0, 20},    {15, 20},   {16, 40},     {96, 200},  {200, 420},
                                           {201, 600}, {999, 2000}, {1000, 2200}, {1001, 50}, {INT_MAX, 50}};
    for (auto [max_time, expected] : tmax) EXPECT_EQ(default_tmax(max_time), expected) << max_time;
    EXPECT_EQ(default_scale_cmax(2), 4);
    EXPECT_EQ(default_scale_cmax(-1), 1);
}

TEST(ZevRead, ToleratedForms) {
    std::string bytes = read_bytes(test_data("duplicate_3_animals.zev"));
    auto reference = std::make_unique<Dataset>();
    ASSERT_TRUE(parse_dataset(bytes, *reference).ok);
    auto lines = crlf_lines(bytes);
    lines[9] = "2.0";          // a whole number with a point is still a whole count
    lines[10] = "  2   ";      // blanks around a count
    lines[18] = "12 h";        // text after a number is not part of it
    lines[19] = "310,0";       // decimal comma
    lines.back() = "6";
    const std::string edited = zev(lines);
    for (const std::string& variant : {edited, edited + "notes typed after the data\r\n", edited + "\r\n\r\n",
                                       edited.substr(0, edited.size() - 1)}) {
        auto ds = std::make_unique<Dataset>();
        ReadResult r = parse_dataset(variant, *ds);
        ASSERT_TRUE(r.ok) << r.reason;
        expect_same_dataset(*ds, *reference);
    }
}

// A file cut anywhere is refused or, cut only inside the line end of its last value, reads as the
// whole file: never a shorter number (0.397 read as 0.3), never a sample less.
TEST(ZevRead, EveryCutOfAFileIsRefusedOrReadWhole) {
    for (const std::string file : {std::string(CLEARANCE_EXAMPLES) + "/duplicate.zev",
                                   std::string(CLEARANCE_EXAMPLES) + "/triplicate_missing_sample.zev"}) {
        SCOPED_TRACE(file);
        const std::string whole = read_bytes(file);
        ASSERT_EQ(whole.substr(whole.size() - 2), "\r\n");
        auto reference = std::make_unique<Dataset>();
        ASSERT_TRUE(parse_dataset(whole, *reference).ok);
        const int last_line = static_cast<int>(crlf_lines(whole).size());
        const std::size_t last_start = whole.rfind("\r\n", whole.size() - 3) + 2;
        for (std::size_t n = 0; n < whole.size(); ++n) {
            SCOPED_TRACE(n);
            auto ds = std::make_unique<Dataset>();
            const ReadResult r = parse_dataset(whole.substr(0, n), *ds);
            if (n == whole.size() - 1) {  // only the LF is missing: the CR still ends the value
                ASSERT_TRUE(r.ok) << r.reason;
                expect_same_dataset(*ds, *reference);
                continue;
            }
            ASSERT_FALSE(r.ok);
            if (n > last_start)  // inside the last value, or between it and its line end
                EXPECT_EQ(r.reason, "line " + std::to_string(last_line) + ": the file ends inside its last value");
        }
    }
}

TEST(ZevRead, LineLengthBoundIsInclusive) {
    auto ds = std::make_unique<Dataset>();
    const std::string longest(zev_max_line_bytes, 'x');
    std::string bytes = read_bytes(test_data("duplicate_3_animals.zev"));
    bytes.replace(0, bytes.find("\r\n"), longest);
    ReadResult r = parse_dataset(bytes, *ds);
    ASSERT_TRUE(r.ok) << r.reason;
    EXPECT_EQ(ds->exp_no, longest);
}

TEST(ZevRead, MilkingScheduleAndFieldsBeyondTheCountsSurviveARead) {
    auto ds = std::make_unique<Dataset>();
    ds->milking_time(3) = 36;
    ds->sample_conc(7, 1, 1) = 123;
    ASSERT_TRUE(read_dataset(test_data("duplicate_3_animals.zev"), "d", *ds).ok);
    EXPECT_EQ(ds->milking_time(3), 36);
    EXPECT_EQ(ds->n_samples(7), 0) << "the reader empties all 50 series";
}

TEST(ZevRead, RelativePathIsStoredAbsolute) {
    const auto here = std::filesystem::current_path();
    std::filesystem::current_path(CLEARANCE_TEST_DATA);
    auto ds = std::make_unique<Dataset>();
    ReadResult r = read_dataset("duplicate_3_animals.zev", "duplicate_3_animals.zev", *ds);
    std::filesystem::current_path(here);
    ASSERT_TRUE(r.ok) << r.reason;
    EXPECT_EQ(ds->data_path, test_data("duplicate_3_animals.zev"));
}

struct FailureCase {
    const char* fixture;  // tests/data/unreadable/<fixture>.zev
    int line;
    const char* reason;   // part of the reason
    // The case by its name in test output, not as the bytes of the record.
    friend void PrintTo(const FailureCase& c, std::ostream* os) { *os << c.fixture; }
};

class ZevReadFailure : public ::testing::TestWithParam<FailureCase> {};

TEST_P(ZevReadFailure, ReasonNamesTheLineAndTheOpenDatasetStaysWhole) {
    const FailureCase& c = GetParam();
    auto ds = std::make_unique<Dataset>();
    ASSERT_TRUE(read_dataset(test_data("duplicate_3_animals.zev"), "before.zev", *ds).ok);
    ds->milking_time(1) = 12;
    const auto before = std::make_unique<Dataset>(*ds);

    ReadResult r = read_dataset(test_data(std::string("unreadable/") + c.fixture + ".zev"), "broken.zev", *ds);
    EXPECT_FALSE(r.ok);
    EXPECT_EQ(r.line, c.line);
    EXPECT_NE(r.reason.find("line " + std::to_string(c.line) + ": "), std::string::npos) << r.reason;
    EXPECT_NE(r.reason.find(c.reason), std::string::npos) << r.reason;
    expect_same_dataset(*ds, *before);
}

INSTANTIATE_TEST_SUITE_P(
    Fixtures, ZevReadFailure,
    ::testing::Values(FailureCase{"empty", 1, "ends before exp_no"},
                      FailureCase{"ends_in_header", 6, "ends before loq"},
                      FailureCase{"ends_in_counts", 16, "ends before n_repl(2, 2)"},
                      FailureCase{"ends_in_values", 39, "ends before sample_time(3, 2, 2)"},
                      FailureCase{"ntot_no_number", 4, "ntot holds no number"},
                      FailureCase{"ntot_negative", 4, "ntot -1 is outside 0..50"},
                      FailureCase{"ntot_over_capacity", 4, "ntot 51 is outside 0..50"},
                      FailureCase{"mrl_not_finite", 5, "mrl is not a finite number"},
                      FailureCase{"repl_zero", 8, "repl 0 is outside 1..3"},
                      FailureCase{"repl_over_capacity", 8, "repl 4 is outside 1..3"},
                      FailureCase{"n_milkings_over_capacity", 9, "n_milkings 51 is outside 0..50"},
                      FailureCase{"n_samples_fraction", 10, "n_samples(1) 2.5 is not a whole number"},
                      FailureCase{"n_samples_zero", 11, "n_samples(2) 0 is outside 1..50"},
                      FailureCase{"n_samples_over_capacity", 12, "n_samples(3) 51 is outside 1..50"},
                      FailureCase{"n_repl_zero", 14, "n_repl(1, 2) 0 is outside 1..3"},
                      FailureCase{"n_repl_over_capacity", 13, "n_repl(1, 1) 4 is outside 1..3"},
                      FailureCase{"n_repl_no_number", 15, "n_repl(2, 1) holds no number"},
                      FailureCase{"time_zero", 19, "sample_time(1, 1, 1) = 0 is not above 0"},
                      FailureCase{"time_negative", 23, "sample_time(1, 2, 1) = -24 is not above 0"},
                      FailureCase{"time_no_number", 27, "sample_time(2, 1, 1) holds no number"},
                      FailureCase{"conc_zero", 20, "sample_conc(1, 1, 1) = 0 is not above 0"},
                      FailureCase{"conc_negative", 22, "sample_conc(1, 1, 2) = -290 is not above 0"},
                      FailureCase{"conc_not_finite", 24, "sample_conc(1, 2, 1) is not a finite number"},
                      FailureCase{"long_line", 1, "longer than 4096 bytes"}),
    [](const auto& info) { return std::string(info.param.fixture); });

TEST(ZevReadFailure, FilesThatCannotBeOpenedFailOnLineZero) {
    auto ds = std::make_unique<Dataset>();
    ASSERT_TRUE(read_dataset(test_data("duplicate_3_animals.zev"), "before.zev", *ds).ok);
    const auto before = std::make_unique<Dataset>(*ds);
    for (const std::string& path : {test_data("no_such_file.zev"), std::string(CLEARANCE_TEST_DATA), std::string()}) {
        ReadResult r = read_dataset(path, "x.zev", *ds);
        EXPECT_FALSE(r.ok) << path;
        EXPECT_EQ(r.line, 0) << path;
        EXPECT_FALSE(r.reason.empty()) << path;
    }
    expect_same_dataset(*ds, *before);
}

TEST(ZevReadFailure, EndlessLineFromADeviceIsRefusedWithoutReadingItAll) {
    auto ds = std::make_unique<Dataset>();
    ReadResult r = read_dataset("/dev/zero", "zero", *ds);
    EXPECT_FALSE(r.ok);
    EXPECT_EQ(r.reason, "/dev/zero is not a regular file");
}

// What read_dataset says of path, read in a child that an alarm ends if the read blocks; "blocked"
// when it did.
std::string reason_of_read_in_child(const std::string& path) {
    int fds[2];
    if (::pipe(fds) != 0) return "test: no pipe";
    const pid_t pid = ::fork();
    if (pid == 0) {
        ::close(fds[0]);
        ::alarm(5);
        Dataset ds;
        const ReadResult r = read_dataset(path, "name", ds);
        const std::string reply = r.ok ? "read" : r.reason;
        if (::write(fds[1], reply.data(), reply.size()) < 0) _exit(3);
        _exit(0);
    }
    ::close(fds[1]);
    std::string reply;
    char chunk[512];
    for (ssize_t n; (n = ::read(fds[0], chunk, sizeof chunk)) > 0;) reply.append(chunk, static_cast<std::size_t>(n));
    ::close(fds[0]);
    int status = 0;
    ::waitpid(pid, &status, 0);
    if (WIFSIGNALED(status) && WTERMSIG(status) == SIGALRM) return "blocked";
    return reply;
}

// The desktop program's file browser reads through here too: a pipe with no writer would block in
// the open, one whose writer says nothing in the first read, and either would hang the window.
TEST(ZevReadFailure, PipesAndDevicesAreRefusedBeforeAnythingIsRead) {
    ScratchFolder dir;
    const std::string pipe = dir.file("pipe.zev");
    ASSERT_EQ(::mkfifo(pipe.c_str(), 0600), 0);
    EXPECT_EQ(reason_of_read_in_child(pipe), pipe + " is not a regular file") << "no writer";
    const int writer = ::open(pipe.c_str(), O_RDWR);  // holds the pipe open and writes nothing
    ASSERT_GE(writer, 0);
    EXPECT_EQ(reason_of_read_in_child(pipe), pipe + " is not a regular file") << "a silent writer";
    ::close(writer);
    EXPECT_EQ(reason_of_read_in_child("/dev/null"), "/dev/null is not a regular file");
    EXPECT_EQ(reason_of_read_in_child(dir.path().string()), dir.path().string() + " is a folder, not a file");
    // A regular file still reads, through a symbolic link as well.
    std::filesystem::create_symlink(test_data("duplicate_3_animals.zev"), dir.path() / "link.zev");
    EXPECT_EQ(reason_of_read_in_child(dir.file("link.zev")), "read");
}

}  // namespace
}  // namespace clearance::testing
