#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>

#include <cmath>
#include <csignal>
#include <limits>
#include <memory>

#include "dataset/dataset_test_support.h"
#include "dataset/zev_file.h"

namespace clearance::testing {
namespace {

namespace fs = std::filesystem;

std::unique_ptr<Dataset> read_ok(const std::string& path) {
    auto ds = std::make_unique<Dataset>();
    ReadResult r = read_dataset(path, fs::path(path).filename().string(), *ds);
    EXPECT_TRUE(r.ok) << path << ": " << r.reason;
    return ds;
}

// Three duplicate animals sampled at 0.5, 12 and 24 h, to which the editor appended a milking at 6 h.
std::unique_ptr<Dataset> with_appended_milking() {
    auto ds = std::make_unique<Dataset>();
    ds->exp_no = "e";
    ds->exp_date = "d";
    ds->species = "cow";
    ds->ntot = 3;
    ds->mrl = 40;
    ds->loq = 4;
    ds->cv_method = -1;
    ds->repl = 2;
    ds->n_milkings = 4;
    const double times[] = {0, 0.5, 12, 24, 6};
    for (int a = 1; a <= 3; ++a) {
        ds->n_samples(a) = 4;
        for (int s = 1; s <= 4; ++s) {
            ds->n_repl(a, s) = 2;
            for (int r = 1; r <= 2; ++r) {
                ds->sample_time(a, s, r) = times[s];
                ds->sample_conc(a, s, r) = 100 * a + times[s] + r / 10.0;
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

TEST(ZevWrite, EveryExampleRoundTripsByteForByte) {
    std::vector<std::string> files = {test_data("duplicate_3_animals.zev"), test_data("cp1252_header.zev")};
    for (const auto& e : fs::directory_iterator(CLEARANCE_EXAMPLES))
        if (e.path().extension() == ".zev") files.push_back(e.path().string());
    ASSERT_GE(files.size(), 5u);
    ScratchFolder dir;
    for (const auto& file : files) {
        auto ds = read_ok(file);
        const std::string copy = dir.file("copy.zev");
        WriteResult w = write_dataset(copy, Writer::save_file, 0, *ds);
        ASSERT_TRUE(w.ok) << w.reason;
        EXPECT_EQ(read_bytes(copy), read_bytes(file)) << file;
        auto again = read_ok(copy);
        again->data_path = ds->data_path;
        again->data_name = ds->data_name;
        expect_same_dataset(*again, *ds);
    }
}

TEST(ZevWrite, TheFileLineByLine) {
    auto ds = read_ok(test_data("duplicate_3_animals.zev"));
    ds->cv_method = 0.125;
    ds->loq = 0.00001;
    FormatResult f = format_dataset(Writer::save_file, 0, *ds);
    ASSERT_TRUE(f.ok) << f.reason;
    const auto lines = crlf_lines(f.bytes);
    ASSERT_EQ(lines.size(), 9u + 3 + 6 + 2 * 11);
    EXPECT_EQ(lines[0], "97-013");
    EXPECT_EQ(lines[3], " 3 ");
    EXPECT_EQ(lines[5], " 1E-05 ");
    EXPECT_EQ(lines[6], " .125 ");
    EXPECT_EQ(lines[15], " 1 ");      // n_repl(2, 2)
    EXPECT_EQ(lines[23], " 95.5 ");   // sample_conc(1, 2, 1)
    EXPECT_EQ(lines[39], " 6 ");
}

TEST(ZevWrite, HeaderTextsAreWrittenAsWindows1252) {
    auto ds = read_ok(test_data("duplicate_3_animals.zev"));
    ds->exp_no = "K\u00fche \u20ac";
    ds->exp_date = "Mai\r\n1997";            // a line break would shift every later line
    ds->species = "cow \u0394 \U0001F404 \xff"; // Greek, an emoji and a stray byte have no 1252 form
    FormatResult f = format_dataset(Writer::save_file, 0, *ds);
    ASSERT_TRUE(f.ok) << f.reason;
    const auto lines = crlf_lines(f.bytes);
    EXPECT_EQ(lines[0], "K\xfche \x80");
    EXPECT_EQ(lines[1], "Mai  1997");
    EXPECT_EQ(lines[2], "cow ? ? ?");
    EXPECT_EQ(ds->species, "cow \u0394 \U0001F404 \xff") << "the dataset keeps its text";
}

struct WriterCase {
    Writer writer;
    int adding_milking;
    bool reordered;
    bool single;
};

const char* writer_label(Writer w) {
    switch (w) {
    case Writer::save_file: return "save_file";
    case Writer::save_as: return "save_as";
    case Writer::editor_return: return "editor_return";
    case Writer::single_replicate_entry: return "single_replicate_entry";
    case Writer::multiple_replicate_entry: return "multiple_replicate_entry";
    }
    return "writer";
}

// A case as its writer and whether a milking was appended.
std::string writer_case_name(const WriterCase& c) {
    return std::string(writer_label(c.writer)) + (c.adding_milking == 1 ? "_adding_milking" : "");
}
void PrintTo(const WriterCase& c, std::ostream* os) { *os << writer_case_name(c); }

class Writers : public ::testing::TestWithParam<WriterCase> {};

TEST_P(Writers, ReorderAndReplicatesAsTheCallerDoes) {
    const WriterCase& c = GetParam();
    auto ds = with_appended_milking();
    ds->n_milkings = 9;  // stale: the writer recomputes it from the series
    ScratchFolder dir;
    WriteResult w = write_dataset(dir.file("out.zev"), c.writer, c.adding_milking, *ds);
    ASSERT_TRUE(w.ok) << w.reason;

    const std::vector<double> expected =
        c.reordered ? std::vector<double>{0.5, 6, 12, 24} : std::vector<double>{0.5, 12, 24, 6};
    for (int a = 1; a <= 3; ++a) EXPECT_EQ(times_of(*ds, a), expected) << a;
    EXPECT_EQ(ds->n_milkings, 4);
    for (int s = 1; s <= 4; ++s) EXPECT_EQ(ds->n_repl(2, s), c.single ? 1 : 2);

    auto back = read_ok(dir.file("out.zev"));
    EXPECT_EQ(back->n_milkings, 4);
    for (int a = 1; a <= 3; ++a) {
        EXPECT_EQ(times_of(*back, a), expected) << a;
        for (int s = 1; s <= 4; ++s) {
            EXPECT_EQ(back->n_repl(a, s), c.single ? 1 : 2);
            EXPECT_EQ(back->sample_conc(a, s, 1), 100 * a + expected[s - 1] + 0.1);
        }
    }
    EXPECT_EQ(crlf_lines(read_bytes(dir.file("out.zev"))).size(), 9u + 3 + 12 + 2 * 12 * (c.single ? 1 : 2));
}

INSTANTIATE_TEST_SUITE_P(
    FiveWriters, Writers,
    ::testing::Values(WriterCase{Writer::save_file, 1, true, false}, WriterCase{Writer::save_as, 1, true, false},
                      WriterCase{Writer::editor_return, 1, false, false},
                      WriterCase{Writer::single_replicate_entry, 1, true, true},
                      WriterCase{Writer::multiple_replicate_entry, 1, true, false},
                      WriterCase{Writer::save_file, 0, false, false},
                      WriterCase{Writer::single_replicate_entry, 0, false, true}),
    [](const auto& info) { return writer_case_name(info.param); });

TEST(ZevWrite, DeletingTheLongestAnimalLowersNMilkings) {
    auto ds = read_ok(test_data("duplicate_3_animals.zev"));
    ds->n_samples(3) = 1;
    ds->n_samples(2) = 1;
    ds->n_samples(1) = 1;
    ds->ntot = 3;
    FormatResult f = format_dataset(Writer::editor_return, 0, *ds);
    ASSERT_TRUE(f.ok) << f.reason;
    EXPECT_EQ(crlf_lines(f.bytes)[8], " 1 ");
    EXPECT_EQ(ds->n_milkings, 1);
}

TEST(ZevWrite, EmptyDatasetWritesTheHeaderOnly) {
    Dataset ds;
    ds.n_milkings = 3;
    FormatResult f = format_dataset(Writer::save_file, 0, ds);
    ASSERT_TRUE(f.ok) << f.reason;
    const auto lines = crlf_lines(f.bytes);
    ASSERT_EQ(lines.size(), 9u);
    EXPECT_EQ(lines[3], " 0 ");
    EXPECT_EQ(lines[8], " 0 ");
}

TEST(ZevWrite, ReplacesAnOldFileKeepingItsPermissionsAndLeavesNothingElse) {
    ScratchFolder dir;
    const std::string target = dir.file("data.zev");
    write_bytes(target, "old");
    ::chmod(target.c_str(), 0640);
    auto ds = read_ok(test_data("duplicate_3_animals.zev"));
    ASSERT_TRUE(write_dataset(target, Writer::save_file, 0, *ds).ok);
    EXPECT_EQ(read_bytes(target), read_bytes(test_data("duplicate_3_animals.zev")));
    struct stat st {};
    ASSERT_EQ(::stat(target.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0640u);
    EXPECT_EQ(dir.entries(), std::vector<std::string>{"data.zev"});
}

TEST(ZevWrite, WritesThroughASymbolicLink) {
    ScratchFolder dir;
    write_bytes(dir.file("real.zev"), "old");
    fs::create_symlink("real.zev", dir.path() / "link.zev");
    auto ds = read_ok(test_data("duplicate_3_animals.zev"));
    ASSERT_TRUE(write_dataset(dir.file("link.zev"), Writer::save_file, 0, *ds).ok);
    EXPECT_TRUE(fs::is_symlink(dir.path() / "link.zev"));
    EXPECT_EQ(read_bytes(dir.file("real.zev")), read_bytes(test_data("duplicate_3_animals.zev")));
}

// Limits the size of files this process may write, as a full disk would; restored on leaving.
class FileSizeLimit {
public:
    explicit FileSizeLimit(rlim_t bytes) {
        old_handler_ = std::signal(SIGXFSZ, SIG_IGN);
        ::getrlimit(RLIMIT_FSIZE, &old_);
        rlimit lower = old_;
        lower.rlim_cur = bytes;
        ::setrlimit(RLIMIT_FSIZE, &lower);
    }
    ~FileSizeLimit() {
        ::setrlimit(RLIMIT_FSIZE, &old_);
        std::signal(SIGXFSZ, old_handler_);
    }

private:
    rlimit old_{};
    void (*old_handler_)(int) = nullptr;
};

enum class Trouble { missing_folder, target_is_folder, disk_full, target_is_pipe, unreadable_values, over_capacity };

const char* trouble_name(Trouble t) {
    switch (t) {
    case Trouble::missing_folder: return "missing_folder";
    case Trouble::target_is_folder: return "target_is_folder";
    case Trouble::disk_full: return "disk_full";
    case Trouble::target_is_pipe: return "target_is_pipe";
    case Trouble::unreadable_values: return "unreadable_values";
    case Trouble::over_capacity: return "over_capacity";
    }
    return "trouble";
}
void PrintTo(Trouble t, std::ostream* os) { *os << trouble_name(t); }

class WriteFailure : public ::testing::TestWithParam<Trouble> {};

TEST_P(WriteFailure, OldFileDatasetAndFolderAreLeftAsTheyWere) {
    ScratchFolder dir;
    const std::string old_file = dir.file("data.zev");
    write_bytes(old_file, "old contents\r\n");
    std::string target = old_file;
    auto ds = with_appended_milking();
    ds->n_milkings = 9;
    switch (GetParam()) {
        case Trouble::missing_folder: target = dir.file("no/such/folder/data.zev"); break;
        case Trouble::target_is_folder: fs::create_directory(target = dir.file("folder.zev")); break;
        case Trouble::target_is_pipe: ASSERT_EQ(::mkfifo((target = dir.file("pipe.zev")).c_str(), 0600), 0); break;
        case Trouble::unreadable_values: ds->sample_conc(2, 3, 1) = 0; break;
        case Trouble::over_capacity: ds->n_samples(2) = 51; break;
        case Trouble::disk_full: break;
    }
    const auto before = std::make_unique<Dataset>(*ds);
    const auto entries = dir.entries();

    WriteResult w;
    {
        std::unique_ptr<FileSizeLimit> limit;
        if (GetParam() == Trouble::disk_full) limit = std::make_unique<FileSizeLimit>(100);
        w = write_dataset(target, Writer::single_replicate_entry, 1, *ds);
    }
    EXPECT_FALSE(w.ok);
    EXPECT_FALSE(w.reason.empty());
    EXPECT_EQ(read_bytes(old_file), "old contents\r\n");
    EXPECT_EQ(dir.entries(), entries) << "no temporary file is left behind";
    expect_same_dataset(*ds, *before);
    if (GetParam() == Trouble::unreadable_values) {
        EXPECT_NE(w.reason.find("sample_conc(2, 3, 1)"), std::string::npos) << w.reason;
    }
}

INSTANTIATE_TEST_SUITE_P(Troubles, WriteFailure,
                         ::testing::Values(Trouble::missing_folder, Trouble::target_is_folder, Trouble::disk_full,
                                           Trouble::target_is_pipe, Trouble::unreadable_values,
                                           Trouble::over_capacity),
                         [](const auto& info) { return std::string(trouble_name(info.param)); });

TEST(ZevWrite, NoDatasetThatTheReaderRefusesIsWritten) {
    struct Case {
        const char* what;
        void (*spoil)(Dataset&);
    };
    const Case cases[] = {
        {"animal without samples", [](Dataset& d) { d.n_samples(2) = 0; }},
        {"sample without replicates", [](Dataset& d) { d.n_repl(1, 2) = 0; }},
        {"repl 0", [](Dataset& d) { d.repl = 0; }},
        {"time 0", [](Dataset& d) { d.sample_time(3, 1, 2) = 0; }},
        {"negative concentration", [](Dataset& d) { d.sample_conc(3, 1, 2) = -1; }},
        {"NaN concentration", [](Dataset& d) { d.sample_conc(1, 1, 1) = std::numeric_limits<double>::quiet_NaN(); }},
        {"infinite mrl", [](Dataset& d) { d.mrl = std::numeric_limits<double>::infinity(); }},
        {"ntot 51", [](Dataset& d) { d.ntot = 51; }},
        {"header longer than a line", [](Dataset& d) { d.species = std::string(4097, 'a'); }},
    };
    for (const auto& c : cases) {
        auto ds = read_ok(test_data("duplicate_3_animals.zev"));
        c.spoil(*ds);
        FormatResult f = format_dataset(Writer::editor_return, 0, *ds);
        EXPECT_FALSE(f.ok) << c.what;
        EXPECT_FALSE(f.reason.empty()) << c.what;
        EXPECT_TRUE(f.bytes.empty()) << c.what;
    }
}

TEST(ZevWrite, HeaderLengthCountsTheBytesWritten) {
    auto ds = read_ok(test_data("duplicate_3_animals.zev"));
    std::string umlauts;
    for (std::size_t i = 0; i < zev_max_line_bytes; ++i) umlauts += "\u00e4";  // two UTF-8 bytes, one in the file
    ds->species = umlauts;
    FormatResult f = format_dataset(Writer::editor_return, 0, *ds);
    ASSERT_TRUE(f.ok) << f.reason;
    auto back = std::make_unique<Dataset>();
    ASSERT_TRUE(parse_dataset(f.bytes, *back).ok);
    EXPECT_EQ(back->species, umlauts);
}

}  // namespace
}  // namespace clearance::testing
