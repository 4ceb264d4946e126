/*
 * Turns results that are already computed into the printed pages of a study report; no withdrawal
 * method is run here. Most page functions follow one path: open a DocumentBuilder, write a
 * heading, add fields, paragraphs or table rows, close with a rule and return finish(). The Total
 * Analysis page instead copies a finished table and appends lines to it. The pages share nothing
 * but the read-only input, so they can be built in any order, but the identity and results pages
 * need a non-null loaded session. Times are rounded to three decimals before they are compared, so
 * that warnings and differences agree with the printed figures.
 */
#include "reports/study_report.h"

#include <algorithm>
#include <cmath>

#include <fmt/format.h>

#include "model/outcome_text.h"
#include "reports/report_common.h"
#include "reports/study_layout.h"
#include "reports/time_words.h"
#include "text/number_format.h"

namespace clearance {
namespace {

using namespace study_layout;

// The Total Analysis table's methods by column, and its variants by row.
const char* const total_methods[5] = {nullptr, "SCLR", "TSC", "SCPM", "TTSC"};
// Slot 0 is a null filler in both arrays, because the rows and columns of the table count from 1.
// Loops over them have to start at 1: making a std::string from the null slot is undefined
// behaviour.
const char* const total_variants[5] = {nullptr, "lognorm+mono", "lognorm", "normal", "normal+mono"};

// A table cell keeps either a time or a code in the same double, so codes must be ruled out before
// a cell is compared or subtracted. The codes are matched exactly, which means the raw value has
// to be passed, not a rounded one. Zero, negative values and NaN fail the first test and count as
// no time.
bool is_time_cell(double v) {
    return v > 0 && v != total_code_beyond_tmax && v != total_code_infinite && v != total_code_scpm_unsafe;
}

// Gives a fragment without capital or full stop, because one caller puts it after "are" in the
// middle of a sentence and the other after "Warning: ".
std::string extrapolation_warning(double last, StudyTimeUnit unit) {
    return "extrapolated beyond the last sample at " + time_in_unit(last, unit);
}

}  // namespace

// Reads the session as loaded, before any run, so the page shows the settings the methods started
// from.
PrintDocument study_identity_page(const StudyReportInput& in) {
    const Dataset& ds = in.loaded->dataset;
    const AnalysisSettings& st = in.loaded->settings;
    const MainControls& boxes = in.loaded->controls;
    const StudyTimeUnit unit = in.units.time;
    // Animals may have different numbers of samples, so the page states the largest number and the
    // sum. Animals with 8, 8 and 6 samples give "up to 8 an animal, 22 in all".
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
    field(b, "Last sampling time", time_in_unit(last_sampling_time(ds), unit));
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
    field(b, "Tmax", time_in_unit(st.tmax, unit));
    field(b, "MRL", concentration_in_unit(ds.mrl, in.units));
    field(b, "LOQ", concentration_in_unit(ds.loq, in.units));
    // A negative CV is the mark for taking it from the replicates; zero is an ordinary value and
    // is printed as a number.
    field(b, "CV of the method", ds.cv_method < 0 ? std::string("internal (from the replicates)")
                                                  : number_text(ds.cv_method));
    field(b, "SCPM and SCLR fits", std::string(fits_text(st.fits)) +
                                       (st.fits == Fits::ml ? " (maximum likelihood)" : " (the damped Gauss-Newton solver)"));
    field(b, "Tolerance factor", std::string(factor_text(st.factor)) +
                                     (st.factor == Factor::exact ? " (the noncentral t quantile to full precision)"
                                                                 : " (the method's own noncentral t search)"));
    field(b, "monotonic", boxes.monotonic_checked ? "yes (check box set)" : "no (check box clear)");
    field(b, "lognormal", boxes.lognormal_checked ? "yes (check box set)" : "no (check box clear)");
    // The semicolon leads on to the statement about concentrations, which follows in fields with
    // an empty label.
    field(b, "Units", time_unit_statement(unit) + ";");
    // The hint appears only when no time unit is recorded: with a known unit, times such as 1, 2,
    // 3 need no interpretation.
    if (unit == StudyTimeUnit::not_recorded && times_look_like_milking_numbers(ds)) {
        field(b, "", "the times are 1, 2, 3, ...:");
        field(b, "", "they look like milking numbers;");
    }
    // Wrapped at 44, narrower than the running text of the other pages, because each piece stands
    // in the value part of a field.
    for (const std::string& l : wrap_words(concentration_unit_statement(in.units), 44, ""))
        field(b, "", l);
    b.empty_line();
    b.text(rule()).end();
    return b.finish();
}

// Without a table the page gives the reason for the refusal and ends there. With one, it adds the
// time unit and, if the session of the run is at hand too, a warning about times beyond the last
// sample. Table and session are tested separately, so a table alone still prints.
PrintDocument study_total_page(const StudyReportInput& in) {
    DocumentBuilder b;
    if (!in.total_table) {
        heading(b, "TOTAL ANALYSIS");
        for (const std::string& l : wrap_words("The Total Analysis could not be run: " + in.total_refusal, 72, "    "))
            b.text("    " + l).end();
        return b.finish();
    }
    // A copy, so the lines added below do not reach the caller's table.
    PrintDocument doc = *in.total_table;
    // Calling back() on an empty vector is undefined behaviour, so a table without pages gets one
    // first.
    if (doc.pages.empty()) doc.pages.emplace_back();
    PrintPage& page = doc.pages.back();
    // The lambda holds a reference to the last page. Adding a page to doc while it is in use could
    // move the pages in memory and leave that reference dangling.
    auto line = [&page](const std::string& text) {
        PrintLine l;
        l.items.push_back(PrintText{text});
        page.lines.push_back(std::move(l));
    };
    const StudyTimeUnit unit = in.units.time;
    line("");
    line("    Times in the table: " + time_unit_statement(unit) + ".");
    if (in.total_run) {
        const double last = last_sampling_time(in.total_run->dataset);
        // Per method, the rows whose time lies beyond the last sample.
        std::vector<std::string> beyond;
        // Columns form the outer loop because the warning is grouped by method, with the affected
        // variants in brackets after each.
        for (int c = 1; c <= 4; ++c) {
            std::vector<std::string> rows;
            for (int row = 1; row <= 4; ++row) {
                const double v = in.total_run->total.at(row, c);
                // The rounded value is compared, so a time that prints like the last sample gives
                // no warning. With a last sample at 12, a cell of 12.0004 counts as 12.000 and
                // passes, while 12.0006 counts as 12.001 and is listed.
                if (is_time_cell(v) && hash_rounded_value(v, 3) > last) rows.push_back(total_variants[row]);
            }
            if (rows.empty()) continue;
            std::string part = std::string(total_methods[c]) + " (";
            if (rows.size() == 4) part += "every variant";
            // The size test in the loop condition keeps the names from being added after "every
            // variant". Rows 1 and 3 of the first column give "SCLR (lognorm+mono, normal)".
            for (std::size_t i = 0; rows.size() < 4 && i < rows.size(); ++i) part += (i ? ", " : "") + rows[i];
            beyond.push_back(part + ")");
        }
        if (!beyond.empty()) {
            std::string s = "Warning: the times of ";
            // Joins the methods as a sentence does: one stands alone, two are joined by "and",
            // three become "A, B and C". The test for the first comes before the test for the
            // last, so a single entry gets no "and".
            for (std::size_t i = 0; i < beyond.size(); ++i)
                s += (i == 0 ? "" : i + 1 == beyond.size() ? " and " : ", ") + beyond[i];
            s += " are " + extrapolation_warning(last, unit) + ".";
            for (const std::string& l : wrap_words(s, 72, "")) line("    " + l);
        }
    }
    return doc;
}

// Prints the wording prepared for each method and adds what follows from its outcome: the
// withdrawal period where milkings can be placed in time, and a warning where the time was
// extrapolated.
PrintDocument study_results_page(const StudyReportInput& in) {
    const Dataset& ds = in.loaded->dataset;
    const StudyTimeUnit unit = in.units.time;
    // Worked out once for the page, so every period and the rule printed at the end rest on the
    // same schedule.
    const MilkingSchedule schedule = milking_schedule(ds, unit, in.milking_interval);
    const double last = last_sampling_time(ds);
    DocumentBuilder b;
    heading(b, "RESULTS OF THE METHODS");
    b.text("    Each method run once with the settings above; the plots follow.").end();
    b.empty_line();
    for (const StudyMethodResult& r : in.results) {
        b.text("    " + r.method + (r.variant.empty() ? "" : " (" + r.variant + ")")).end();
        for (const std::string& l : wrap_words(r.words, 66, "  ")) b.text("        " + l).end();
        // A result may come without a session; then only its words are printed.
        const Outcome* o = r.run ? &r.run->outcome : nullptr;
        // Other kinds of outcome are left to the words alone, since only a withdrawal time can be
        // turned into a period or compared with the last sample.
        if (o && o->kind == OutcomeKind::withdrawal_time) {
            if (schedule.known) {
                std::string p = "withdrawal period " + time_in_unit(withdrawal_period(o->value, schedule), unit);
                // When the schedule knows the hours per milking, the period is a count of milkings
                // and is repeated in hours: 7 milkings at 12 hours each add "84 hours" in
                // brackets, in whatever form time_in_unit writes it.
                if (schedule.hours_per_milking)
                    p += " (" + time_in_unit(withdrawal_period(o->value, schedule) * *schedule.hours_per_milking,
                                             StudyTimeUnit::hours) + ")";
                b.text("        " + p).end();
            }
            // The same rounding as on the Total Analysis page, so both pages draw the line at the
            // same printed value.
            if (hash_rounded_value(o->value, 3) > last)
                b.text("        Warning: " + extrapolation_warning(last, unit) + ".").end();
        }
        b.empty_line();
    }
    // Printed whether or not the schedule is known, so that the rule is also stated when no method
    // above shows a period.
    paragraph(b, withdrawal_period_rule(schedule, unit));
    b.empty_line();
    b.text(rule()).end();
    return b.finish();
}

// Compares the table of each other choice, cell by cell, with the table of the report, then states
// how far the classic fits ended from the maximum of the likelihood.
PrintDocument study_sensitivity_page(const StudyReportInput& in) {
    DocumentBuilder b;
    heading(b, "SENSITIVITY OF THE RESULTS");
    // Either gap ends the page: without other runs there is nothing to set against the table, and
    // without the report's own run there is no table to compare with. This test must stay ahead of
    // the lines below, which dereference total_run. The part about deviances is left out as well.
    if (in.sensitivity.empty() || !in.total_run) {
        paragraph(b, in.total_run ? "The Total Analysis was run under the choices above only."
                                  : "Nothing to compare: the Total Analysis could not be run (see its page).");
        b.text(rule()).end();
        return b.finish();
    }
    const StudyTimeUnit unit = in.units.time;
    const TotalRecord& base = in.total_run->total;
    // An SCPM cell may hold only the code for "no safe time"; the last unsafe time shown in its
    // place is kept outside the table and has to be passed along when the cell is put into words.
    const double base_unsafe = in.total_run->scpm.scpm_last_unsafe_time;
    paragraph(b, "The Total Analysis again under each other choice of the fits and of the factor: each row gives "
                 "the times under that choice and under them their difference from the table above (\"same\" "
                 "where nothing moved).");
    if (unit != StudyTimeUnit::not_recorded) paragraph(b, "Times: " + time_unit_statement(unit) + ".");
    b.empty_line();
    for (const StudySensitivityRun& run : in.sensitivity) {
        b.text("    " + run.choice).end_heading();
        b.empty_line();
        // A session alone is not enough: its Total Analysis must have finished, or its cells would
        // not be results. A run without a stated refusal gets a general reason, and the loop goes
        // on to the next choice.
        if (!run.run || run.run->shell.total_done != 1) {
            paragraph(b, "Not run: " + (run.refusal.empty() ? std::string("the choice is not available") : run.refusal));
            b.empty_line();
            continue;
        }
        b.text(fmt::format("    {:<14}{:>12}{:>12}{:>12}{:>12}", "method", "SCLR", "TSC", "SCPM", "TTSC")).end_heading();
        // Gathers over all sixteen cells of this choice and selects the closing sentence.
        bool moved = false;
        for (int row = 1; row <= 4; ++row) {
            std::string times = fmt::format("    {:<14}", total_variants[row]);
            std::string diffs = fmt::format("    {:<14}", "  difference");
            for (int c = 1; c <= 4; ++c) {
                // v belongs to the other choice and w to the report, so a positive difference
                // means that the other choice gives the longer time.
                const double v = run.run->total.at(row, c), w = base.at(row, c);
                // Each run brings its own last unsafe time; using the report's here would show a
                // wrong time in SCPM cells.
                const std::string cell = total_cell_text(v, run.run->scpm.scpm_last_unsafe_time);
                std::string diff;
                if (is_time_cell(v) && is_time_cell(w)) {
                    // Both times are rounded before the subtraction, so the difference matches
                    // what a reader gets from the two printed tables. For 10.1236 against 10.1234
                    // that is 10.124 - 10.123 = 0.001, although the raw values differ by only
                    // 0.0002.
                    const double d = hash_rounded_value(v, 3) - hash_rounded_value(w, 3);
                    // Rounded times differ by whole steps of 0.001 apart from floating point
                    // noise, so half a step separates "same" from the smallest real change.
                    diff = std::fabs(d) < 5e-4 ? "same" : (d > 0 ? "+" : "") + number_text(d);
                } else {
                    // With a code on either side there is no number to subtract, so the printed
                    // texts are compared. Two SCPM codes with different last unsafe times
                    // therefore count as changed, though the codes themselves are equal.
                    diff = cell == total_cell_text(w, base_unsafe) ? "same" : "changed";
                }
                moved = moved || diff != "same";
                times += fmt::format("{:>12}", cell);
                diffs += fmt::format("{:>12}", diff);
            }
            b.text(times).end();
            b.text(diffs).end();
        }
        b.empty_line();
        paragraph(b, moved ? "This choice moves the table." : "This choice moves nothing in the table.");
        b.empty_line();
    }
    // This has to be asked before the list is looked at: an empty list means "no shortfall" only
    // if the deviances were recorded at all.
    if (!in.deviances_known) {
        paragraph(b, "The fits of this run record no deviance, so how far a classic fit ended from the likelihood's "
                     "maximum is not stated.");
    } else {
        if (in.fit_shortfalls.empty()) {
            paragraph(b, "No animal's classic fit ended more than 1 deviance unit short of the likelihood's maximum.");
        } else {
            paragraph(b, "Animals whose classic fit ended more than 1 deviance unit short of the maximum:");
            // The limit of 1 deviance unit is not applied here; the list is printed as it comes.
            // The smaller deviance is the better fit, so the shortfall is classic minus maximum:
            // 14.2 against 12.1 is printed as 2.1 short.
            for (const StudyFitShortfall& f : in.fit_shortfalls)
                b.text(fmt::format("    animal {:>2}: classic deviance {}, at the maximum {} ({} short)", f.animal,
                                   significant(f.classic_deviance, 5), significant(f.ml_deviance, 5),
                                   significant(f.classic_deviance - f.ml_deviance, 3)))
                    .end();
        }
    }
    b.text(rule()).end();
    return b.finish();
}

std::string listed_replicate(const Dataset& ds, int a, int s, int r) {
    if (!ds.censored(a, s, r)) return plain_number(ds.sample_conc(a, s, r));
    // Counts over the whole sample, because what happens to one censored replicate depends on the
    // others. With 3 replicates and an LOQ of 5, two censored ones beside a single value are both
    // "not used"; one censored beside two values, or all three censored, gives "<LOQ (5 used)".
    int censored = 0;
    for (int q = 1; q <= ds.n_repl(a, s); ++q) censored += ds.censored(a, s, q);
    // A sample with one quantified replicate among censored ones is that replicate alone.
    if (ds.repl > 1 && ds.n_repl(a, s) > 1 && censored == ds.n_repl(a, s) - 1) return "<LOQ (not used)";
    return "<LOQ (" + plain_number(ds.loq) + " used)";
}

// Takes the dataset and units instead of the whole report input, so a listing can be made without
// any run.
PrintDocument study_data_listing(const Dataset& ds, const DataUnits& units) {
    const StudyTimeUnit unit = units.time;
    DocumentBuilder b;
    heading(b, "DATA LISTING");
    paragraph(b, "Concentrations as measured" +
                     (units.concentration.empty() ? std::string() : " in " + units.concentration) +
                     ". A value below the LOQ (" + number_text(ds.loq) +
                     ") is listed as <LOQ with the value the sample means of TTSC, TSC and SCPM count it as; \"not "
                     "used\" where the sample's one quantified replicate stands alone. SCLR fits it as censored.");
    b.empty_line();
    // The widths 6, 10 and 17 are repeated in the rows below and must change with them. A
    // replicate column the study does not have gets a blank heading, and 17 leaves room for "<LOQ
    // (not used)" with its 15 characters.
    b.text(fmt::format("    {:>6} {:>10} {:>17} {:>17} {:>17}", "animal", "time" + unit_suffix(unit), "replicate 1",
                       ds.repl >= 2 ? "replicate 2" : "", ds.repl >= 3 ? "replicate 3" : ""))
        .end_heading();
    for (int a = 1; a <= ds.ntot; ++a) {
        for (int smp = 1; smp <= ds.n_samples(a); ++smp) {
            // The time shown for a sample is the one stored with its first replicate.
            std::string line = fmt::format("    {:>6} {:>10}", a, plain_number(ds.sample_time(a, smp, 1)));
            // Runs to the sample's own number of replicates, which may be smaller than the
            // study's; such a row simply ends earlier.
            for (int r = 1; r <= ds.n_repl(a, smp); ++r) line += fmt::format(" {:>17}", listed_replicate(ds, a, smp, r));
            b.text(line).end();
        }
        b.empty_line();
    }
    b.text(rule()).end();
    return b.finish();
}

const std::vector<std::string>& about_these_results_text() {
    // Built on the first call and kept until the program ends, so the returned reference stays
    // valid for callers. The lines are broken by hand and are not wrapped again. The text
    // describes what the calculations and the listing do, such as the LOQ rule in
    // listed_replicate, so a change there needs one here.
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
        "Three decimals. Results are printed to three decimals so that runs of this",
        "program can be compared digit for digit. They are not that accurate: the",
        "tolerance factor of the search above lies within about 0.2 % (95 %) and",
        "0.7 % (99 %) of the exact quantile for up to 50 animals, which can move the",
        "last digits. The withdrawal period, rounded up to the next milking, is the",
        "figure to act on.",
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
        "TTSC below TSC. Both start from the tolerance limit of the safe times at the",
        "MRL. TTSC then makes its list of limits non-increasing in the concentration",
        "by pooling neighbours that rise: where a lower test concentration has a",
        "smaller limit, the pooled value at the MRL is smaller and TTSC lies below",
        "TSC; where a higher one has a larger limit, TTSC lies above it.",
        "",
        "SCPM. A tolerance limit of the concentration is computed at each sampling",
        "time; the withdrawal time is the first time after the last unsafe one at",
        "which the limit is at or below the MRL. When the limit stays above the",
        "MRL to the end, the result is the last unsafe time, reported as such.",
        "",
        "SCPM and the LOQ. SCPM raises every sample mean below the LOQ to the LOQ",
        "before it takes logarithms. Values piled up at the LOQ narrow the spread at",
        "the late sampling times, which lowers the tolerance limit there; a result",
        "reached at such times rests on that substitution.",
        "",
        "SCLR. Each animal gets a log-linear regression; an animal with fewer than",
        "3 values above the LOQ, a failed fit, a zero or a too steep slope is",
        "excluded, and the report names it and the reason. The tank limit is",
        "scanned from 0 to Tmax in steps of Tmax / 100; the fine scan in steps of",
        "0.1 (in the unit of the times, hours or milkings) then covers the whole",
        "last coarse step (at least 4 units before and after the coarse crossing),",
        "so a crossing early in a long coarse step is not missed. A limit that",
        "stops falling gives no withdrawal time; one that reaches the MRL only at",
        "Tmax is reported as beyond Tmax.",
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
    // The indent of 4 brings a line of 76 characters to 80 columns. Empty lines get no indent,
    // which keeps trailing blanks out of the output.
    for (const std::string& l : about_these_results_text()) b.text(l.empty() ? l : "    " + l).end();
    b.empty_line();
    b.text(rule()).end();
    return b.finish();
}

// The switch has no default, so a compiler that checks enum switches can point out a newly added
// reason that has no wording yet.
std::string sclr_exclusion_reason(SclrExclusion why) {
    switch (why) {
    case SclrExclusion::too_few_points: return "fewer than 3 values above the LOQ";
    case SclrExclusion::slope_zero: return "the fitted slope is zero";
    case SclrExclusion::too_steep: return "the fitted slope is too steep";
    case SclrExclusion::fit_failed: return "the fit did not converge";
    case SclrExclusion::no_maximum: return "the likelihood has no maximum";
    case SclrExclusion::none: break;
    }
    // Reached for none and for a value outside the enumeration, so the caller gets a usable phrase
    // in those cases too.
    return "excluded from the fits";
}

}  // namespace clearance
