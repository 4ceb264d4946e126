/*
 * Lays out the stored Total Analysis as a document: dataset header, settings, a table of four
 * variants by four methods, and a closing row of animal counts. It computes no results itself; the
 * table in s.total must have been filled by an earlier run, while the settings are read from the
 * session as it stands at printing.
 */
#include "reports/total_analysis_report.h"

#include "methods/total_analysis.h"
#include "reports/report_common.h"
#include "text/number_format.h"

namespace clearance {

std::string total_printed_cell(double value, double scpm_last_unsafe_time) {
    if (value < 0) return format_3(value);
    return total_cell_text(value, scpm_last_unsafe_time);
}

std::optional<PrintDocument> print_total_analysis(const Session& s, Ui& ui) {
    // Comes before anything is read from the dataset; the refusal check is given the ui, and the
    // caller gets only nullopt.
    if (refuse_without_dataset(s, ui)) return std::nullopt;
    const Dataset& ds = s.dataset;
    const AnalysisSettings& st = s.settings;
    const std::string rule = rule_line('_', 73);
    const std::string dash_rule = rule_line('-', 73);

    DocumentBuilder b;
    b.text(rule).end();
    b.empty_line();
    b.text("    Experiment number:").zone().text(ds.exp_no).zone().text("Number of animals:").zone().number(ds.ntot).end();
    b.text("    Experiment date  :").zone().text(ds.exp_date).zone().text("Species          :").zone().text(ds.species).end();
    b.text("    Replicate        :").zone().number(ds.repl).end();
    b.text(rule).end();
    b.empty_line();
    b.empty_line();
    b.text("    calculation method: Total Analysis").end();
    b.text("    confidence level  :").zone().text(confidence_text(st.conf_option)).end();
    b.text("    Max Residue Limit :").zone().number(ds.mrl).end();
    b.text("    Limit of Quant.   :").zone().number(ds.loq).end();
    // The sign selects the line: a positive value is printed as its number, a negative one as
    // "internal", and zero prints no line at all.
    if (ds.cv_method > 0)
        b.text("    CoVariance Method :").zone().number(ds.cv_method).end();
    else if (ds.cv_method < 0)
        b.text("    CoVariance Method :").zone().text("internal").end();
    b.text("    No. Animals/Tank  :").zone().number(st.animals_per_tank).end();
    b.text("    censored fits     :").zone().text(std::string(fits_text(st.fits))).end();
    b.text("    tolerance factor  :").zone().text(std::string(factor_text(st.factor))).end();
    b.empty_line();
    b.text(rule).end();
    for (int i = 0; i < 3; ++i) b.empty_line();
    b.text("                    CALCULATED WITHDRAWAL TIMES FOR MILK").end();
    b.empty_line();
    b.empty_line();
    b.text(dash_rule).end();
    b.text("    method      ").zone().text("SCLR").zone().text("TSC").zone().text("SCPM").zone().text("TTSC").end();
    b.text(dash_rule).end();

    // Index 0 is a filler because the table's rows count from 1, so the loop must not start at 0.
    // The labels are padded to 16 characters, as are the first column's title and the label of the
    // last row, so that the zone after each starts the cells in the same column.
    static const char* const row_labels[5] = {nullptr, "    lognorm+mono", "    lognorm     ", "    normal      ",
                                              "    normal+mono "};
    // Taken from the SCPM record, not from the table, and handed to every cell of rows 1 to 4,
    // whatever its method.
    const double unsafe_time = s.scpm.scpm_last_unsafe_time;
    for (int row = 1; row <= 4; ++row) {
        b.text(row_labels[row]);
        for (int c = 1; c <= 4; ++c) b.zone().text(total_printed_cell(s.total.at(row, c), unsafe_time));
        b.end();
        b.empty_line();
    }
    // Row 5 holds counts rather than times, so it is printed as plain numbers and bypasses
    // total_printed_cell.
    b.text("    no anim used");
    for (int c = 1; c <= 4; ++c) b.zone().number(s.total.at(5, c));
    b.end();
    b.text(dash_rule).end();
    return b.finish();
}

}  // namespace clearance
