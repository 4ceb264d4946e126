#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "cli/cli_runner.h"
#include "support/command_output.h"

namespace clearance::testing {
namespace {

namespace fs = std::filesystem;

std::string example(const std::string& name) { return std::string(CLEARANCE_EXAMPLES) + "/" + name; }
std::string fixture(const std::string& name) { return std::string(CLEARANCE_TEST_DATA) + "/" + name; }


class StudyReport : public ::testing::Test {
protected:
    void SetUp() override {
        if (std::system("command -v pdftotext >/dev/null 2>&1 && command -v pdfinfo >/dev/null 2>&1") != 0)
            GTEST_SKIP() << "poppler-utils is not installed";
        char pattern[] = "/tmp/clearance-study-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        dir_ = pattern;
    }
    void TearDown() override {
        std::error_code ec;
        if (!dir_.empty()) fs::remove_all(dir_, ec);
    }

    // The study report of a file as PDF and its text as pdftotext reads it.
    std::string study_text(const std::string& file, std::vector<std::string> options = {}) {
        const fs::path pdf = dir_ / "study.pdf";
        std::vector<std::string> args = {"report", file, "--method", "study", "-o", pdf.string()};
        args.insert(args.end(), options.begin(), options.end());
        const CliResult r = run_cli(args);
        EXPECT_EQ(r.exit_code, 0) << r.err;
        EXPECT_EQ(r.out, "");
        pages_ = std::stoi("0" + command_output("pdfinfo '" + pdf.string() + "' | sed -n 's/^Pages: *//p'"));
        info_ = command_output("pdfinfo '" + pdf.string() + "'");
        images_ = command_output("pdfimages -list '" + pdf.string() + "' 2>/dev/null");
        // Laid out as printed, with every run of blanks made one.
        const std::string text = command_output("pdftotext -layout '" + pdf.string() + "' - 2>/dev/null");
        return std::regex_replace(text, std::regex(" +"), " ");
    }

