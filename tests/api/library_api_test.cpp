// The library face as another program uses it: include/clearance/clearance.h only.
#include <clearance/clearance.h>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <sstream>
#include <stdexcept>

namespace {

using clearance::AnalysisOptions;
using clearance::Confidence;
using clearance::Method;
using clearance::OutcomeKind;
using clearance::Variant;

const std::string duplicate_zev = std::string(CLEARANCE_EXAMPLES) + "/duplicate.zev";

// The static keeps one read for the whole test program, while the expectation runs on every call,
// so each test that uses the study reports a failed read itself.
std::shared_ptr<const clearance::Dataset> duplicate() {
    static const clearance::DatasetRead read = clearance::read_zev(duplicate_zev);
    EXPECT_TRUE(read) << read.error;
    return read.dataset;
}

// Binary mode keeps the line ends exactly as they are in the file, so that read_zev_bytes gets the
// same bytes the file holds.
std::string file_bytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
}

// One method under one choice of the options, as the command line gives it for the same study.
struct MethodCase {
    // Becomes the last part of the test's name, so it must be unique in the suite and hold
    // letters, digits and underscores alone, as GoogleTest demands.
    std::string name;
    AnalysisOptions options;
    OutcomeKind kind;
    // The exact text of the outcome. For a withdrawal time it must also parse as a number, because
    // the test compares the numeric result with it; for other kinds it may be a text such as
    // ">120".
    std::string text;
    friend void PrintTo(const MethodCase& c, std::ostream* os) { *os << c.name; }
};

class LibraryMethods : public ::testing::TestWithParam<MethodCase> {};

TEST_P(LibraryMethods, GiveTheProgramsWithdrawalTimes) {
    const MethodCase& c = GetParam();
    const clearance::AnalysisResult r = clearance::analyze(*duplicate(), c.options);
    EXPECT_EQ(r.outcome.kind, c.kind) << r.outcome.message;
    EXPECT_EQ(r.text, c.text);
    // The same text must stand in the result as a whole and in the part kept for the chosen
    // method.
    EXPECT_EQ(r.of(c.options.method).text, c.text);
    if (c.kind == OutcomeKind::withdrawal_time) {
        ASSERT_TRUE(r.withdrawal_time.has_value());
        // The text has at most three decimals, so the number behind it may lie half a unit of the
        // third decimal away: "164.689" stands for 164.6885 to 164.6895.
        EXPECT_NEAR(*r.withdrawal_time, std::stod(c.text), 5e-4);
    } else {
        // An outcome such as ">120" is no time, so the optional must stay empty instead of
        // carrying 120.
        EXPECT_FALSE(r.withdrawal_time.has_value());
    }
}

// Options a case does not name keep their defaults, so the cases ending in 95 also pin the default
// confidence. The lambda at the end takes each test's name from the case.
INSTANTIATE_TEST_SUITE_P(
    DuplicateStudy, LibraryMethods,
    ::testing::Values(
        MethodCase{"ttsc_95", {.method = Method::ttsc}, OutcomeKind::withdrawal_time, "164.689"},
        // The choice of 99 % reaches the methods: it was once lost on the way and gave the 95 % time.
        MethodCase{"ttsc_99", {.method = Method::ttsc, .confidence = Confidence::p99}, OutcomeKind::withdrawal_time,
                   "278.762"},
        MethodCase{"tsc_normal_95", {.method = Method::tsc, .monotonic = false, .lognormal = false},
                   OutcomeKind::withdrawal_time, "146.119"},
        MethodCase{"scpm_95", {.method = Method::scpm}, OutcomeKind::unsafe_to_end, ">120"},
        MethodCase{"sclr_95", {.method = Method::sclr}, OutcomeKind::withdrawal_time, "216.4"}),
    [](const auto& info) { return info.param.name; });

// Changes one option at a time against the same default run. The comparisons are strict, so an
// option lost on its way to the method would give two equal times and fail here.
TEST(LibraryMethods, TheChoicesOfTheOptionsChangeTheNumbers) {
    const auto& ds = *duplicate();
    const auto ttsc = [&](AnalysisOptions o) {
        o.method = Method::ttsc;
        // Each set of options tried here has to yield a withdrawal time, since the optional is
        // read directly.
        return *clearance::analyze(ds, o).withdrawal_time;
    };
    EXPECT_GT(ttsc({.confidence = Confidence::p99}), ttsc({}));
    EXPECT_LT(ttsc({.animals_per_tank = 4}), ttsc({})) << "a tank of four averages out the spread";
    // Checks that the choice has an effect, without fixing its direction.
    EXPECT_NE(ttsc({.lognormal = false}), ttsc({}));
}

