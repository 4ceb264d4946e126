#pragma once

// Clearance as a library: milk withdrawal times from one residue-depletion study by the TTSC, TSC,
// SCPM and SCLR methods, or all four under the four pre-processing variants (the Total Analysis),
// with the numbers of the desktop program and its command-line tool. No windows, no state: every
// call takes what it reads and returns what it found, and calls on different threads do not meet.
//
//   #include <clearance/clearance.h>
//
//   clearance::DatasetRead study = clearance::read_zev("study.zev");
//   if (!study) { std::cerr << study.error << "\n"; return 3; }
//   clearance::AnalysisResult r = clearance::analyze(*study.dataset,
//       {.method = clearance::Method::ttsc, .confidence = clearance::Confidence::p99});
//   if (r.withdrawal_time) std::cout << *r.withdrawal_time << " h\n";
//
// Units. Times (sampling times, Tmax, withdrawal times, the times of the tables) are in the unit of
// the study's sampling times: hours after the last treatment, or milking numbers for a study that
// was entered by milking; a withdrawal time is in that unit too. Concentrations, the MRL and the
// LOQ share one unit of the study's choosing (µg/kg, say); nothing converts between units. The CV
// of the analytical method is a fraction (0.1 for 10 %), or -1: computed from the replicates.
// Logarithms are natural.

#include <array>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "clearance/choices.h"
#include "clearance/outcome.h"
#include "clearance/version.h"

namespace clearance {

// The version of the library that was linked, "major.minor.patch"; CLEARANCE_VERSION_STRING is
// that of the headers.
const char* version();

// ---------------------------------------------------------------- datasets

// A study as the program holds it once read: header, animals, samples, replicates and the values
// the reader derives (censoring at the LOQ, sample means). Opaque here; see DatasetSummary and
// measurements(). Shared and never changed, so any number of analyses may read one at once.
struct Dataset;

// What a read or a build came to: the dataset, or why it was refused (with the line of the file,
// or the animal and sample of a built dataset, where that applies).
struct DatasetRead {
    std::shared_ptr<const Dataset> dataset;
    std::string error;
    explicit operator bool() const { return dataset != nullptr; }
};

// Reads a .zev file, with every check of the program's reader.
DatasetRead read_zev(const std::string& path);
// Reads the bytes of a .zev file (a file kept in memory, a download). `name` is what the dataset
// is called in its summary.
DatasetRead read_zev_bytes(const std::string& bytes, const std::string& name = "");

// One replicate measurement.
struct Measurement {
    // The animal's number. A built dataset numbers its animals 1, 2, ... in ascending order of the
    // numbers given; measurements() gives those.
    int animal = 0;
    double time = 0;            // sampling time (> 0)
    double concentration = 0;   // measured concentration (> 0); a value below the LOQ is censored
};

// A study built in code: header values and the measurements of every animal in any order.
// Measurements of one animal at one time are the replicates of one sample (at most three); an
// animal's samples are taken in time order.
struct DatasetInput {
    std::string experiment;  // experiment number
    std::string date;        // free text
    std::string species;
    double mrl = 0;          // maximum residue limit (> 0)
    double loq = 0;          // limit of quantification (> 0)
    double cv = -1;          // CV of the method as a fraction; -1: from the replicates
    std::vector<Measurement> measurements;
    std::string name;        // what the dataset is called in its summary
};

// Builds a dataset exactly as the program would read it from a file holding these values: the
// reader's checks (at most 50 animals and 50 samples an animal, values > 0, ...) and derived values.
DatasetRead make_dataset(const DatasetInput& input);

struct DatasetSummary {
    std::string name;  // the file name, or the name given
    std::string experiment;
    std::string date;
    std::string species;
    int animals = 0;
    int replicates = 1;   // the most replicates a sample may have (1, 2 or 3)
    double mrl = 0;
    double loq = 0;
    double cv = 0;        // as a fraction, -1: from the replicates
    double last_time = 0; // the latest sampling time, whole units (sets the default Tmax)
};
DatasetSummary summary(const Dataset& ds);

// Every replicate measurement in animal, sample and replicate order.
std::vector<Measurement> measurements(const Dataset& ds);

// ---------------------------------------------------------------- analyses

struct AnalysisOptions {
    Method method = Method::total;
    Confidence confidence = Confidence::p95;
    int animals_per_tank = 1;  // the animals whose milk is pooled in one tank
    // Time frame of the SCLR search. 0: the default that opening the file sets from the latest
    // sampling time, as the program does.
    double tmax = 0;
    bool monotonic = true;  // monotonic regression of each animal's series
    bool lognormal = true;  // tolerance limits on the log scale (TTSC, TSC)
    Fits fits = Fits::ml;   // censored fits of SCPM and SCLR
    Factor factor = Factor::specified;  // the tolerance factor of every method
};

// A message box the run would have shown.
struct AnalysisMessage {
    std::string text;
    std::string title;
};

// TTSC and TSC: one row of the TTSC list, ascending in concentration.
struct TtscRow {
    double concentration = 0;
    double limit = 0;           // tolerance limit of the times to that concentration
    double smoothed_limit = 0;  // the limits made non-increasing in the concentration
};

// An animal's time to safe concentration at the MRL; 0 where the animal never gets there.
struct SafeTime {
    int animal = 0;
    double time = 0;
};

// SCPM: one milking time of the reference animal.
struct ScpmPoint {
    double time = 0;
    int values = 0;       // concentrations found at that time
    double ln_mean = 0;   // mean of their logarithms (after the censored fit where some lie below the LOQ)
    double ln_sd = 0;     // their standard deviation; NaN for a single value
    double ln_limit = 0;  // tolerance limit of the log concentration; NaN for a single value
};

// SCLR: an animal's log-linear fit, ln c(t) = ln c0 - slope t.
struct SclrFit {
    int animal = 0;
    double c0 = 0;      // fitted concentration at time 0
    double slope = 0;   // elimination rate per time unit; 0 for an excluded animal
    double ln_s = 0;    // log of the residual standard deviation
    std::string excluded;  // "" when used, else why: too few points, fit failed, slope zero, too steep
};

// SCLR: the tolerance limit around the withdrawal time, in steps of 0.1.
struct SclrTableRow {
    double time = 0;
    double fitted = 0;  // the tank concentration of the mean fit
    double limit = 0;   // its tolerance limit
    double margin = 0;
};

// One method run.
struct MethodResult {
    Method method = Method::none;
    Outcome outcome;       // kind none when the method did not run
    std::string text;      // the withdrawal time as the program shows it ("24.84", "n.a.", ">96", ...)
    int animals_used = 0;  // animals the method used (SCLR leaves out the excluded ones)
    std::vector<TtscRow> ttsc_list;       // TTSC, TSC
    std::vector<SafeTime> safe_times;     // TTSC, TSC
    std::vector<ScpmPoint> scpm_points;   // SCPM
    double scpm_last_unsafe_time = 0;     // SCPM: the last time whose limit lies above the MRL
    std::vector<SclrFit> sclr_fits;       // SCLR
    std::vector<SclrTableRow> sclr_table; // SCLR

