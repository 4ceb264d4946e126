#include "reports/study_report.h"

#include <algorithm>
#include <cmath>

#include "reports/report_common.h"
#include "reports/total_analysis_report.h"
#include "text/number_format.h"

namespace clearance {
namespace {

const std::string rule = rule_line('_', 72);

// A label of the settings and identity lists, padded so the values start in one column.
DocumentBuilder& field(DocumentBuilder& b, const std::string& label, const std::string& value) {
    std::string l = "    " + label;
    if (l.size() < 26) l.resize(26, ' ');
    return b.text(l + ": " + value).end();
}

std::string number_text(double v) {
    std::string s = format_3(v);
    if (!s.empty() && s.back() == '.') s.pop_back();
    if (s.empty() || s == "-") s += "0";
    if (s[0] == '.') s.insert(0, "0");
    if (s.rfind("-.", 0) == 0) s.insert(1, "0");
    return s;
}

void heading(DocumentBuilder& b, const std::string& title) {
    b.text(rule).end();
    b.text("    " + title).end();
    b.text(rule).end();
    b.empty_line();
}

// Words cut into lines of at most width characters, the later ones indented.
std::vector<std::string> wrap_words(const std::string& text, std::size_t width, const std::string& indent) {
    std::vector<std::string> lines;
    std::string line;
    std::size_t at = 0;
    while (at < text.size()) {
        std::size_t end = text.find(' ', at);
        if (end == std::string::npos) end = text.size();
        const std::string word = text.substr(at, end - at);
        at = end + 1;
        if (word.empty()) continue;
        const std::string lead = lines.empty() ? "" : indent;
        if (!line.empty() && lead.size() + line.size() + 1 + word.size() > width) {
            lines.push_back(lead + line);
            line.clear();
        }
        line += (line.empty() ? "" : " ") + word;
    }
    if (!line.empty()) lines.push_back((lines.empty() ? "" : indent) + line);
    return lines;
}

}  // namespace

PrintDocument study_identity_page(const StudyReportInput& in) {
    const Dataset& ds = in.loaded->dataset;
    const AnalysisSettings& st = in.loaded->settings;
    const MainControls& boxes = in.loaded->controls;
    int milkings = 0, samples = 0;
    for (int a = 1; a <= ds.ntot; ++a) {
        milkings = std::max(milkings, ds.n_samples(a));
        samples += ds.n_samples(a);
    }
    DocumentBuilder b;
    heading(b, "STUDY REPORT - withdrawal times for milk");
    b.text("    The dataset").end();
    b.empty_line();
    field(b, "File", in.file_name);
    b.text("    SHA-256 of the file's bytes:").end();
    b.text("      " + in.sha256).end();
    field(b, "Experiment number", ds.exp_no);
    field(b, "Experiment date", ds.exp_date);
    field(b, "Species", ds.species);
    field(b, "Animals", std::to_string(ds.ntot));
    field(b, "Milkings", "up to " + std::to_string(milkings) + " an animal, " + std::to_string(samples) + " in all");
    field(b, "Replicates", std::to_string(ds.repl) + " a sample");
    b.empty_line();
    b.text("    The run").end();
    b.empty_line();
    field(b, "Program", in.program);
    field(b, "Run on", in.run_time);
    b.empty_line();
    b.text("    The settings").end();
    b.empty_line();
    field(b, "Confidence", confidence_text(st.conf_option) + " (the proportion of animals covered and the "
                                                           "confidence of the limit)");
    field(b, "Animals per tank", number_text(st.animals_per_tank));
    field(b, "Tmax", number_text(st.tmax) + " h");
    field(b, "MRL", number_text(ds.mrl));
    field(b, "LOQ", number_text(ds.loq));
    field(b, "CV of the method", ds.cv_method < 0 ? std::string("internal (from the replicates)")
                                                  : number_text(ds.cv_method));
    field(b, "monotonic", boxes.monotonic_checked ? "yes (check box set)" : "no (check box clear)");
    field(b, "lognormal", boxes.lognormal_checked ? "yes (check box set)" : "no (check box clear)");
    field(b, "Units", "times in hours (h) after the last treatment;");
    field(b, "", "concentrations in the unit of the MRL and LOQ");
    field(b, "", "as the dataset file gives them");
    b.empty_line();
    b.text(rule).end();
    return b.finish();
}

PrintDocument study_total_page(const StudyReportInput& in) {
    if (in.total_table) return *in.total_table;
    DocumentBuilder b;
    heading(b, "TOTAL ANALYSIS");
    for (const std::string& l : wrap_words("The Total Analysis could not be run: " + in.total_refusal, 72, "    "))
        b.text("    " + l).end();
    return b.finish();
}

PrintDocument study_results_page(const StudyReportInput& in) {
    DocumentBuilder b;
    heading(b, "RESULTS OF THE METHODS");
    b.text("    Each method run once with the settings above; the plots follow.").end();
    b.empty_line();
    for (const StudyMethodResult& r : in.results) {
        b.text("    " + r.method + " (" + r.variant + ")").end();
        for (const std::string& l : wrap_words(r.words, 66, "  ")) b.text("        " + l).end();
        b.empty_line();
    }
    b.text(rule).end();
    return b.finish();
}

PrintDocument study_sclr_fits_page(const StudyReportInput& in) {
    DocumentBuilder b;
    heading(b, "SCLR FITS OF THE ANIMALS");
    if (!in.sclr_run) {
        b.text("    SCLR did not fit the animals: it refused the dataset (see the results).").end();
        return b.finish();
    }
    const Dataset& ds = in.sclr_run->dataset;
    const SclrRecord& r = in.sclr_run->sclr;
    b.text("    ln C(t) = ln C0 - LK * t for each animal, with the values below the LOQ censored;").end();
    b.text("    lnS is the log of the residual spread (the regression results window).").end();
    b.empty_line();
    b.text("    animal").zone().text("C0").zone().text("LK").zone().text("lnS").zone().text("used").end();
    auto value = [](double v) { return std::isfinite(v) ? format_3(v) : std::string("-"); };
    for (int a = 1; a <= ds.ntot; ++a) {
        auto excluded = std::find_if(in.excluded.begin(), in.excluded.end(), [a](const StudyExclusion& e) { return e.animal == a; });
        const bool out = excluded != in.excluded.end() || r.sclr_slope(a) == 0;
        b.text("    ").number(a);
        if (out) {
            b.zone().text("-").zone().text("-").zone().text("-").zone().text("EXCLUDED *").end();
        } else {
            b.zone().text(value(r.sclr_c0(a))).zone().text(value(r.sclr_slope(a)));
            b.zone().text(value(r.sclr_ln_s(a))).zone().text("yes").end();
        }
    }
    b.empty_line();
    b.text("    animals used: " + std::to_string(r.n_used) + " of " + std::to_string(ds.ntot)).end();
    for (const StudyExclusion& e : in.excluded)
        for (const std::string& l :
             wrap_words("* animal " + std::to_string(e.animal) + " excluded: " + e.reason, 68, "  "))
            b.text("    " + l).end();
    b.text(rule).end();
    return b.finish();
}

PrintDocument study_data_listing(const Dataset& ds) {
    DocumentBuilder b;
    heading(b, "DATA LISTING");
    b.text("    Concentrations as measured; a value marked < lies below the LOQ (" + number_text(ds.loq) +
           ") and enters the methods as censored.")
        .end();
    b.empty_line();
    b.text("    animal").zone().text("time (h)").zone().text("concentrations").end();
    for (int a = 1; a <= ds.ntot; ++a) {
        for (int smp = 1; smp <= ds.n_samples(a); ++smp) {
            b.text("    ").number(a).zone().number(ds.sample_time(a, smp, 1));
            for (int r = 1; r <= ds.n_repl(a, smp); ++r) {
                b.zone();
                const std::string v = plain_number(ds.sample_conc(a, smp, r));
                b.text(ds.censored(a, smp, r) ? "<" + v : " " + v);
            }
            b.end();
        }
        b.empty_line();
    }
    b.text(rule).end();
    return b.finish();
}

const std::vector<std::string>& about_these_results_text() {
    static const std::vector<std::string> lines = {
        "The withdrawal times of this program follow from the data of one study and",
        "the settings printed with them. Other programs may make other choices at",
        "the points below; a reader comparing results should check them.",
        "",
        "Confidence. One choice (95 % or 99 %) sets both the proportion of animals",
        "the limit covers and the confidence of that limit. The tolerance factor is",
        "the quantile of the noncentral t distribution with n - 1 degrees of",
        "freedom and noncentrality z * sqrt(n / animals per tank).",
        "",
        "Tolerance factor search. The quantile is found by walking in unit steps",
        "until the steps bracket it, then halving the bracket. The walk goes on",
        "until it brackets the quantile even for 2 or 3 animals, where the factor",
        "is far larger than for bigger studies, instead of stopping after a fixed",
        "number of steps.",
        "",
        "Values below the LOQ. A replicate below the LOQ is censored. For TTSC, TSC",
        "and SCPM a sample is the mean of its replicates with a censored one counted",
        "as the LOQ (a single quantified replicate among censored ones stands",
        "alone); SCLR fits the censored values as censored.",
        "",
        "TTSC and TSC. Each animal's time to safe concentration is the first",
        "sampling time after its last value above the test concentration. An",
        "animal that never falls to the MRL within the sampling period has no",
        "safe time; then TTSC and TSC give no withdrawal time rather than count",
        "it as 0, which would shorten the result. The monotonic option smooths",
        "each animal's series by monotonic regression first.",
        "",
        "SCPM. A tolerance limit of the concentration is computed at each sampling",
        "time; the withdrawal time is the first time after the last unsafe one at",
        "which the limit is at or below the MRL. When the limit stays above the",
        "MRL to the end, the result is the last unsafe time, reported as such.",
        "",
        "SCLR. Each animal gets a log-linear regression; an animal with fewer than",
        "3 values above the LOQ, a failed fit, a zero or a too steep slope is",
        "excluded, and the report names it and the reason. The tank limit is",
        "scanned from 0 to Tmax in steps of Tmax / 100; the fine scan in steps of",
        "0.1 h then covers the whole last coarse step (at least 4 h before and",
        "after the coarse crossing), so a crossing early in a long coarse step is",
        "not missed. A limit that stops falling gives no withdrawal time; one that",
        "reaches the MRL only at Tmax is reported as beyond Tmax.",
        "",
        "Total Analysis. All methods run under the four pre-processing variants",
        "(lognormal or normal, with or without monotonic regression). Table cells",
        "hold a withdrawal time or a code: >TMAX (beyond Tmax), WT infinit (the",
        "SCLR limit never falls below the MRL), > and a time (SCPM, the last unsafe",
        "time) and ******* (no result).",
        "",
        "Identity. The SHA-256 checksum on the first page identifies the exact",
        "bytes of the dataset file that were analysed.",
    };
    return lines;
}

PrintDocument about_these_results_page() {
    DocumentBuilder b;
    heading(b, "ABOUT THESE RESULTS");
    for (const std::string& l : about_these_results_text()) b.text(l.empty() ? l : "    " + l).end();
    b.empty_line();
    b.text(rule).end();
    return b.finish();
}

std::string sclr_exclusion_reason(SclrExclusion why) {
    switch (why) {
    case SclrExclusion::too_few_points: return "fewer than 3 values above the LOQ";
    case SclrExclusion::slope_zero: return "the fitted slope is zero";
    case SclrExclusion::too_steep: return "the fitted slope is too steep";
    case SclrExclusion::fit_failed: return "the fit did not converge";
    case SclrExclusion::no_maximum: return "the likelihood has no maximum";
    case SclrExclusion::none: break;
    }
    return "excluded from the fits";
}

}  // namespace clearance