// Options out of range raise an exception, unlike a study that cannot be analysed, which comes
// back as a refused outcome with a message.
TEST(LibraryMethods, OptionsOutOfRangeAreRefusedBeforeAnyRun) {
    EXPECT_THROW(clearance::analyze(*duplicate(), {.animals_per_tank = 0}), std::invalid_argument);
    // NaN compares false with every number, so a plain "less than the minimum" test would let it
    // through; it needs a check of its own.
    EXPECT_THROW(clearance::analyze(*duplicate(), {.tmax = NAN}), std::invalid_argument);
    EXPECT_THROW(clearance::analyze(*duplicate(), {.tmax = -5}), std::invalid_argument);
}

TEST(LibraryMethods, TablesComeWithTheRun) {
    const auto& ds = *duplicate();
    const auto ttsc = clearance::analyze(ds, {.method = Method::ttsc, .confidence = Confidence::p99});
    ASSERT_FALSE(ttsc.ttsc.ttsc_list.empty());
    // The smoothed limit at the MRL is the withdrawal time.
    const double mrl = clearance::summary(ds).mrl;
    // Without this flag the loop would pass silently if no row stood exactly at the MRL. The exact
    // comparison works because the MRL is itself one of the listed concentrations.
    bool found = false;
    for (const auto& row : ttsc.ttsc.ttsc_list)
        if (row.concentration == mrl) {
            EXPECT_NEAR(row.smoothed_limit, 278.762, 5e-4);
            found = true;
        }
    EXPECT_TRUE(found);
    EXPECT_EQ(ttsc.ttsc.safe_times.size(), 8u);

    const auto sclr = clearance::analyze(ds, {.method = Method::sclr});
    ASSERT_EQ(sclr.sclr.sclr_fits.size(), 8u);
    // A slope of 0 marks an animal left out of the fit. Comparing two truth values checks both
    // directions: a reason is given exactly when the slope is 0.
    for (const auto& f : sclr.sclr.sclr_fits) EXPECT_EQ(f.excluded.empty(), f.slope != 0) << "animal " << f.animal;
    ASSERT_EQ(sclr.sclr.sclr_table.size(), 41u);
    // Index 20 of 41 rows has 20 rows before it and 20 after it.
    EXPECT_NEAR(sclr.sclr.sclr_table[20].time, 216.4, 1e-9) << "the middle row is the withdrawal time";

    const auto scpm = clearance::analyze(ds, {.method = Method::scpm});
    ASSERT_FALSE(scpm.scpm.scpm_points.empty());
    // This is the number behind the text ">120" that the method gives for the same study.
    EXPECT_EQ(scpm.scpm.scpm_last_unsafe_time, 120);
}

