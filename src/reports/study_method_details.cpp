// How each method came to its result, as a reviewer recomputes it: the study report's pages after
// the plots.
#include <algorithm>
#include <cmath>

#include <fmt/format.h>

#include "methods/sclr_tolerance.h"
#include "methods/ttsc.h"
#include "reports/study_layout.h"
#include "reports/study_report.h"
#include "reports/time_words.h"
#include "text/number_format.h"

namespace clearance {
namespace {

using namespace study_layout;

// Returns a pointer into in.results, valid as long as the input is left alone. The first match
// wins, and a method that is not listed gives null, which callers must test.
const StudyMethodResult* result_of(const StudyReportInput& in, const std::string& method) {
    for (const StudyMethodResult& r : in.results)
        if (r.method == method) return &r;
    return nullptr;
}

std::string pre_processing_words(bool monotonic) {
    return std::string("the sample means (a replicate below the LOQ counted as the LOQ) raised to the LOQ") +
           (monotonic ? " and smoothed per animal by monotonic regression of their logs" : "");
}

// The limit of the safe times at the MRL as TSC computes it, from the times a run recorded there.
struct SafeTimeLimit {
    // mean, sd and raw_sd are on the scale of the computation: logs of the times when log_scale is
    // set, the times themselves otherwise. sd is the value that entered the limit, while raw_sd
    // may be smaller.
    int n = 0;
    double mean = 0, sd = 0, factor = 0, limit = 0;
    bool log_scale = true;
    double raw_sd = 0;  // before the least standard deviation
    double least_sd = 0;
};

// Repeats the run's last step at the MRL to get at its intermediate values. The safe times go into
// a copy of the record, and tolerance_limit leaves its mean and SD there, so the run itself is not
// disturbed.
SafeTimeLimit limit_at_mrl(const Session& run) {
    SafeTimeLimit out;
    const Dataset& ds = run.dataset;
    out.n = ds.ntot;
    out.log_scale = run.settings.use_lognormal == 1;
    TtscRecord rec = run.ttsc;
    double sum = 0, sum_log = 0;
    for (int a = 1; a <= ds.ntot; ++a) {
        const double t = run.ttsc.safe_time_at_mrl(a);
        rec.ttsc_time(a) = t;
        // A time of 0 means that the animal has no safe time, and it has no log, so 0 fills the
        // place. The limit made from such a record is not printed: safe_time_section stops before
        // it when an animal lacks a safe time.
        rec.ttsc_log_time(a) = t > 0 ? std::log(t) : 0;
        sum += t;
        sum_log += rec.ttsc_log_time(a);
    }
    // The standard deviation as computed, before the least one takes its place, for the reader.
    const double centre = out.log_scale ? sum_log / out.n : sum / out.n;
    double sq = 0;
    for (int a = 1; a <= ds.ntot; ++a) {
        const double v = (out.log_scale ? rec.ttsc_log_time(a) : rec.ttsc_time(a)) - centre;
        sq += v * v;
    }
    // For unlogged times 24, 36 and 48 the centre is 36, the squares add up to 288, and 288 / 2
    // has the root 12. A single animal would divide by zero, so it gets 0.
    out.raw_sd = out.n > 1 ? std::sqrt(sq / (out.n - 1)) : 0;
    // On the log scale the least SD is divided by the geometric mean of the times, so it shrinks
    // as the times grow: with a geometric mean of 48 it is 0.288675 / 48, about 0.00601.
    out.least_sd = out.log_scale ? 0.288675 / std::exp(centre) : 0.288675;
    // The factor the run used: it depends on n alone, so the last limit of the run had it too.
    out.factor = run.ttsc.t_quantile;
    out.limit = tolerance_limit(rec, out.n, out.factor, out.log_scale);
    // Read after the call above, because it is tolerance_limit that sets these two fields in the
    // copy.
    out.mean = rec.tol_mean;
    out.sd = rec.tol_sd;
    return out;
}

std::string time_heading(const std::string& what, StudyTimeUnit unit) { return what + unit_suffix(unit); }

// The slope is a rate per unit of time.
std::string rate_heading(StudyTimeUnit unit) {
    switch (unit) {
        case StudyTimeUnit::hours: return "k (1/h)";
        case StudyTimeUnit::milkings: return "k (/milking)";
        case StudyTimeUnit::not_recorded: break;
    }
    return "k";
}

// Writes one method's section: the safe time of each animal, then the limit built up from them
// line by line, and for TTSC the list around the MRL as well. r.run is dereferenced at once, so
// the caller must have checked that it is set and that the run gave a result.
void safe_time_section(DocumentBuilder& b, const StudyReportInput& in, const StudyMethodResult& r) {
    const Session& run = *r.run;
    const Dataset& ds = run.dataset;
    const StudyTimeUnit unit = in.units.time;
    const bool monotonic = run.settings.use_monotonic == 1;
    b.text("    " + r.method + " (" + r.variant + ")").end_heading();
    b.empty_line();
    paragraph(b, "Each animal's safe time at the MRL (" + concentration_in_unit(ds.mrl, in.units) +
                     ") is the first sampling time at or below the MRL after its last sample above it, in " +
                     pre_processing_words(monotonic) + ".");
    b.empty_line();
    const SafeTimeLimit lim = limit_at_mrl(run);
    b.text(fmt::format("    {:>6}   {:<18}{}", "animal", time_heading("safe time", unit),
                       lim.log_scale ? "ln safe time" : ""))
        .end_heading();
    // Animals without a safe time are listed too, so the reader sees which of them prevents a
    // limit.
    for (int a = 1; a <= ds.ntot; ++a) {
        const double t = run.ttsc.safe_time_at_mrl(a);
        std::string line = fmt::format("    {:>6}   ", a);
        if (t > 0) {
            line += fmt::format("{:<18}{}", number_text(t), lim.log_scale ? fixed(std::log(t)) : "");
        } else {
            line += "none (never at or below the MRL)";
        }
        b.text(line).end();
    }
    b.empty_line();
    bool all_safe = true;
    // One animal without a safe time is enough to end the section after the table.
    for (int a = 1; a <= ds.ntot; ++a) all_safe = all_safe && run.ttsc.safe_time_at_mrl(a) > 0;
    if (!all_safe) {
        // Counting such an animal as 0 would shorten the limit, so neither method gives one.
        paragraph(b, r.method + " computes no limit: an animal without a safe time has no time to enter it.");
        b.empty_line();
        return;
    }
    const std::string x = lim.log_scale ? "ln t" : "t";
    field(b, "n (animals)", std::to_string(lim.n));
    field(b, "mean of " + x, fixed(lim.mean) + "   (the sum over the animals / n)");
    field(b, "SD of " + x, fixed(lim.raw_sd) + "   (divisor n - 1)");
    if (lim.sd != lim.raw_sd) {
        field(b, "SD used", fixed(lim.sd) + "   (the least SD, 0.288675" +
                                (lim.log_scale ? " / e^mean" : "") + ", in place of a smaller one)");
    }
    // The noncentrality is worked out again for display, while the factor itself comes from the
    // run. With 20 animals and 5 per tank the root is 2, so delta is twice z_conf.
    const double delta = run.settings.z_conf * std::sqrt(lim.n / run.settings.animals_per_tank);
    field(b, "tolerance factor k", fixed(lim.factor) + "   (the noncentral t quantile with");
    // An empty label continues the value above in the same column, as the explanation is too long
    // for one line.
    field(b, "", std::to_string(lim.n - 1) + " degrees of freedom and noncentrality");
    field(b, "", plain_number(run.settings.z_conf) + " x sqrt(" + std::to_string(lim.n) + " / " +
                     plain_number(run.settings.animals_per_tank) + ") = " + fixed(delta) + ")");
    // The sum is written out with the numbers shown above it, so it can be checked by hand: mean
    // 36, factor 2, SD 12 and 9 animals give 36 + 2 x 12 / 3 = 44. On the log scale the same sum
    // stands inside exp().
    const std::string sum = fixed(lim.mean) + " + " + fixed(lim.factor) + " x " + fixed(lim.sd) + " / sqrt(" +
                            std::to_string(lim.n) + ")";
    field(b, "limit", lim.log_scale ? "exp(" + sum + ")" : sum);
    field(b, "", "= " + time_in_unit(lim.limit, unit));
    b.empty_line();
    // TSC ends with the limit at the MRL; the list below belongs to TTSC alone.
    if (r.method != "TTSC") return;

    // The WT list around the MRL: the withdrawal time is the smoothed value there.
    const TtscRecord& list = run.ttsc;
    paragraph(b, "TTSC computes this limit at every test concentration (WT) and makes the list non-increasing "
                 "in the concentration (MWT, pooling neighbours that rise); its withdrawal time is the MWT at the "
                 "MRL. The rows around the MRL:");
    b.empty_line();
    b.text(fmt::format("    {:>14}  {:>14}  {:>14}", "concentration", time_heading("WT", unit),
                       time_heading("MWT", unit)))
        .end_heading();
    // Up to four rows on either side of the MRL, cut off at the ends of the list: with the MRL at
    // row 3 of 10, rows 1 to 7 are shown.
    const int k0 = std::max(1, list.mrl_index - 4), k1 = std::min(list.n_test_conc, list.mrl_index + 4);
    for (int k = k0; k <= k1; ++k)
        b.text(fmt::format("    {:>14}  {:>14}  {:>14}{}", significant(list.test_conc(k)), number_text(list.wt_raw(k)),
                           number_text(list.wt_mono(k)), k == list.mrl_index ? "   <- MRL" : ""))
            .end();
    b.empty_line();
}

}  // namespace

// TSC comes first, since the TTSC section builds on the same limit and adds its list. A method
// that is missing or gave no result is passed over, and one sentence takes the place of both when
// neither ran.
PrintDocument study_safe_times_pages(const StudyReportInput& in) {
    DocumentBuilder b;
    heading(b, "TTSC AND TSC: THE SAFE TIMES AND THE LIMIT");
    bool any = false;
    for (const char* m : {"TSC", "TTSC"}) {
        const StudyMethodResult* r = result_of(in, m);
        if (!r || !r->run || !r->run->outcome.ran()) continue;
        // The break comes before the second section rather than after the first, so a lone method
        // leaves no page break behind it.
        if (any) b.new_page();
        safe_time_section(b, in, *r);
        any = true;
    }
    if (!any) paragraph(b, "Neither TTSC nor TSC computed a result (see the results).");
    b.text(rule()).end();
    return b.finish();
}

// Shows the recorded SCPM values time by time and sets each limit against the MRL on the log
// scale. The statistics come from the run's record; the factor is the one column worked back from
// the others.
PrintDocument study_scpm_page(const StudyReportInput& in) {
    DocumentBuilder b;
    heading(b, "SCPM: THE LIMIT AT EACH SAMPLING TIME");
    const StudyMethodResult* r = result_of(in, "SCPM");
    if (!r || !r->run || !r->run->outcome.ran()) {
        paragraph(b, "SCPM did not compute a result (see the results).");
        return b.finish();
    }
    const Session& run = *r->run;
    const ScpmRecord& rec = run.scpm;
    const Dataset& ds = run.dataset;
    const StudyTimeUnit unit = in.units.time;
    const double ln_mrl = std::log(ds.mrl);
    paragraph(b, "At each sampling time: the n working concentrations of the animals sampled then (" +
                     pre_processing_words(run.settings.use_monotonic == 1) +
                     "), the mean and SD of their natural logs (by the censored fit where some lie below the "
                     "LOQ), the tolerance factor k for n values and the ln limit = mean + k x SD / sqrt(n), "
                     "against ln MRL = " + fixed(ln_mrl) + ".");
    b.empty_line();
    b.text(fmt::format("    {:>10} {:>3} {:>10} {:>10} {:>10} {:>10}  {}", time_heading("time", unit), "n", "mean ln c",
                       "SD ln c", "k", "ln limit", "MRL"))
        .end_heading();
    for (int k = 1; k <= rec.n_scpm_times; ++k) {
        const int n = rec.scpm_n_at_time(k);
        std::string line = fmt::format("    {:>10} {:>3} {:>10}", number_text(rec.scpm_time(k)), n, fixed(rec.scpm_ln_mean(k), 5));
        // A time without a limit has no factor to work back, so its row ends with a remark instead
        // of the remaining columns.
        if (rec.scpm_has_limit(k)) {
            // The factor as the limit was made with it, whichever factor the run took.
            const double q = (rec.scpm_ln_tol(k) - rec.scpm_ln_mean(k)) * std::sqrt(static_cast<double>(n)) / rec.scpm_sd_ln(k);
            line += fmt::format(" {:>10} {:>10} {:>10}  {}", fixed(rec.scpm_sd_ln(k), 5), fixed(q, 5),
                                fixed(rec.scpm_ln_tol(k), 5), rec.scpm_ln_tol(k) > ln_mrl ? "above" : "at or below");
        } else {
            line += "   (one value: no SD and no limit)";
        }
        b.text(line).end();
    }
    b.empty_line();
    paragraph(b, "The withdrawal time is the first sampling time after the last one whose limit lies above the MRL "
                 "at which the limit is at or below it; last time above: " +
                     (rec.scpm_last_unsafe_time > 0 ? time_in_unit(rec.scpm_last_unsafe_time, unit) : std::string("none")) +
                     ".");
    b.text(rule()).end();
    return b.finish();
}

// Goes from the single fits to the limit: a row for each animal, the reasons for exclusions, the
// variances at the withdrawal time and an extract of the tolerance table. It ends early when there
// is no SCLR run, and after the fits when the run marks no time, because the later parts are all
// taken at that time.
PrintDocument study_sclr_fits_page(const StudyReportInput& in) {
    DocumentBuilder b;
    heading(b, "SCLR: THE FITS, THE VARIANCES AND THE LIMIT");
    if (!in.sclr_run) {
        b.text("    SCLR did not fit the animals: it refused the dataset (see the results).").end();
        return b.finish();
    }
    const Session& run = *in.sclr_run;
    const Dataset& ds = run.dataset;
    const SclrRecord& r = run.sclr;
    const StudyTimeUnit unit = in.units.time;
    paragraph(b, std::string("ln C(t) = ln C0 - k t is fitted to each animal's replicates, those below the LOQ "
                             "censored (") +
                     (run.settings.fits == Fits::ml ? "by maximum likelihood" : "by the classic damped Gauss-Newton solver") +
                     " where there are any, by least squares otherwise); ln s is the log of the residual standard "
                     "deviation" +
                     (in.deviances_known ? " and the deviance is -2 ln L at the fitted values" : "") +
                     ". The columns are those of the regression results window.");
    b.empty_line();
    const bool deviance = in.deviances_known;
    b.text(fmt::format("    {:>6} {:>11} {:>12} {:>11} {:>5} {:>9}  {}", "animal", "ln C0", rate_heading(unit),
                       "ln s", "<LOQ", deviance ? "deviance" : "", "used"))
        .end_heading();
    for (int a = 1; a <= ds.ntot; ++a) {
        int censored = 0;
        for (int s = 1; s <= ds.n_samples(a); ++s)
            for (int q = 1; q <= ds.n_repl(a, s); ++q) censored += ds.censored(a, s, q);
        auto excluded = std::find_if(in.excluded.begin(), in.excluded.end(), [a](const StudyExclusion& e) { return e.animal == a; });
        // An animal is shown as excluded when the input lists it or when its recorded slope is
        // exactly 0. Both tests are needed, as either can hold without the other.
        const bool out = excluded != in.excluded.end() || r.sclr_slope(a) == 0;
        const std::string dev =
            deviance && a < static_cast<int>(in.sclr_deviance.size()) && std::isfinite(in.sclr_deviance[a])
                ? significant(in.sclr_deviance[a], 5)
                : "";
        if (out) {
            // Dashes stand in for the fitted values, so no logarithm is taken of an excluded
            // animal's C0. The count of censored replicates comes from the data and is still
            // shown.
            b.text(fmt::format("    {:>6} {:>11} {:>12} {:>11} {:>5} {:>9}  {}", a, "-", "-", "-", censored, "", "EXCLUDED *"))
                .end();
        } else {
            // The record holds C0 itself, so its log is taken here to match the column; ln s is
            // stored as a log already.
            b.text(fmt::format("    {:>6} {:>11} {:>12} {:>11} {:>5} {:>9}  {}", a, significant(std::log(r.sclr_c0(a))),
                               significant(r.sclr_slope(a)), significant(r.sclr_ln_s(a)), censored, dev, "yes"))
                .end();
        }
    }
    b.empty_line();
    b.text("    animals used: " + std::to_string(r.n_used) + " of " + std::to_string(ds.ntot)).end();
    for (const StudyExclusion& e : in.excluded)
        for (const std::string& l :
             wrap_words("* animal " + std::to_string(e.animal) + " excluded: " + e.reason, 68, "  "))
            b.text("    " + l).end();
    b.empty_line();

    const Outcome& o = run.outcome;
    if (r.variances_ready != 1 || !o.marks_a_time()) {
        paragraph(b, "No tolerance limit to show: the run found no withdrawal time (see the results).");
        b.text(rule()).end();
        return b.finish();
    }
    const double wt = o.value;
    // The tolerance is computed again at the withdrawal time with the run's own settings, which
    // makes its intermediate values available to the lines below. Other settings here would print
    // figures that do not lead to the reported time.
    const SclrTolerance tol = sclr_tolerance_at(ds, r, run.settings.animals_per_tank, run.settings.z_conf, wt);
    b.text("    The variances, and the tank limit at the withdrawal time t = " + time_in_unit(wt, unit)).end_heading();
    b.empty_line();
    // With one replicate per sample there is no spread between replicates to pool, so the label
    // names the method's CV as the source.
    field(b, "analytical variance", significant(tol.analytical_var) +
                                        (ds.repl == 1 ? "   (CV of the method squared)"
                                                      : "   (pooled from the replicates)"));
    // The lines follow the order of the calculation, and their labels carry the formulas, so a
    // reader can work each step from figures already printed. Keep that order when adding a line.
    field(b, "m", significant(tol.m) + "   (mean of ln C0 - k t over the animals used)");
    field(b, "s2", significant(tol.s2) + "   (their variance, divisor n - 1)");
    field(b, "ve", significant(tol.ve) + "   (estimation: mean leverage x animal variance)");
    field(b, "va", significant(tol.va) + "   (between animals: s2 - ve)");
    field(b, "vt", significant(tol.vt) + "   (tank: analytical + va / " +
                       plain_number(run.settings.animals_per_tank) + ")");
    field(b, "noncentrality", significant(tol.delta) + "   (z x sqrt(n vt / s2), n = " + std::to_string(tol.n_used) + ")");
    field(b, "factor q", significant(tol.q) + "   (noncentral t quantile, " + std::to_string(tol.n_used - 1) +
                             " degrees of freedom)");
    field(b, "ln limit", significant(tol.log_limit()) + "   (m + q sqrt(s2 / n); ln MRL " + fixed(std::log(ds.mrl)) + ")");
    b.empty_line();

    // A run without stored table rows ends with the variances, and the table's introduction is
    // left out with it.
    if (r.sclr_table_rows > 0) {
        paragraph(b, "The tolerance table around the withdrawal time (C-fit from the mean ln C0 and mean k; "
                     "C-total the tank limit; margin their difference):");
        b.empty_line();
        b.text(fmt::format("    {:>10} {:>13} {:>13} {:>13}  {}", time_heading("time", unit), "C-fit", "margin",
                           "C-total", "MRL"))
            .end_heading();
        // Rows 11 to 31 run from one time unit before the withdrawal time to one after it; a
        // shorter table ends the loop sooner.
        for (int row = 11; row <= 31 && row <= r.sclr_table_rows; ++row) {
            // The time is derived from the row number, so this formula must agree with the grid
            // the table was filled on. Row 1 is wt - 2, row 11 is wt - 1, row 21 is wt itself and
            // row 31 is wt + 1.
            const double t = wt - 2 + 0.1 * (row - 1);
            b.text(fmt::format("    {:>10} {:>13} {:>13} {:>13}  {}", number_text(t),
                               format_scientific(r.sclr_table_cfit(row), 3), format_scientific(r.sclr_table_margin(row), 3),
                               format_scientific(r.sclr_table_total(row), 3),
                               r.sclr_table_total(row) <= ds.mrl ? "at or below" : "above"))
                .end();
        }
    }
    b.text(rule()).end();
    return b.finish();
}

}  // namespace clearance