    // The withdrawal time, when the run found one.
    std::optional<double> withdrawal_time() const {
        return outcome.has_withdrawal_time() ? std::optional<double>(outcome.value) : std::nullopt;
    }
};

// The pre-processing variants of the Total Analysis, in the order of its rows.
enum class Variant { lognormal_mono, lognormal, normal, normal_mono };
inline constexpr std::array<Variant, 4> all_variants = {Variant::lognormal_mono, Variant::lognormal, Variant::normal,
                                                       Variant::normal_mono};
// The methods in the order of its columns.
inline constexpr std::array<Method, 4> total_methods = {Method::sclr, Method::tsc, Method::scpm, Method::ttsc};

// The Total Analysis: every method's outcome under every variant, and the animals each used.
// SCLR runs once (its pre-processing is its own), so its outcome is the same in every row.
struct TotalAnalysis {
    std::array<std::array<Outcome, 4>, 4> cells;  // [variant][column of total_methods]
    std::array<int, 4> animals_used{};            // [column of total_methods]
    double scpm_last_unsafe_time = 0;             // of the last SCPM run, for the ">t" cells

    const Outcome& at(Variant v, Method m) const;
    int used(Method m) const;
};

struct AnalysisResult {
    Method method = Method::total;  // as asked
    // The method's outcome; for the Total Analysis refused (with the message), or of kind none
    // with the result in `total`.
    Outcome outcome;
    std::optional<double> withdrawal_time;  // of a single method that found one
    std::string text;                       // the withdrawal time as the program shows it
    // The run of each method; for the Total Analysis the last run of each (variant normal+mono).
    MethodResult ttsc, tsc, scpm, sclr;
    std::optional<TotalAnalysis> total;  // the Total Analysis that got past its checks
    std::vector<AnalysisMessage> messages;  // message boxes, in order
    std::string status;                     // the status line as the run left it

    const MethodResult& of(Method m) const;
};

// Runs one method or the Total Analysis. Never throws for bad data or settings: a run that its
// checks refuse has an outcome of kind refused with the message. Options out of range (animals per
// tank below 1, a Tmax that is not finite) throw std::invalid_argument.
AnalysisResult analyze(const Dataset& ds, const AnalysisOptions& options = {});

// The one-sided tolerance factor k = t_q / sqrt(n) the methods use for n values (n >= 2), with
// the noncentral t quantile t_q, at the confidence and animals per tank given, as the factor choice
// computes it.
struct FactorParts {
    double k = 0;
    double t_quantile = 0;
    double delta = 0;  // noncentrality: z sqrt(n / animals_per_tank)
    int df = 0;        // n - 1
};
FactorParts tolerance_factor(int n, Confidence confidence, int animals_per_tank = 1,
                             Factor factor = Factor::specified);

// The Total Analysis table as the program's overview window shows it: the text of a cell
// ("216.2", ">TMAX", "WT infinit", ">120", "*******").
std::string total_cell_text(const TotalAnalysis& t, Variant v, Method m);

// The lower-case names the command line and the language bindings take: "ttsc", ..., "total".
// method_of_key throws std::invalid_argument, saying which names there are, for any other text.
std::string method_key(Method m);
Method method_of_key(const std::string& key);
// 95 or 99 as a Confidence; any other number throws std::invalid_argument.
Confidence confidence_of_percent(int percent);
// "ml" or "classic", "specified" or "exact"; any other text throws std::invalid_argument.
Fits fits_of_key(const std::string& key);
Factor factor_of_key(const std::string& key);
// What a run came to in words a spreadsheet filter or a script can use: "withdrawal time",
// "no safe time", "beyond tmax", "rising curve", "unsafe to the end", "not applicable", "refused",
// "none".
std::string outcome_kind_name(OutcomeKind k);

}  // namespace clearance