    fs::path dir_;
    int pages_ = 0;
    std::string info_, images_;
};

bool has(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

TEST_F(StudyReport, HoldsEveryPartForTheDossier) {
    const std::string file = example("duplicate.zev");
    const std::string text = study_text(file, {"--time-unit", "hours"});
    EXPECT_GE(pages_, 8);
    const std::string sha = command_output("sha256sum '" + file + "'").substr(0, 64);
    ASSERT_EQ(sha.size(), 64u);
    const std::string version = run_cli({"--version"}).out;
    for (const std::string& part :
         {sha, "Clearance " + version.substr(0, version.find('\n')), std::string("duplicate.zev"),
          std::string("CL-2023-11"), std::string("dairy cow"), std::string("Tmax"), std::string("260 h"),
          std::string("Animals per tank"), std::string("confidence of the limit"), std::string("Run on"),
          std::string("CALCULATED WITHDRAWAL TIMES FOR MILK"), std::string("TTSC (lognormal, monotonic)"),
          std::string("withdrawal time 164.689 h"), std::string("TSC (lognormal, monotonic)"),
          std::string("withdrawal time 163.409 h"), std::string("SCPM (monotonic)"),
          std::string("last unsafe time 120 h"), std::string("\n SCLR\n"),
          std::string("withdrawal time 216.4 h"), std::string("Main results plot after SCLR"),
          std::string("SCLR: THE FITS, THE VARIANCES AND THE LIMIT"), std::string("animals used: 8 of 8"),
          std::string("TTSC AND TSC: THE SAFE TIMES AND THE LIMIT"), std::string("SCPM: THE LIMIT AT EACH SAMPLING TIME"),
          std::string("SENSITIVITY OF THE RESULTS"), std::string("time after the last treatment (h)"),
          std::string("withdrawal period 168 h"), std::string("DATA LISTING"),
          std::string("ABOUT THESE RESULTS"), std::string("covers the whole")})
        EXPECT_TRUE(has(text, part)) << part;
    EXPECT_FALSE(has(text, "\xEF\xAC")) << "a ligature in the text layer";
    // SCLR reads neither check box, and the report's plots are not previews.
    EXPECT_FALSE(has(text, "SCLR (lognormal")) << text;
    EXPECT_FALSE(has(text, "PREVIEW"));
    EXPECT_TRUE(has(info_, "Title:           Study report - duplicate.zev"));
    // The plots are vector drawings: the file holds no pictures.
    EXPECT_EQ(std::count(images_.begin(), images_.end(), '\n'), 2) << images_;
}

TEST_F(StudyReport, NegativeResultsAndExclusionsAreStatedNotRefused) {
    const std::string excluded = study_text(fixture("sclr_one_animal_excluded.zev"));
    EXPECT_TRUE(has(excluded, "animals 1, 2, 3 and 4 never fall below the MRL")) << excluded;
    EXPECT_TRUE(has(excluded, "EXCLUDED")) << excluded;
    // No limit is shown where the methods give none: an animal without a safe time is not a 0.
    for (const char* m : {"TSC computes no limit", "TTSC computes no limit"}) EXPECT_TRUE(has(excluded, m)) << m;
    EXPECT_FALSE(has(excluded, "<- MRL"));
    EXPECT_TRUE(has(excluded, "animal 5 excluded: fewer than 3 values above the")) << excluded;
    EXPECT_TRUE(has(excluded, "last unsafe time 72\n"));

    // Values below the LOQ are marked as such with the value the sample means count them as, never
    // as "<2.5", which reads as "below 2.5".
    const std::string loq = study_text(example("single_below_loq.zev"));
    const std::size_t listing = loq.find("DATA LISTING");
    ASSERT_NE(listing, std::string::npos);
    EXPECT_NE(loq.find("<LOQ (10 used)", listing), std::string::npos) << loq.substr(listing);
    EXPECT_FALSE(std::regex_search(loq.substr(listing), std::regex("<[0-9]")));
    const std::string dup = study_text(example("duplicate.zev"));
    // The one quantified replicate of a duplicate sample stands alone: its censored partner is not in the mean.
    EXPECT_TRUE(has(dup, " 1 108 0.681 <LOQ (not used)\n")) << dup;
    EXPECT_TRUE(has(dup, " 1 120 <LOQ (0.5 used) <LOQ (0.5 used)\n"));

    // A refused method is named with its reason, and the rest of the report is still made.
    const std::string refused = study_text(example("duplicate.zev"), {"--mrl", "0"});
    EXPECT_TRUE(has(refused, "not computed:")) << refused;
    EXPECT_TRUE(has(refused, "ABOUT THESE RESULTS"));
}

TEST_F(StudyReport, TextFormHasThePagesAndAPreviewIsAUsageError) {
    const CliResult text = run_cli({"report", example("duplicate.zev"), "--method", "study", "--time-unit", "hours"});
    ASSERT_EQ(text.exit_code, 0) << text.err;
    EXPECT_TRUE(has(text.out, "RESULTS OF THE METHODS"));
    EXPECT_TRUE(has(text.out, "withdrawal time 164.689 h"));
    const CliResult preview = run_cli({"report", example("duplicate.zev"), "--method", "study", "--preview"});
    EXPECT_EQ(preview.exit_code, 2);
    const CliResult unknown =
        run_cli({"report", example("duplicate.zev"), "--method", "study", "-o", (dir_ / "s.png").string()});
    EXPECT_EQ(unknown.exit_code, 2);
    EXPECT_FALSE(fs::exists(dir_ / "s.png"));
    // The unit and the milking interval belong to the study report, and take only what they can.
    for (const std::vector<std::string>& args :
         {std::vector<std::string>{"--method", "ttsc", "--time-unit", "hours"},
          {"--method", "study", "--time-unit", "days"},
          {"--method", "study", "--milking-interval", "0"},
          {"--method", "study", "--milking-interval", "x"}}) {
        std::vector<std::string> all = {"report", example("duplicate.zev")};
        all.insert(all.end(), args.begin(), args.end());
        EXPECT_EQ(run_cli(all).exit_code, 2) << args[1] << " " << args[3];
    }
}


// A times-as-milking-numbers study: its times never carry "h", and the report tells what the times
// look like when the unit was not given.
TEST_F(StudyReport, TimesCarryTheUnitTheStudyWasRunIn) {
    const std::string file = fixture("units/milking_numbers.zev");
    const std::regex hours_after_a_number("[0-9] h\\b");

    const std::string milkings = study_text(file, {"--time-unit", "milkings"});
    for (const char* part : {"times as milking numbers after the last treatment", "withdrawal time 13.724 milkings",
                             "withdrawal period 14 milkings", "Tmax : 20 milkings",
                             "whole milking number.", "time after the last treatment (milkings)"})
        EXPECT_TRUE(has(milkings, part)) << part;
    EXPECT_FALSE(std::regex_search(milkings, hours_after_a_number)) << milkings;

    const std::string unknown = study_text(file);
    for (const char* part : {"unit of time as in the file (not recorded there)",
                             "the times are 1, 2, 3, ...:", "they look like milking numbers;", "withdrawal time 13.724\n"})
        EXPECT_TRUE(has(unknown, part)) << part;
    EXPECT_FALSE(std::regex_search(unknown, hours_after_a_number));

    // With the hours between milkings given, a period in milkings is also told in hours.
    const std::string interval = study_text(file, {"--time-unit", "milkings", "--milking-interval", "12"});
    EXPECT_TRUE(has(interval, "withdrawal period 14 milkings (168 h)")) << interval;

    // The same study in hours says hours, and nothing about milking numbers.
    const std::string in_hours = study_text(example("duplicate.zev"), {"--time-unit", "hours"});
    EXPECT_TRUE(has(in_hours, "times in hours (h) after the last treatment"));
    EXPECT_FALSE(has(in_hours, "look like milking numbers"));
}

TEST_F(StudyReport, AResultBeyondTheLastSampleIsWarnedOf) {
    // Sampled to 120 h; TTSC, TSC and SCLR lie beyond.
    const std::string beyond = study_text(example("duplicate.zev"), {"--time-unit", "hours"});
    const std::size_t results = beyond.find("RESULTS OF THE METHODS");
    ASSERT_NE(results, std::string::npos);
    const std::string tsc = beyond.substr(beyond.find("TSC (lognormal", results), 200);
    EXPECT_TRUE(has(tsc, "Warning: extrapolated beyond the last sample at 120 h.")) << tsc;
    EXPECT_TRUE(has(beyond, "Warning: the times of SCLR (every variant), TSC (every variant) and TTSC"));
    // A study whose results lie within its sampling is not warned.
    const std::string within = study_text(example("single_below_loq.zev"), {"--time-unit", "hours"});
    EXPECT_TRUE(has(within, "withdrawal time")) << within;
    EXPECT_FALSE(has(within, "extrapolated")) << within;
}

// What the report prints for TSC is what the analysis computed, and the limit follows from the
// printed numbers by the printed formula.
TEST_F(StudyReport, TheSafeTimesAndTheLimitAreTheAnalysisOnes) {
    for (const char* name : {"duplicate.zev", "single_below_loq.zev", "triplicate_missing_sample.zev"}) {
        SCOPED_TRACE(name);
        const std::string text = study_text(example(name), {"--time-unit", "hours"});
        const CliResult json = run_cli({"analyze", example(name), "--method", "tsc", "--json"});
        ASSERT_EQ(json.exit_code, 0) << json.err;
        const nlohmann::json record = nlohmann::json::parse(json.out)["record"];
        const std::size_t at = text.find("TSC (lognormal, monotonic)\n\n Each animal");
        ASSERT_NE(at, std::string::npos) << text;
        std::istringstream lines(text.substr(at));
        std::vector<double> printed;
        double mean = 0, sd = 0, factor = 0;
        int n = 0;
        const std::regex row("^ ([0-9]+) ([0-9.]+) ([0-9.]+)$"), value(": ([0-9.]+)");
        for (std::string line; std::getline(lines, line);) {
            std::smatch m;
            if (std::regex_match(line, m, row) && std::stoi(m[1]) == static_cast<int>(printed.size()) + 1)
                printed.push_back(std::stod(m[2]));
            auto number = [&](const char* label, double& out) {
                if (line.find(label) == 0 && std::regex_search(line, m, value)) out = std::stod(m[1]);
            };
            number(" mean of ln t", mean);
            number(" SD of ln t", sd);
            number(" tolerance factor k", factor);
            if (line.find(" n (animals)") == 0) n = std::stoi(line.substr(line.find(':') + 1));
            if (line.find("TTSC (") != std::string::npos) break;
        }
        const auto& safe = record["safe_time_at_mrl"];
        ASSERT_EQ(printed.size(), safe.size());
        for (std::size_t a = 0; a < printed.size(); ++a) EXPECT_DOUBLE_EQ(printed[a], safe[a].get<double>()) << a + 1;
        EXPECT_EQ(n, static_cast<int>(safe.size()));
        EXPECT_NEAR(mean, record["tol_mean"].get<double>(), 5e-7);
        EXPECT_NEAR(sd, record["tol_sd"].get<double>(), 5e-7);
        EXPECT_NEAR(factor, record["t_quantile"].get<double>(), 5e-7);
        // By hand: exp(mean + k SD / sqrt(n)) from the printed six decimals gives the result to 3.
        const double by_hand = std::exp(mean + factor * sd / std::sqrt(static_cast<double>(n)));
        EXPECT_NEAR(by_hand, nlohmann::json::parse(json.out)["wt_result"].get<double>(), 1e-3);
    }
}

// The lines of a text that follow a marker, up to the next line holding `until`.
std::vector<std::string> section_lines(const std::string& text, const std::string& from, const std::string& until) {
    std::vector<std::string> out;
    const std::size_t at = text.find(from);
    if (at == std::string::npos) return out;
    std::istringstream in(text.substr(at + from.size()));
    for (std::string line; std::getline(in, line);) {
        if (line.find(until) != std::string::npos) break;
        out.push_back(line);
    }
    return out;
}

// TTSC's limit at the MRL is its WT there, its withdrawal time the MWT; SCPM's table and the SCLR
// fits are those of the analysis, to the digits printed.
TEST_F(StudyReport, TheOtherMethodsDetailsAreTheAnalysisOnes) {
    const std::string file = example("duplicate.zev");
    const std::string text = study_text(file, {"--time-unit", "hours"});
    auto json_of = [&](const char* method) {
        const CliResult r = run_cli({"analyze", file, "--method", method, "--json"});
        EXPECT_EQ(r.exit_code, 0) << r.err;
        return nlohmann::json::parse(r.out);
    };

    const nlohmann::json ttsc = json_of("ttsc");
    const auto ttsc_lines = section_lines(text, "TTSC (lognormal, monotonic)\n\n Each animal", "SCPM: THE LIMIT");
    double limit = 0;
    std::smatch m;
    bool mrl_row = false;
    for (const std::string& l : ttsc_lines) {
        if (std::regex_search(l, m, std::regex("^ : = ([0-9.]+) h$"))) limit = std::stod(m[1]);
        if (std::regex_match(l, m, std::regex("^ ([0-9.]+) ([0-9.]+) ([0-9.]+) <- MRL$"))) {
            const int k = ttsc["record"]["mrl_index"].get<int>() - 1;
            EXPECT_DOUBLE_EQ(std::stod(m[1]), 4);
            EXPECT_NEAR(std::stod(m[2]), ttsc["record"]["wt_raw"][k].get<double>(), 5e-4);
            EXPECT_NEAR(std::stod(m[3]), ttsc["wt_result"].get<double>(), 5e-4);
            EXPECT_NEAR(limit, std::stod(m[2]), 5e-4);
            mrl_row = true;
        }
    }
    EXPECT_TRUE(mrl_row) << text;

    const nlohmann::json scpm = json_of("scpm")["record"];
    int rows = 0;
    for (const std::string& l : section_lines(text, "SCPM: THE LIMIT AT EACH SAMPLING TIME", "The withdrawal time is")) {
        if (!std::regex_match(l, m, std::regex("^ ([0-9.]+) ([0-9]+) (-?[0-9.]+) ([0-9.]+) ([0-9.]+) (-?[0-9.]+) (above|at or below)$")))
            continue;
        const std::size_t k = static_cast<std::size_t>(rows++);
        EXPECT_DOUBLE_EQ(std::stod(m[1]), scpm["scpm_time"][k].get<double>());
        EXPECT_EQ(std::stoi(m[2]), scpm["scpm_n_at_time"][k].get<int>());
        EXPECT_NEAR(std::stod(m[3]), scpm["scpm_ln_mean"][k].get<double>(), 5e-6);
        EXPECT_NEAR(std::stod(m[4]), scpm["scpm_sd_ln"][k].get<double>(), 5e-6);
        EXPECT_NEAR(std::stod(m[6]), scpm["scpm_ln_tol"][k].get<double>(), 5e-6);
        EXPECT_EQ(m[7] == "above", scpm["scpm_ln_tol"][k].get<double>() > std::log(4.0));
    }
    EXPECT_EQ(rows, scpm["n_scpm_times"].get<int>());

    const nlohmann::json sclr_run = json_of("sclr");
    const nlohmann::json& sclr = sclr_run["record"];
    int fits = 0;
    for (const std::string& l : section_lines(text, "SCLR: THE FITS, THE VARIANCES AND THE LIMIT", "animals used")) {
        if (!std::regex_match(
                l, m, std::regex("^ ([0-9]+) (-?[0-9.e+-]+) (-?[0-9.e+-]+) (-?[0-9.e+-]+) ([0-9]+)( -?[0-9.e+-]+)? yes$")))
            continue;
        const std::size_t a = static_cast<std::size_t>(std::stoi(m[1]) - 1);
        ++fits;
        // Six significant digits: far more than the "8.269E-03" of the analysis report.
        EXPECT_NEAR(std::stod(m[2]), std::log(sclr["sclr_c0"][a].get<double>()), 1e-5);
        EXPECT_NEAR(std::stod(m[3]) / sclr["sclr_slope"][a].get<double>(), 1, 1e-5);
        EXPECT_NEAR(std::stod(m[4]) / sclr["sclr_ln_s"][a].get<double>(), 1, 1e-5);
        // The deviance of each fit, where the fits record it, to five significant digits.
        if (sclr_run.contains("fit_records")) {
            const double deviance = sclr_run["fit_records"]["sclr"][a]["deviance"].get<double>();
            ASSERT_TRUE(m[6].matched) << l;
            EXPECT_NEAR(std::stod(m[6]), deviance, 5e-5 * std::fabs(deviance)) << l;
        }
    }
    EXPECT_EQ(fits, sclr["n_used"].get<int>());
    EXPECT_TRUE(std::regex_search(text, m, std::regex("analytical variance : ([0-9.e-]+)")));
    EXPECT_NEAR(std::stod(m[1]) / sclr["sclr_analytical_var"].get<double>(), 1, 1e-5);
}

// The table under the other fits and the other factor, and the classic fits that ended short of
// the likelihood's maximum (this study has four by more than 1 deviance unit).
TEST_F(StudyReport, TheSensitivityShowsWhatTheOtherChoicesMove) {
    const std::string text = study_text(example("single_below_loq.zev"), {"--time-unit", "hours"});
    const std::size_t at = text.find("SENSITIVITY OF THE RESULTS");
    ASSERT_NE(at, std::string::npos);
    const std::string part = text.substr(at, text.find("DATA LISTING") - at);
    for (const char* s : {"SCPM and SCLR fits: classic", "tolerance factor: exact", " difference ",
                          "Animals whose classic fit ended more than 1 deviance unit short of the",
                          "animal 3: classic deviance -25.569, at the maximum -28.845 (3.28 short)"})
        EXPECT_TRUE(has(part, s)) << s << "\n" << part;
    const CliResult classic = run_cli({"analyze", example("single_below_loq.zev"), "--method", "total", "--fits", "classic"});
    ASSERT_EQ(classic.exit_code, 0) << classic.err;
}

// A study at full capacity, 50 animals of 50 milkings in triplicate, with header texts of 60
// characters, as an import writes it.
std::string full_capacity_csv(const std::string& header_text) {
    std::ostringstream csv;
    csv << "# exp_no: " << header_text << "\n# date: " << header_text << "\n# species: " << header_text
        << "\n# mrl: 50\n# loq: 5\n# cv: -1\n# repl: 3\nanimal,time,replicate,concentration\n";
    for (int a = 1; a <= 50; ++a)
        for (int s = 1; s <= 50; ++s)
            for (int r = 1; r <= 3; ++r) {
                const double c = 2000 * (1 + 0.01 * ((a * 37) % 23)) * std::exp(-(0.03 + 0.0004 * a) * 12 * s) *
                                 (1 + 0.05 * (((a * 7 + s * 3 + r * 11) % 9) - 4) / 4);
                csv << a << "," << 12 * s << "," << r << "," << c << "\n";
            }
    return csv.str();
}

TEST_F(StudyReport, LongHeaderTextsKeepEveryPageOnOneSheet) {
    std::map<std::string, std::map<std::string, int>> pages;  // header -> verb -> PDF pages
    for (const std::string& header : {std::string("E-1"), std::string(60, 'H')}) {
        const fs::path csv = dir_ / "study.csv", zev = dir_ / ("study" + std::to_string(header.size()) + ".zev");
        std::ofstream(csv) << full_capacity_csv(header);
        ASSERT_EQ(run_cli({"import", csv.string(), "-o", zev.string()}).exit_code, 0);
        for (const std::vector<std::string>& verb :
             {std::vector<std::string>{"wtlist"}, {"list"}, {"list", "--preprocessed"}, {"report", "--method", "ttsc"}}) {
            std::vector<std::string> args = verb;
            args.insert(args.begin() + 1, zev.string());
            const fs::path pdf = dir_ / "doc.pdf";
            args.insert(args.end(), {"-o", pdf.string()});
            ASSERT_EQ(run_cli(args).exit_code, 0);
            std::string key;
            for (const auto& v : verb) key += v + " ";
            pages[header][key] = std::stoi("0" + command_output("pdfinfo '" + pdf.string() + "' | sed -n 's/^Pages: *//p'"));
            // The text form has as many pages, separated by form feeds.
            args.resize(args.size() - 2);
            const std::string text = run_cli(args).out;
            EXPECT_EQ(pages[header][key], 1 + std::count(text.begin(), text.end(), '\f')) << key << header.size();
        }
    }
    EXPECT_EQ(pages["E-1"], pages[std::string(60, 'H')]);
    EXPECT_EQ(pages["E-1"]["list "], 50);
}

}  // namespace
}  // namespace clearance::testing