// Called without options, analyze runs the total analysis: each of four methods under each of four
// variants.
TEST(LibraryTotalAnalysis, OutcomesAndCountsInPlaceOfCodes) {
    const clearance::AnalysisResult r = clearance::analyze(*duplicate());
    ASSERT_TRUE(r.total.has_value()) << r.outcome.message;
    const clearance::TotalAnalysis& t = *r.total;
    EXPECT_EQ(t.at(Variant::lognormal_mono, Method::ttsc).kind, OutcomeKind::withdrawal_time);
    EXPECT_NEAR(t.at(Variant::lognormal_mono, Method::ttsc).value, 164.689, 5e-4);
    EXPECT_NEAR(t.at(Variant::normal, Method::tsc).value, 146.119, 5e-4);
    EXPECT_EQ(t.at(Variant::normal_mono, Method::scpm).kind, OutcomeKind::unsafe_to_end);
    // SCLR does not depend on the variant, so its four values must be identical, not merely close.
    for (Variant v : clearance::all_variants) EXPECT_EQ(t.at(v, Method::sclr).value, t.at(Variant::lognormal, Method::sclr).value);
    for (Method m : clearance::total_methods) EXPECT_EQ(t.used(m), 8);
    // The total is the table itself and not one of its columns, so asking for it as a cell is an
    // error.
    EXPECT_THROW(t.at(Variant::normal, Method::total), std::invalid_argument);

    // Rows follow all_variants and columns follow total_methods, so this pins the order of both
    // along with the texts. Between the second and third row TSC goes from 163.409 to 146.119 as
    // the variants turn from lognormal to normal, while SCLR and SCPM stay the same.
    const std::vector<std::vector<std::string>> shown = {{"216.4", "163.409", ">120", "164.689"},
                                                         {"216.4", "163.409", ">120", "164.689"},
                                                         {"216.4", "146.119", ">120", "146.119"},
                                                         {"216.4", "146.119", ">120", "146.119"}};
    for (int v = 0; v < 4; ++v)
        for (int m = 0; m < 4; ++m)
            EXPECT_EQ(clearance::total_cell_text(t, clearance::all_variants[v], clearance::total_methods[m]), shown[v][m])
                << "row " << v + 1 << " column " << m + 1;
    // The last run of each method is that of normal+mono.
    EXPECT_EQ(r.ttsc.text, "146.119");
}

TEST(LibraryTotalAnalysis, ARefusedRunSaysWhyAndHasNoTable) {
    // A study without animals reads (the file format allows it) but gives nothing to analyse.
    const auto empty = clearance::make_dataset({.mrl = 10, .loq = 1, .cv = 0.1});
    // Building the study must succeed; the refusal is to come from the analysis and not from
    // make_dataset.
    ASSERT_TRUE(empty) << empty.error;
    for (Method m : {Method::total, Method::ttsc, Method::sclr}) {
        const auto r = clearance::analyze(*empty.dataset, {.method = m});
        EXPECT_TRUE(r.outcome.refused()) << clearance::method_key(m);
        EXPECT_FALSE(r.total.has_value());
        EXPECT_FALSE(r.withdrawal_time.has_value());
        EXPECT_EQ(r.outcome.message, "select a data file!!!");
        // The total analysis covers four methods but must give the message once, not once for
        // each. The assertion also guards the call of front() below.
        ASSERT_EQ(r.messages.size(), 1u);
        EXPECT_EQ(r.messages.front().text, r.outcome.message);
    }
}

// Three ways to the same study: read from the file, read from the file's bytes, and built from the
// values the library itself reports for it. All must give the same measurements and the same
// table.
TEST(LibraryDatasets, BytesAndBuiltStudiesReadAsTheFileDoes) {
    const auto& file = *duplicate();
    const auto bytes = clearance::read_zev_bytes(file_bytes(duplicate_zev), "duplicate");
    ASSERT_TRUE(bytes) << bytes.error;
    const clearance::DatasetSummary s = clearance::summary(file);
    // Nothing here states the number of replicates or animals; make_dataset has to work both out
    // from the measurements.
    clearance::DatasetInput in{.experiment = s.experiment, .date = s.date, .species = s.species, .mrl = s.mrl,
                               .loq = s.loq, .cv = s.cv, .measurements = clearance::measurements(file), .name = "built"};
    // Animals given in any order make the same study (replicates keep the order they are given in).
    std::stable_sort(in.measurements.begin(), in.measurements.end(),
                     [](const auto& a, const auto& b) { return a.animal > b.animal; });
    const auto built = clearance::make_dataset(in);
    ASSERT_TRUE(built) << built.error;

    // The name is the one handed over with the bytes or the input, whereas a study read from a
    // path is called by its file name, extension included.
    EXPECT_EQ(clearance::summary(*bytes.dataset).name, "duplicate");
    EXPECT_EQ(clearance::summary(*built.dataset).name, "built");
    EXPECT_EQ(clearance::summary(file).name, "duplicate.zev");
    // Derived by counting: two values of one animal at one time make 2 replicates.
    EXPECT_EQ(clearance::summary(*built.dataset).replicates, 2);
    EXPECT_EQ(clearance::summary(*built.dataset).species, s.species);
    for (const auto* ds : {bytes.dataset.get(), built.dataset.get()}) {
        const auto m = clearance::measurements(*ds);
        const auto f = clearance::measurements(file);
        // Must be an assertion, because the loop below indexes both vectors with the size of one.
        ASSERT_EQ(m.size(), f.size());
        for (std::size_t i = 0; i < m.size(); ++i) {
            // The built study was given its animals from the highest number down, so equality at
            // each index shows that measurements() returns them in ascending order again.
            EXPECT_EQ(m[i].animal, f[i].animal);
            EXPECT_EQ(m[i].time, f[i].time);
            EXPECT_EQ(m[i].concentration, f[i].concentration);
        }
        const auto total = clearance::analyze(*ds);
        const auto expected = clearance::analyze(file);
        // Both tables must exist before they are dereferenced in the loops.
        ASSERT_TRUE(total.total && expected.total);
        for (Variant v : clearance::all_variants)
            for (Method me : clearance::total_methods)
                EXPECT_EQ(clearance::total_cell_text(*total.total, v, me), clearance::total_cell_text(*expected.total, v, me));
    }
}

