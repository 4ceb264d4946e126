// Every number the command line shows, byte for byte as stored: the Total Analysis table, each
// method's record (the TTSC list, the SCPM time points and limits, the SCLR fits and table), the WT
// list and the analysis reports, for every example, every fixture and a few hundred generated
// studies. The records are printed as JSON with shortest round-trip doubles, so any change in a
// computed value, or in the number of solver iterations the status texts count, shows here.
//
// Two sets are kept. The classic set (outputs.sha256, full/) holds the outputs of the censored fits
// and tolerance factor the method has always used (--fits classic --factor specified); the lines
// and JSON members that state those two choices are taken out before the comparison, so these
// outputs stay byte for byte those made before the choices existed. The default set
// (outputs_ml.sha256, full_ml/) holds the outputs of the default choices, statements included.
//
// The outputs come from the command's own verbs run in this process (the binary, started a few
// times below, gives the same bytes). After a change that is meant to move a number, write the
// expectations again with
//   build/tests/clearance_regression_tests --write-expectations
// and review the diff of tests/data/regression/ before committing it.

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include <unistd.h>

#include "cli/cli_runner.h"
#include "regression/cli_in_process.h"
#include "regression/dataset_generator.h"
#include "regression/sha256.h"

namespace clearance::testing {
namespace {

namespace fs = std::filesystem;

constexpr int generated_studies = 320;
constexpr int shards = 8;

const fs::path expectations_dir = fs::path(CLEARANCE_TEST_DATA) / "regression";

// One stored set: the choices it runs under, where its digests and full texts are kept, and
// whether the statements of the choices are taken out of its outputs.
struct ChoiceSet {
    std::string name;
    std::vector<std::string> args;
    fs::path hashes_file;
    fs::path full_texts_dir;
    bool without_statements;
};

const std::vector<ChoiceSet>& choice_sets() {
    static const std::vector<ChoiceSet> sets = {
        {"classic", {"--fits", "classic", "--factor", "specified"}, expectations_dir / "outputs.sha256",
         expectations_dir / "full", true},
        {"default", {}, expectations_dir / "outputs_ml.sha256", expectations_dir / "full_ml", false},
    };
    return sets;
}

void PrintTo(const ChoiceSet& c, std::ostream* os) { *os << c.name; }


struct View {
    std::string name;
    std::vector<std::string> args;  // the file and the settings follow
};

const std::vector<View>& views() {
    static const std::vector<View> v = {
        {"json-total", {"analyze", "--json", "--method", "total"}},
        {"json-ttsc", {"analyze", "--json", "--method", "ttsc"}},
        {"json-tsc", {"analyze", "--json", "--method", "tsc"}},
        {"json-scpm", {"analyze", "--json", "--method", "scpm"}},
        {"json-sclr", {"analyze", "--json", "--method", "sclr"}},
        {"text-total", {"analyze", "--method", "total"}},
        {"wtlist", {"wtlist"}},
        {"report-ttsc", {"report", "--method", "ttsc"}},
        {"report-tsc", {"report", "--method", "tsc"}},
        {"report-scpm", {"report", "--method", "scpm"}},
        {"report-sclr", {"report", "--method", "sclr"}},
        {"report-total", {"report", "--method", "total"}},
    };
    return v;
}

struct Settings {
    std::string name;
    std::vector<std::string> args;
};

// The settings every example and fixture is run under; the first is the one kept as full text.
const std::vector<Settings>& file_settings() {
    static const std::vector<Settings> s = {
        {"default", {}},
        {"conf99", {"--confidence", "99"}},
        {"tank2", {"--tank", "2"}},
        {"plain", {"--no-monotonic", "--normal"}},
        {"conf99-raw", {"--confidence", "99", "--no-monotonic"}},
    };
    return s;
}

std::string transcript(int exit_code, const std::string& out, const std::string& err) {
    return "exit: " + std::to_string(exit_code) + "\n--- stdout\n" + out + "--- stderr\n" + err;
}

fs::path generated_dir();

// The messages name the file as given; the places of the checkout and of the build are taken out,
// so the stored outputs hold wherever the tests run.
std::string without_locations(std::string text) {
    const std::string places[] = {generated_dir().string() + "/",
                                  fs::path(CLEARANCE_EXAMPLES).parent_path().string() + "/"};
    for (const std::string& place : places)
        for (std::size_t at = text.find(place); at != std::string::npos; at = text.find(place, at))
            text.erase(at, place.size());
    return text;
}

// The outputs with the statements of the two choices taken out: the report and listing lines
// "censored fits :" and "tolerance factor :" (any spacing), and the JSON document's top-level
// members "fits", "factor" and "fit_records" (each to the next top-level member; all three sort
// before "messages", so the commas of what is left are unchanged).
std::string without_choice_statements(const std::string& text) {
    std::istringstream in(text);
    std::string out, line;
    bool in_member = false;
    const auto starts = [](const std::string& l, const std::string& p) { return l.rfind(p, 0) == 0; };
    const auto is_statement = [&](const std::string& l) {
        std::size_t i = l.find_first_not_of(' ');
        if (i == std::string::npos) return false;
        for (const std::string label : {"censored fits", "tolerance factor"}) {
            if (l.compare(i, label.size(), label) != 0) continue;
            const std::size_t j = l.find_first_not_of(' ', i + label.size());
            if (j != std::string::npos && l[j] == ':') return true;
        }
        return false;
    };
    while (std::getline(in, line)) {
        const bool top_member = starts(line, "  \"") || starts(line, "}");
        if (in_member && !top_member) continue;
        in_member = starts(line, "  \"fits\": ") || starts(line, "  \"factor\": ") ||
                    starts(line, "  \"fit_records\": ");
        if (in_member || is_statement(line)) continue;
        out += line + "\n";
    }
    // A text that did not end with a line break keeps it that way.
    if (!text.empty() && text.back() != '\n' && !out.empty()) out.pop_back();
    return out;
}

std::string run_view(const View& view, const std::string& file, const std::vector<std::string>& settings,
                     const ChoiceSet& set) {
    std::vector<std::string> args = view.args;
    args.push_back(file);
    args.insert(args.end(), settings.begin(), settings.end());
    args.insert(args.end(), set.args.begin(), set.args.end());
    const InProcessResult r = run_clearance_in_process(args);
    const std::string t = without_locations(transcript(r.exit_code, r.out, r.err));
    return set.without_statements ? without_choice_statements(t) : t;
}

// The datasets in the repository, named relative to it.
struct FileCase {
    std::string name;
    fs::path path;
};

void PrintTo(const FileCase& c, std::ostream* os) { *os << c.name; }

std::vector<FileCase> file_cases() {
    std::vector<FileCase> out;
    const auto add_dir = [&](const fs::path& dir, const std::string& prefix) {
        std::vector<FileCase> found;
        for (const auto& e : fs::directory_iterator(dir))
            if (e.is_regular_file() && e.path().extension() == ".zev")
                found.push_back({prefix + e.path().filename().string(), e.path()});
        std::sort(found.begin(), found.end(), [](const FileCase& a, const FileCase& b) { return a.name < b.name; });
        out.insert(out.end(), found.begin(), found.end());
    };
    add_dir(CLEARANCE_EXAMPLES, "examples/");
    add_dir(CLEARANCE_TEST_DATA, "tests/data/");
    add_dir(fs::path(CLEARANCE_TEST_DATA) / "fuzz", "tests/data/fuzz/");
    add_dir(fs::path(CLEARANCE_TEST_DATA) / "unreadable", "tests/data/unreadable/");
    return out;
}

fs::path generated_dir() {
    const fs::path dir = fs::path(CLEARANCE_BINARY_DIR) / "regression_studies";
    fs::create_directories(dir);
    return dir;
}

// Written where a failing case can be run again by hand. The shards of both choice sets run the
// same seeds in parallel processes, so each writes a file of its own and renames it into place:
// a reader never sees a file another shard is still writing.
fs::path write_generated(int seed) {
    const fs::path path = generated_dir() / ("study_" + std::to_string(seed) + ".zev");
    const fs::path part = path.string() + "." + std::to_string(::getpid()) + ".part";
    {
        std::ofstream out(part, std::ios::binary);
        out << generated_zev(static_cast<std::uint64_t>(seed));
        if (!out.flush()) throw std::runtime_error("cannot write " + part.string());
    }
    fs::rename(part, path);
    return path;
}

// The examples and the fixtures at the top of tests/data keep their whole outputs, so that a change
// shows as a difference; the unreadable and fuzzing files are small or odd and keep only digests.
bool keeps_full_text(const FileCase& c) {
    return c.name.rfind("examples/", 0) == 0 || c.name.find('/', std::string("tests/data/").size()) == std::string::npos;
}

// 128 bits of the SHA-256 are plenty to tell outputs apart and halve the stored file.
std::string digest(const std::string& text) { return sha256_hex(text).substr(0, 32); }

std::string key(const std::string& case_name, const std::string& view) { return case_name + " " + view; }

std::string full_text_name(const std::string& case_name, const std::string& view) {
    std::string name = case_name;
    std::replace(name.begin(), name.end(), '/', '_');
    return name + "." + view + ".txt";
}

std::map<std::string, std::string> stored_hashes(const fs::path& hashes_file) {
    std::map<std::string, std::string> out;
    std::ifstream in(hashes_file);
    std::string line;
    while (std::getline(in, line)) {
        const auto last = line.rfind(' ');
        if (last == std::string::npos) continue;
        out[line.substr(0, last)] = line.substr(last + 1);
    }
    return out;
}

const std::map<std::string, std::string>& hashes(const ChoiceSet& set) {
    static std::map<std::string, std::map<std::string, std::string>> h;
    if (!h.count(set.name)) h[set.name] = stored_hashes(set.hashes_file);
    return h[set.name];
}

std::string slurp(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

// The first line where two texts part, with a little context, instead of two walls of text.
std::string first_difference(const std::string& expected, const std::string& actual) {
    std::vector<std::string> e, a;
    for (auto [text, lines] : {std::pair{&expected, &e}, std::pair{&actual, &a}}) {
        std::istringstream in(*text);
        std::string l;
        while (std::getline(in, l)) lines->push_back(l);
    }
    std::size_t i = 0;
    while (i < e.size() && i < a.size() && e[i] == a[i]) ++i;
    std::ostringstream out;
    out << "first difference at line " << i + 1 << "\n";
    for (std::size_t k = i >= 2 ? i - 2 : 0; k < i; ++k) out << "  " << e[k] << "\n";
    for (std::size_t k = i; k < std::min(e.size(), i + 3); ++k) out << "- " << e[k] << "\n";
    for (std::size_t k = i; k < std::min(a.size(), i + 3); ++k) out << "+ " << a[k] << "\n";
    return out.str();
}

void check(const ChoiceSet& set, const std::string& case_name, const std::string& view, const std::string& output,
           const std::string& how_to_run) {
    const auto it = hashes(set).find(key(case_name, view));
    ASSERT_NE(it, hashes(set).end()) << "no stored " << set.name << " expectation for " << key(case_name, view);
    if (digest(output) == it->second) return;
    const fs::path full = set.full_texts_dir / full_text_name(case_name, view);
    if (fs::exists(full))
        ADD_FAILURE() << set.name << ": " << case_name << ", " << view << " changed (" << how_to_run << ")\n"
                      << first_difference(slurp(full), output);
    else
        ADD_FAILURE() << set.name << ": " << case_name << ", " << view << " changed (" << how_to_run
                      << "); its output now begins:\n"
                      << output.substr(0, 1500);
}

std::string joined(const std::vector<std::string>& v) {
    std::string out;
    for (const auto& s : v) out += " " + s;
    return out;
}

class FileCases : public ::testing::TestWithParam<std::tuple<ChoiceSet, FileCase>> {};

TEST_P(FileCases, OutputsAreTheStoredOnes) {
    const auto& [set, c] = GetParam();
    if (hashes(set).count(key(c.name + "@default", views().front().name)) == 0)
        GTEST_SKIP() << c.name << " is newer than the stored expectations";
    for (const Settings& s : file_settings())
        for (const View& v : views())
            check(set, c.name + "@" + s.name, v.name, run_view(v, c.path.string(), s.args, set),
                  "clearance" + joined(v.args) + " " + c.path.string() + joined(s.args) + joined(set.args));
}
INSTANTIATE_TEST_SUITE_P(EveryExampleAndFixture, FileCases,
                         ::testing::Combine(::testing::ValuesIn(choice_sets()), ::testing::ValuesIn(file_cases())),
                         [](const ::testing::TestParamInfo<std::tuple<ChoiceSet, FileCase>>& info) {
                             std::string name = std::get<0>(info.param).name + "_" + std::get<1>(info.param).name;
                             for (char& ch : name)
                                 if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
                             return name;
                         });

class GeneratedStudies : public ::testing::TestWithParam<std::tuple<ChoiceSet, int>> {};

TEST_P(GeneratedStudies, OutputsAreTheStoredOnes) {
    const auto& [set, shard] = GetParam();
    for (int seed = shard; seed < generated_studies; seed += shards) {
        const fs::path path = write_generated(seed);
        const std::vector<std::string> settings = generated_options(static_cast<std::uint64_t>(seed));
        for (const View& v : views())
            check(set, "generated/" + std::to_string(seed), v.name, run_view(v, path.string(), settings, set),
                  "clearance" + joined(v.args) + " " + path.string() + joined(settings) + joined(set.args));
    }
}
INSTANTIATE_TEST_SUITE_P(Shards, GeneratedStudies,
                         ::testing::Combine(::testing::ValuesIn(choice_sets()), ::testing::Range(0, shards)),
                         [](const ::testing::TestParamInfo<std::tuple<ChoiceSet, int>>& info) {
                             return std::get<0>(info.param).name + "_" + std::to_string(std::get<1>(info.param));
                         });

// The statements of the choices are what the classic set leaves out, and nothing else.
TEST(NumbersRegression, ChoiceStatementsAreAllThatIsLeftOut) {
    const std::string json = "{\n  \"factor\": \"specified\",\n  \"fit_records\": {\n    \"sclr\": []\n  },\n"
                             "  \"fits\": \"classic\",\n  \"messages\": [],\n  \"n_excluded\": 0\n}\n";
    EXPECT_EQ(without_choice_statements(json), "{\n  \"messages\": [],\n  \"n_excluded\": 0\n}\n");
    const std::string report = "    No. Animals/Tank  :      1 \n    censored fits     :     classic\n"
                               "    tolerance factor  :     specified\n    tolerance factor : specified\n"
                               "censored fits: classic\ntolerance factor: specified\n"
                               "    tolerance         :     4.1\n    CALCULATED TOLERANCE CONCENTRATIONS\n";
    EXPECT_EQ(without_choice_statements(report),
              "    No. Animals/Tank  :      1 \n    tolerance         :     4.1\n    CALCULATED TOLERANCE CONCENTRATIONS\n");
}

// The in-process run is the binary's run: the same bytes on standard output and error.
TEST(NumbersRegression, BinaryGivesTheInProcessBytes) {
    const ChoiceSet& defaults = choice_sets().back();
    for (const FileCase& c : file_cases()) {
        if (c.name.rfind("examples/", 0) != 0) continue;
        for (const View& v : views()) {
            if (v.args.front() == "report") continue;
            std::vector<std::string> args = v.args;
            args.push_back(c.path.string());
            const CliResult bin = run_cli(args);
            EXPECT_EQ(without_locations(transcript(bin.exit_code, bin.out, bin.err)),
                      run_view(v, c.path.string(), {}, defaults))
                << c.name << " " << v.name;
        }
    }
}

// A case list that silently shrank would pass everything above.
TEST(NumbersRegression, EveryStoredCaseIsStillThere) {
  for (const ChoiceSet& set : choice_sets()) {
    EXPECT_GE(hashes(set).size(), static_cast<std::size_t>(generated_studies) * views().size()) << set.name;
    std::vector<std::string> names;
    for (const FileCase& c : file_cases()) names.push_back(c.name);
    for (const auto& [k, hash] : hashes(set)) {
        const std::string case_name = k.substr(0, k.find('@'));
        if (case_name.rfind("generated/", 0) == 0 || k.find('@') == std::string::npos) continue;
        EXPECT_NE(std::find(names.begin(), names.end(), case_name), names.end()) << case_name << " is gone";
    }
  }
}

}  // namespace

// Writes the expectations from the code as it is; run by main() with --write-expectations.
void write_expectations() {
  for (const ChoiceSet& set : choice_sets()) {
    fs::create_directories(set.full_texts_dir);
    for (const auto& e : fs::directory_iterator(set.full_texts_dir)) fs::remove(e.path());
    std::map<std::string, std::string> out;
    for (const FileCase& c : file_cases()) {
        for (const Settings& s : file_settings()) {
            for (const View& v : views()) {
                const std::string case_name = c.name + "@" + s.name;
                const std::string text = run_view(v, c.path.string(), s.args, set);
                out[key(case_name, v.name)] = digest(text);
                if (&s == &file_settings().front() && keeps_full_text(c))
                    std::ofstream(set.full_texts_dir / full_text_name(case_name, v.name), std::ios::binary) << text;
            }
        }
    }
    for (int seed = 0; seed < generated_studies; ++seed) {
        const fs::path path = write_generated(seed);
        const std::vector<std::string> settings = generated_options(static_cast<std::uint64_t>(seed));
        for (const View& v : views())
            out[key("generated/" + std::to_string(seed), v.name)] = digest(run_view(v, path.string(), settings, set));
    }
    std::ofstream file(set.hashes_file, std::ios::binary);
    for (const auto& [k, hash] : out) file << k << " " << hash << "\n";
  }
}

}  // namespace clearance::testing

namespace clearance::testing {
namespace {

TEST(Sha256, KnownDigests) {
    EXPECT_EQ(sha256_hex(""), "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855");
    EXPECT_EQ(sha256_hex("abc"), "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad");
    // Two blocks: the padding no longer fits behind the text.
    EXPECT_EQ(sha256_hex("abcdbcdecdefdefgefghfghighijhijkijkljklmklmnlmnomnopnopq"),
              "248d6a61d20638b8e5c026930c3e6039a33ce45964ff2167f6ecedd419db06c1");
}

}  // namespace
}  // namespace clearance::testing

int main(int argc, char** argv) {
    for (int i = 1; i < argc; ++i) {
        if (std::string(argv[i]) == "--write-expectations") {
            clearance::testing::write_expectations();
            return 0;
        }
    }
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
