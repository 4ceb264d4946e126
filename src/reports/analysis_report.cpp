/*
 * Lays out the analysis report of a session as a print document, either as a two-page preview or
 * as one continuous printed form. The two public entry points first check that there is something
 * to report and tell the user if not, then have the layout built by form. Both forms share the
 * settings block and the line writers for tolerances and regression results, and differ in order,
 * spacing and which rows they show. The shown method decides which result sections appear: SCLR
 * has regression lines and a tolerance table, SCPM has means per time, and other methods have
 * neither. The session is only read.
 */
#include "reports/analysis_report.h"

#include <string>

#include "reports/report_common.h"
#include "text/number_format.h"
#include "model/outcome_text.h"

namespace clearance {
namespace {

const std::string three_blanks = "   ";

std::string sci(double v) { return format_scientific(v, 3); }

bool is_sclr(const Session& s) { return shown_method(s) == Method::sclr; }
bool is_scpm(const Session& s) { return shown_method(s) == Method::scpm; }

// The settings block, from the method to the animals per tank: the same lines in both forms.
void settings_lines(DocumentBuilder& b, const Session& s) {
    // The choices below follow the shown method, while the method line prints the shell's own
    // text.
    const Method method = shown_method(s);
    b.text("    calculation method:").zone().text(s.shell.method_text).end();
    b.text("    confidence level  :").zone().text(confidence_text(s.settings.conf_option)).end();
    b.text("    monotonic         :").zone();
    // SCLR has no monotonic setting, so the checkbox state is ignored for it.
    if (method == Method::sclr)
        b.text("not applicable");
    else
        b.text(s.controls.monotonic_checked ? "yes" : "no");
    b.end();
    // The lognormal or normal choice is reported just for TTSC and TSC; for other methods the
    // checkbox has no bearing on the line.
    if (method == Method::ttsc || method == Method::tsc) {
        if (s.controls.lognormal_checked)
            b.text("    lognormal/normal  :").zone().text("lognormal").end();
        else
            b.text("    lognormal/normal  :   ").zone().text("normal").end();
    } else {
        b.text("    lognormal/normal  :").zone().text("not applicable").end();
    }
    b.text("    Max Residue Limit :").zone().number(s.dataset.mrl).end();
    b.text("    Limit of Quant.   :").zone().number(s.dataset.loq).end();
    b.text("    CoVariance Method :").zone().number(s.dataset.cv_method).end();
    b.text("    No. Animals/Tank  :").zone().number(s.settings.animals_per_tank).end();
    // Only SCPM and SCLR fit censored values; every method takes the tolerance factor.
    b.text("    censored fits     :").zone();
    if (method == Method::scpm || method == Method::sclr)
        b.text(std::string(fits_text(s.settings.fits)));
    else
        b.text("not applicable");
    b.end();
    b.text("    tolerance factor  :").zone().text(std::string(factor_text(s.settings.factor))).end();
}

// The rows of the SCLR tolerance table around the withdrawal time, d = first..last. A row whose
// table line was not computed (the last run left no table) is left out.
void tolerance_rows(DocumentBuilder& b, const Session& s, int first, int last) {
    const SclrRecord& sclr = s.sclr;
    for (int d = first; d <= last; ++d) {
        // The table holds ten rows per unit of d, with the withdrawal time at row 21. So d = -2,
        // -1, 0, 1, 2 read rows 1, 11, 21, 31 and 41. A first below -2 would give a negative row,
        // which the check below does not catch.
        const int r = 21 + 10 * d;
        // With a table of 35 rows, d = 2 asks for row 41 and is skipped; with 0 rows nothing is
        // printed under the heading.
        if (r > sclr.sclr_table_rows) continue;
        b.text("    ").text(format_1(s.settings.wt_result + d));
        b.zone().text(sci(sclr.sclr_table_cfit(r)));
        b.zone().text(sci(sclr.sclr_table_margin(r)));
        b.zone().text(sci(sclr.sclr_table_total(r))).end();
    }
}

// Writes one animal's fit; a counts from 1. The values are set apart by fixed blanks instead of
// zones, unlike the tolerance rows.
void regression_line(DocumentBuilder& b, const SclrRecord& sclr, int a) {
    b.text("    animal ").number(a).text(three_blanks).text("ICPT: ").text(sci(sclr.sclr_c0(a)));
    b.text(three_blanks).text("SLOPE: ").text(sci(sclr.sclr_slope(a)));
    b.text(three_blanks).text("lnS :").text(sci(sclr.sclr_ln_s(a))).end();
}

// Used by both the preview's second page and the printed form. Times count from 1, and with no
// times just the heading and the blank line appear.
void scpm_lines(DocumentBuilder& b, const ScpmRecord& scpm) {
    b.text("    SCPM REGRESSION RESULTS").end_heading();
    b.empty_line();
    for (int k = 1; k <= scpm.n_scpm_times; ++k) {
        b.text("    time ").number(k).text(three_blanks).text("ln(mean): ").text(sci(scpm.scpm_ln_mean(k)));
        b.text(three_blanks).text("ln(SDY): ").text(sci(scpm.scpm_sd_ln(k))).end();
    }
}

// Holds the experiment data, the settings, the withdrawal time and, for SCLR, the tolerance table.
// The regression results are left to the second page.
void preview_page1(DocumentBuilder& b, const Session& s) {
    const Dataset& ds = s.dataset;
    b.empty_line();
    b.text("    Experiment number:").zone().text(ds.exp_no).zone().text("Number of animals:").zone().number(ds.ntot).end();
    b.text("    Experiment date  :").zone().text(ds.exp_date).zone().text("Species          :").zone().text(ds.species).end();
    b.text("    Replicate        :").zone().number(ds.repl).end();
    b.text(rule_line('_', 70)).end();
    b.empty_line();
    settings_lines(b, s);
    b.text("    Withdrawaltime    :").zone().text(s.shell.wt_text).end();
    b.text(rule_line('_', 70)).end();
    b.empty_line();
    if (is_sclr(s)) {
        b.empty_line();
        b.text("    CALCULATED TOLERANCE CONCENTRATIONS").end_heading();
        b.empty_line();
        b.text("     Time").zone().text("C-fit").zone().text("Tolerance").zone().text("C-total").end_heading();
        const double v = shown_withdrawal_time(s);
        // The headings stand even when no rows follow. Rows need a withdrawal time above 0 and
        // below tmax; the preview can be opened with a time of 0, so that case is tested here. Up
        // to five rows appear, from two before the withdrawal time to two after.
        if (v > 0 && v < s.settings.tmax) tolerance_rows(b, s, -2, 2);
    }
}

// Adds nothing for a method other than SCLR and SCPM; preview_report then has to supply the second
// page itself.
void preview_page2(DocumentBuilder& b, const Session& s) {
    if (is_sclr(s)) {
        b.text("    LINEAR REGRESSION RESULTS").end_heading();
        b.empty_line();
        // Animals excluded from SCLR carry a slope of 0 and are left out of the preview.
        for (int a = 1; a <= s.dataset.ntot; ++a)
            if (s.sclr.sclr_slope(a) != 0) regression_line(b, s.sclr, a);
    } else if (is_scpm(s)) {
        scpm_lines(b, s.scpm);
    }
}

// Puts everything into one run of lines, with the regression results ahead of the tolerance table,
// whereas the preview shows the tolerances on its first page.
void printed(DocumentBuilder& b, const Session& s) {
    const Dataset& ds = s.dataset;
    const std::string rule = rule_line('_', 70);
    b.text(rule).end();
    b.empty_line();
    b.text("    Experiment number: ").zone().text(ds.exp_no).zone().text("Number of animals:").zone().number(ds.ntot).end();
    b.text("    Experiment date  : ").zone().text(ds.exp_date).zone().text("Species          :").zone().text(ds.species).end();
    b.text("    Replicate        : ").zone().number(ds.repl).end();
    b.text(rule).end();
    b.empty_line();
    b.empty_line();
    settings_lines(b, s);
    b.empty_line();
    b.text(rule).end();
    b.empty_line();
    b.text("    Withdrawaltime    :").zone().text(s.shell.wt_text).end();
    b.text(rule).end();
    b.empty_line();
    if (is_sclr(s)) {
        b.text("    LINEAR REGRESSION RESULTS").end_heading();
        b.empty_line();
        // The printed list keeps the excluded animals, whose slope of 0 marks them.
        for (int a = 1; a <= ds.ntot; ++a) regression_line(b, s.sclr, a);
        b.empty_line();
        b.empty_line();
        b.text("    CALCULATED TOLERANCE CONCENTRATIONS").end_heading();
        b.empty_line();
        b.text("       Time").zone().text("Cfit").zone().text("tolerance").zone().text("Ctotal").end_heading();
        // Ends one step after the withdrawal time, so at most four rows, against five in the
        // preview. A time of 0 is not tested here because print_report has already turned it away.
        if (shown_withdrawal_time(s) < s.settings.tmax) tolerance_rows(b, s, -2, 1);
    } else if (is_scpm(s)) {
        scpm_lines(b, s.scpm);
    }
}

const std::string not_analysed = "(re-)analyse the data file with single method!!!";

}  // namespace

// Builds the form asked for without checking the session; the tests for a dataset and an analysed
// method are in preview_report and print_report.
PrintDocument build_analysis_report(const Session& s, ReportForm form) {
    DocumentBuilder b;
    switch (form) {
        case ReportForm::preview_page1: preview_page1(b, s); break;
        case ReportForm::preview_page2: preview_page2(b, s); break;
        case ReportForm::printed: printed(b, s); break;
    }
    return b.finish();
}

// Returns nothing when there is no dataset or no method text, the latter after a message to the
// user. Otherwise the document has exactly two pages.
std::optional<PrintDocument> preview_report(const Session& s, Ui& ui) {
    if (refuse_without_dataset(s, ui)) return std::nullopt;
    if (s.shell.method_text.empty()) {
        ui.message(not_analysed, program_message, MessageIcon::question);
        return std::nullopt;
    }
    PrintDocument doc = build_analysis_report(s, ReportForm::preview_page1);
    PrintDocument page2 = build_analysis_report(s, ReportForm::preview_page2);
    // Keeps the first page alone, so that the regression page is always the second: if the first
    // part had run onto two sheets, the overflow would be dropped here.
    doc.pages.resize(1);
    // A blank page stands in when the second part is empty, since front() needs a page to exist.
    doc.pages.push_back(page2.empty() ? PrintPage{} : std::move(page2.pages.front()));
    return doc;
}

std::optional<PrintDocument> print_report(const Session& s, Ui& ui) {
    if (refuse_without_dataset(s, ui)) return std::nullopt;
    // Stricter than the preview: a withdrawal time of 0 also counts as not analysed, while the
    // preview still opens and leaves out the tolerance rows.
    if (s.shell.method_text.empty() || shown_withdrawal_time(s) == 0) {
        ui.message(not_analysed, program_message, MessageIcon::question);
        return std::nullopt;
    }
    return build_analysis_report(s, ReportForm::printed);
}

}  // namespace clearance