// A built study the reader would refuse is refused, naming the place in the study, not a line.
struct RefusalCase {
    std::string name;
    std::vector<clearance::Measurement> measurements;
    double loq;
    // A part of the error text that names the place and what is wrong there.
    std::string says;
    friend void PrintTo(const RefusalCase& c, std::ostream* os) { *os << c.name; }
};

class LibraryDatasetRefusals : public ::testing::TestWithParam<RefusalCase> {};

TEST_P(LibraryDatasetRefusals, NameThePlace) {
    const RefusalCase& c = GetParam();
    clearance::DatasetInput in{.mrl = 10, .loq = c.loq, .cv = 0.1, .measurements = c.measurements};
    const auto r = clearance::make_dataset(in);
    EXPECT_FALSE(r);
    EXPECT_THAT(r.error, ::testing::HasSubstr(c.says));
    // "line " is how errors from reading a file point to their place, as the cut study further
    // down shows. A built study has no lines, so the word must not leak into its errors.
    EXPECT_THAT(r.error, ::testing::Not(::testing::HasSubstr("line ")));
}

// Animals numbered from 1, each with one value at two times: 50 at time 24 and 25 at time 48. With
// three animals this is the sound base to which a refusal case adds its single fault.
std::vector<clearance::Measurement> animals(int n) {
    std::vector<clearance::Measurement> out;
    for (int a = 1; a <= n; ++a)
        for (int t = 1; t <= 2; ++t) out.push_back({a, 24.0 * t, 50.0 / t});
    return out;
}

// Gives animal 1 the times 72 to 1224 on top of its first two, 49 + 2 = 51 samples, while animals
// 2 and 3 keep two each.
std::vector<clearance::Measurement> many_samples() {
    std::vector<clearance::Measurement> out = animals(3);
    for (int t = 3; t <= 51; ++t) out.push_back({1, 24.0 * t, 10});
    return out;
}

// Takes the study by value and returns it, so calls can be nested to add several measurements.
std::vector<clearance::Measurement> with(std::vector<clearance::Measurement> m, clearance::Measurement extra) {
    m.push_back(extra);
    return m;
}

// For four replicates, three more values at time 24 join the one animal 1 already has. In the last
// case the time itself is NaN, so the expected text names the animal but no sample time.
INSTANTIATE_TEST_SUITE_P(
    Built, LibraryDatasetRefusals,
    ::testing::Values(
        RefusalCase{"concentration_not_positive", with(animals(3), {2, 72, -1}), 1,
                    "animal 2, sample at time 72: concentration"},
        RefusalCase{"time_not_positive", with(animals(3), {3, 0, 5}), 1, "animal 3, sample at time 0: time"},
        RefusalCase{"four_replicates", with(with(with(animals(3), {1, 24, 50}), {1, 24, 50}), {1, 24, 50}), 1,
                    "the number of replicates"},
        RefusalCase{"too_many_animals", animals(51), 1, "the number of animals"},
        RefusalCase{"too_many_samples", many_samples(), 1, "the most samples an animal has"},
        RefusalCase{"time_not_a_number", with(animals(3), {2, NAN, 5}), 1, "animal 2: a time or concentration"}),
    [](const auto& info) { return info.param.name; });

TEST(LibraryDatasets, AFileThatCannotBeReadSaysWhy) {
    const auto r = clearance::read_zev(std::string(CLEARANCE_EXAMPLES) + "/no_such_study.zev");
    EXPECT_FALSE(r);
    // The error must say which file it was about.
    EXPECT_THAT(r.error, ::testing::HasSubstr("no_such_study.zev"));
    // The first 200 bytes stop in the middle of the study, so the reader runs out of data and has
    // to name the line where that happened.
    const auto cut = clearance::read_zev_bytes(file_bytes(duplicate_zev).substr(0, 200));
    EXPECT_FALSE(cut);
    EXPECT_THAT(cut.error, ::testing::HasSubstr("line "));
}

// Published one-sided tolerance factors (95 % / 95 % and 99 % / 99 %, one animal per tank).
struct FactorCase {
    int n;
    Confidence confidence;
    double k;
};

TEST(LibraryFactor, GivesThePublishedFactors) {
    for (const FactorCase& c : {FactorCase{10, Confidence::p95, 2.911}, FactorCase{50, Confidence::p95, 2.065},
                                FactorCase{10, Confidence::p99, 5.074}, FactorCase{20, Confidence::p99, 3.832}}) {
        SCOPED_TRACE(::testing::Message() << "n=" << c.n << " confidence=" << static_cast<int>(c.confidence));
        const clearance::FactorParts f = clearance::tolerance_factor(c.n, c.confidence);
        // The quantile search pins t_q to within 1/2048, so the third decimal may be one off.
        EXPECT_NEAR(f.k, c.k, 1e-3);
        // One degree of freedom goes to the mean, which is why a single animal, with none left, is
        // refused below.
        EXPECT_EQ(f.df, c.n - 1);
        // The factor is the quantile divided by the root of n: for n = 10 and k = 2.911 the
        // quantile is about 2.911 * 3.1623 = 9.205.
        EXPECT_DOUBLE_EQ(f.k, f.t_quantile / std::sqrt(static_cast<double>(c.n)));
    }
    // The third argument is the number of animals per tank. Ten of them lower the factor compared
    // with the default, and 0 is refused.
    EXPECT_LT(clearance::tolerance_factor(10, Confidence::p95, 10).k, clearance::tolerance_factor(10, Confidence::p95).k);
    EXPECT_THROW(clearance::tolerance_factor(1, Confidence::p95), std::invalid_argument);
    EXPECT_THROW(clearance::tolerance_factor(5, Confidence::p95, 0), std::invalid_argument);
}

TEST(LibraryNames, VersionAndKeys) {
    EXPECT_STREQ(clearance::version(), CLEARANCE_VERSION_STRING);
    // Packs the version into one number that can be compared: 1.2.3 would give 10203. The order
    // holds as long as minor and patch stay below 100.
    EXPECT_EQ(CLEARANCE_VERSION_NUMBER,
              CLEARANCE_VERSION_MAJOR * 10000 + CLEARANCE_VERSION_MINOR * 100 + CLEARANCE_VERSION_PATCH);
    // Turning a method into its key and back must return the same method, for the total as well.
    for (Method m : {Method::ttsc, Method::tsc, Method::scpm, Method::sclr, Method::total})
        EXPECT_EQ(clearance::method_of_key(clearance::method_key(m)), m);
    // Keys are matched with their case, so capitals are refused instead of being folded.
    EXPECT_THROW(clearance::method_of_key("TTSC"), std::invalid_argument);
    EXPECT_EQ(clearance::confidence_of_percent(99), Confidence::p99);
    // Confidence is a choice among fixed levels; another percentage is an error and is not rounded
    // to the nearest level.
    EXPECT_THROW(clearance::confidence_of_percent(90), std::invalid_argument);
    EXPECT_EQ(clearance::fits_of_key("classic"), clearance::Fits::classic);
    EXPECT_EQ(clearance::factor_of_key("exact"), clearance::Factor::exact);
    EXPECT_THROW(clearance::fits_of_key("ML"), std::invalid_argument);
    EXPECT_THROW(clearance::factor_of_key(""), std::invalid_argument);
    EXPECT_EQ(clearance::outcome_kind_name(OutcomeKind::unsafe_to_end), "unsafe to the end");
}

}  // namespace
