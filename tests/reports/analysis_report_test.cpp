/*
 * Fills a session by hand, has the analysis report built from it and compares the rendered lines
 * with literal text. Two routes lead to the report: print_report and preview_report go through a
 * scripted UI and may refuse with a message, while build_analysis_report makes one chosen form
 * directly. The helpers turn a document page into lines and search them by whole-line equality, so
 * blanks count. The tests start from the same prepared records and change only the fields their
 * rule depends on.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>

#include "reports/analysis_report.h"
#include "reports/text_sink.h"
#include "support/scripted_ui.h"
#include "support/shown_result.h"

namespace clearance {
namespace {

// Refusal shown when the session holds no result that the requested form can report. The texts are
// compared exactly, punctuation included.
const std::string reanalyse = "(re-)analyse the data file with single method!!!";
const std::string select_file = "select a data file!!!";

// Records as a run would leave them, filled by hand so each rule of the report can be seen alone.
std::unique_ptr<Session> analysed(const std::string& method, const std::string& wt_text, double wt_result) {
    auto s = std::make_unique<Session>();
    Dataset& ds = s->dataset;
    ds.exp_no = "ST-2024-07";
    ds.exp_date = "3 March 2024";
    ds.species = "dairy cow";
    ds.ntot = 4;
    ds.repl = 2;
    ds.mrl = 5;
    ds.loq = 0.5;
    ds.cv_method = -1;
    s->settings.tmax = 50;
    s->settings.animals_per_tank = 1;
    s->settings.wt_result = wt_result;
    s->shell.method_text = method; sync_result_from_texts(*s);
    s->shell.wt_text = wt_text; sync_result_from_texts(*s);
    // The record arrays are read from 1. Only the intercept differs per animal, so a printed row
    // can be traced to its animal: animal 2 shows ICPT 2.000E+02.
    for (int a = 1; a <= 4; ++a) {
        s->sclr.sclr_c0(a) = 100 * a;
        s->sclr.sclr_slope(a) = 0.05;
        s->sclr.sclr_ln_s(a) = -1.5;
    }
    // Each row holds its own number r in the first column, r/2 in the second and 1.5r in the
    // third. A printed row therefore tells which table row it came from: 2.100E+01, 1.050E+01,
    // 3.150E+01 is row 21.
    s->sclr.sclr_table_rows = 41;
    for (int r = 1; r <= 41; ++r) {
        s->sclr.sclr_table_cfit(r) = r;
        s->sclr.sclr_table_margin(r) = 0.5 * r;
        s->sclr.sclr_table_total(r) = 1.5 * r;
    }
    s->scpm.n_scpm_times = 2;
    s->scpm.scpm_ln_mean(1) = 4.5;
    s->scpm.scpm_sd_ln(1) = 0.25;
    // A negative mean, so that the sign is seen in the printed column as well.
    s->scpm.scpm_ln_mean(2) = -0.125;
    s->scpm.scpm_sd_ln(2) = 0.3;
    return s;
}

std::vector<std::string> lines_of(const PrintDocument& doc, std::size_t page = 0) {
    // A page the document does not have reads as no lines, so the caller's comparison fails
    // instead of the access going out of range.
    if (page >= doc.pages.size()) return {};
    return render_page_lines(doc.pages[page]);
}

std::vector<std::string> lines_of(const Session& s, ReportForm form) { return lines_of(build_analysis_report(s, form)); }

bool has_line(const std::vector<std::string>& lines, const std::string& line) {
    return std::find(lines.begin(), lines.end(), line) != lines.end();
}

// The lines after the first line equal to `heading`.
std::vector<std::string> lines_after(const std::vector<std::string>& lines, const std::string& heading) {
    // A missing heading is recorded as a failure here and then yields an empty list. Callers that
    // expect no lines after a heading rely on this, since the empty result alone could not tell a
    // bare heading from an absent one.
    auto it = std::find(lines.begin(), lines.end(), heading);
    EXPECT_NE(it, lines.end()) << "no line " << heading;
    return it == lines.end() ? std::vector<std::string>{} : std::vector<std::string>(it + 1, lines.end());
}

// Both entry points are checked for when they refuse and with which message. A refusal returns no
// document and shows exactly one message; a report that is made shows none.
TEST(AnalysisReport, RefusalsOfTheTwoForms) {
    struct Case {
        bool printed;
        int ntot;
        std::string method;
        std::string wt_text;
        std::string message;  // empty: the report is made
    };
    // The first two cases carry a usable method and withdrawal time, so the single animal alone
    // causes the refusal, and it asks for a data file rather than a new analysis.
    const Case cases[] = {
        {false, 1, "TTSC", "24.84", select_file},
        {true, 1, "TTSC", "24.84", select_file},
        {false, 4, "", "24.84", reanalyse},
        {true, 4, "", "24.84", reanalyse},
        // The preview needs only a method name; printing also needs a withdrawal time.
        {false, 4, "TTSC", "n.a.", ""},
        {true, 4, "TTSC", "n.a.", reanalyse},
        {true, 4, "SCPM", ">36", reanalyse},
        {true, 4, "SCLR", "WT infinit", reanalyse},
        {true, 4, "TSC", "24.84", ""},
        // After a read the method box holds blanks, which are not the empty text.
        {false, 4, "          ", "      ", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.printed ? "print " : "preview ") + c.method + " / " + c.wt_text);
        auto s = analysed(c.method, c.wt_text, 24.84);
        // Set after the session is prepared, because the helper fills in four animals.
        s->dataset.ntot = c.ntot;
        testing::ScriptedUi ui;
        auto doc = c.printed ? print_report(*s, ui) : preview_report(*s, ui);
        if (c.message.empty()) {
            EXPECT_TRUE(doc.has_value());
            EXPECT_TRUE(ui.messages().empty());
        } else {
            EXPECT_FALSE(doc.has_value());
            // Fatal on purpose: the checks below index the first message.
            ASSERT_EQ(ui.messages().size(), 1u);
            EXPECT_EQ(ui.messages()[0].text, c.message);
            EXPECT_EQ(ui.messages()[0].title, "program-message");
            EXPECT_EQ(ui.messages()[0].icon, MessageIcon::question);
        }
    }
}

// The table is printed around the withdrawal time in steps of one hour, which are ten table rows
// apart. With 12.3 h the middle line is row 21, and the preview shows rows 1, 11, 21, 31 and 41
// for 10.3 to 14.3 h.
TEST(AnalysisReport, SclrToleranceRowsAroundTheWithdrawalTime) {
    auto s = analysed("SCLR", "12.3", 12.3);
    const std::vector<std::string> preview_rows = {
        "    10.3      1.000E+00     5.000E-01     1.500E+00",
        "    11.3      1.100E+01     5.500E+00     1.650E+01",
        "    12.3      2.100E+01     1.050E+01     3.150E+01",
        "    13.3      3.100E+01     1.550E+01     4.650E+01",
        "    14.3      4.100E+01     2.050E+01     6.150E+01",
    };
    // Comparing everything after the column heads also proves that no further line follows the
    // table on this page.
    EXPECT_EQ(lines_after(lines_of(*s, ReportForm::preview_page1), "     Time     C-fit         Tolerance     C-total"),
              preview_rows);
    // The printed form stops one row earlier, at 13.3 h, and its column heads are spaced and
    // worded differently from those of the preview.
    std::vector<std::string> printed_rows(preview_rows.begin(), preview_rows.begin() + 4);
    EXPECT_EQ(lines_after(lines_of(*s, ReportForm::printed), "       Time   Cfit          tolerance     Ctotal"),
              printed_rows);
}

TEST(AnalysisReport, SclrTableHeadingWithoutRows) {
    struct Case {
        std::string wt_text;
        double wt_result;
        int table_rows;
    };
    // No withdrawal time, one beyond Tmax, one at or above Tmax, and a stage that left no table.
    for (const Case& c : {Case{"WT infinit", 12.3, 41}, Case{" > TMAX", 49.5, 41}, Case{"55", 55, 41},
                          Case{"50", 50, 41}, Case{"12.3", 12.3, 0}}) {
        SCOPED_TRACE(c.wt_text);
        auto s = analysed("SCLR", c.wt_text, c.wt_result);
        s->sclr.sclr_table_rows = c.table_rows;
        auto page1 = lines_of(*s, ReportForm::preview_page1);
        EXPECT_TRUE(has_line(page1, "    CALCULATED TOLERANCE CONCENTRATIONS"));
        // The heading and the column heads stay even when there is nothing to list below them.
        EXPECT_TRUE(lines_after(page1, "     Time     C-fit         Tolerance     C-total").empty());
    }
}

TEST(AnalysisReport, ExcludedAnimalsOnlyInThePrintedList) {
    auto s = analysed("SCLR", "12.3", 12.3);
    // A slope of zero is what marks an animal as excluded from the regression.
    s->sclr.sclr_slope(2) = 0;
    const std::string animal1 = "    animal  1    ICPT: 1.000E+02   SLOPE: 5.000E-02   lnS :-1.500E+00";
    const std::string animal2 = "    animal  2    ICPT: 2.000E+02   SLOPE: 0.000E+00   lnS :-1.500E+00";

    auto page2 = lines_of(*s, ReportForm::preview_page2);
    ASSERT_GE(page2.size(), 2u);
    EXPECT_EQ(page2[0], "    LINEAR REGRESSION RESULTS");
    EXPECT_EQ(page2[1], "");
    // Two heading lines and the three animals left of four.
    EXPECT_EQ(page2.size(), 2u + 3u);
    EXPECT_EQ(page2[2], animal1);
    EXPECT_FALSE(has_line(page2, animal2));

    auto printed = lines_after(lines_of(*s, ReportForm::printed), "    LINEAR REGRESSION RESULTS");
    ASSERT_GE(printed.size(), 7u);
    EXPECT_EQ(printed[1], animal1);
    // The excluded animal keeps its place in the printed list with a slope of 0.000E+00, so the
    // four animals take indices 1 to 4 and the empty lines start at 5.
    EXPECT_EQ(printed[2], animal2);
    EXPECT_EQ(printed[5], "");
    EXPECT_EQ(printed[6], "");
    EXPECT_EQ(printed[7], "    CALCULATED TOLERANCE CONCENTRATIONS");
}

// What follows the first page depends on the method: SCPM lists its sampling times there, whereas
// TTSC and TSC have nothing to add.
TEST(AnalysisReport, SecondPageByMethod) {
    auto scpm = analysed("SCPM", "48", 48);
    EXPECT_EQ(lines_of(*scpm, ReportForm::preview_page2),
              (std::vector<std::string>{"    SCPM REGRESSION RESULTS", "",
                                        "    time  1    ln(mean): 4.500E+00   ln(SDY): 2.500E-01",
                                        "    time  2    ln(mean): -1.250E-01   ln(SDY): 3.000E-01"}));
    // The printed SCPM report ends with the same rows.
    auto printed = lines_of(*scpm, ReportForm::printed);
    EXPECT_EQ(printed.back(), "    time  2    ln(mean): -1.250E-01   ln(SDY): 3.000E-01");

    for (const char* method : {"TTSC", "TSC"}) {
        auto s = analysed(method, "24.84", 24.84);
        // Built on its own, the second page of these methods is an empty document. The preview
        // still has to hold two pages, so its second page exists but has no lines.
        EXPECT_TRUE(build_analysis_report(*s, ReportForm::preview_page2).empty());
        testing::ScriptedUi ui;
        auto preview = preview_report(*s, ui);
        ASSERT_TRUE(preview.has_value());
        ASSERT_EQ(preview->pages.size(), 2u);
        EXPECT_TRUE(preview->pages[1].lines.empty());
        // The form feed stands between the two pages. As the second page renders to nothing, it is
        // the last character of the text.
        EXPECT_EQ(render_text(*preview).back(), '\f');
        // The printed TTSC and TSC reports end after the withdrawal time.
        auto lines = lines_of(*s, ReportForm::printed);
        // Third line from the end, so exactly two lines follow the withdrawal time.
        EXPECT_EQ(lines[lines.size() - 3], "    Withdrawaltime    :     24.84");
    }
}

TEST(AnalysisReport, MonotonicAndModelLinesFollowTheCheckBoxes) {
    struct Case {
        std::string method;
        bool monotonic;
        bool lognormal;
        std::string monotonic_line;
        std::string model_line;
    };
    // TTSC and TSC follow both check boxes. SCPM follows the monotonic box only, and SCLR neither,
    // which is why its case has both boxes checked and still expects "not applicable" twice.
    const Case cases[] = {
        {"TTSC", true, true, "    monotonic         :     yes", "    lognormal/normal  :     lognormal"},
        {"TSC", false, false, "    monotonic         :     no", "    lognormal/normal  :     normal"},
        {"SCPM", false, false, "    monotonic         :     no", "    lognormal/normal  :     not applicable"},
        {"SCLR", true, true, "    monotonic         :     not applicable", "    lognormal/normal  :     not applicable"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.method);
        auto s = analysed(c.method, "24.84", 24.84);
        s->controls.monotonic_checked = c.monotonic;
        s->controls.lognormal_checked = c.lognormal;
        for (ReportForm form : {ReportForm::preview_page1, ReportForm::printed}) {
            auto lines = lines_of(*s, form);
            EXPECT_TRUE(has_line(lines, c.monotonic_line));
            EXPECT_TRUE(has_line(lines, c.model_line));
        }
    }
}

// The two choices that decide how a result was computed are stated under the settings; TTSC and TSC
// fit nothing censored.
TEST(AnalysisReport, StatesTheCensoredFitsAndTheToleranceFactor) {
    struct Case {
        const char* method;
        Fits fits;
        Factor factor;
        const char* fits_line;
        const char* factor_line;
    };
    // The tolerance factor is stated for all four methods, the censored fits only for SCPM and
    // SCLR. TTSC and TSC are given different fits settings to show that neither value gets through
    // to their line.
    const Case cases[] = {
        {"TTSC", Fits::ml, Factor::exact, "    censored fits     :     not applicable", "    tolerance factor  :     exact"},
        {"TSC", Fits::classic, Factor::specified, "    censored fits     :     not applicable",
         "    tolerance factor  :     specified"},
        {"SCPM", Fits::classic, Factor::exact, "    censored fits     :     classic", "    tolerance factor  :     exact"},
        {"SCLR", Fits::ml, Factor::specified, "    censored fits     :     ml", "    tolerance factor  :     specified"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.method);
        auto s = analysed(c.method, "24.84", 24.84);
        s->settings.fits = c.fits;
        s->settings.factor = c.factor;
        for (ReportForm form : {ReportForm::preview_page1, ReportForm::printed}) {
            auto lines = lines_of(*s, form);
            EXPECT_TRUE(has_line(lines, c.fits_line));
            EXPECT_TRUE(has_line(lines, c.factor_line));
        }
    }
}

// Numbers in the settings lines are printed without a leading zero and with one trailing blank, so
// 0.5 becomes ".5 ". Confidence option 2 stands for 99%.
TEST(AnalysisReport, SettingsLinesAndHeaderLabels) {
    auto s = analysed("TSC", "24.84", 24.84);
    s->settings.conf_option = 2;
    s->settings.animals_per_tank = 2.5;
    for (ReportForm form : {ReportForm::preview_page1, ReportForm::printed}) {
        auto lines = lines_of(*s, form);
        EXPECT_TRUE(has_line(lines, "    calculation method:     TSC"));
        EXPECT_TRUE(has_line(lines, "    confidence level  :     99%"));
        EXPECT_TRUE(has_line(lines, "    Max Residue Limit :      5 "));
        EXPECT_TRUE(has_line(lines, "    Limit of Quant.   :      .5 "));
        // -1 is printed as the number, not as "internal".
        EXPECT_TRUE(has_line(lines, "    CoVariance Method :     -1 "));
        EXPECT_TRUE(has_line(lines, "    No. Animals/Tank  :      2.5 "));
        // The same rendered line is expected from both forms although their labels differ by a
        // blank, so that difference can only be seen in the document's items, which are read
        // further down.
        EXPECT_TRUE(has_line(lines, "    Experiment number:      ST-2024-07    Number of animals:           4 "));
    }
    // The printed header labels carry one trailing blank, those of the preview none.
    auto first_text = [](const PrintDocument& doc, std::size_t line) {
        // Takes the first item of a line as text. An item of another kind makes std::get throw,
        // which fails the test.
        return std::get<PrintText>(doc.pages[0].lines[line].items[0]).text;
    };
    PrintDocument preview = build_analysis_report(*s, ReportForm::preview_page1);
    PrintDocument printed = build_analysis_report(*s, ReportForm::printed);
    EXPECT_EQ(first_text(preview, 1), "    Experiment number:");
    EXPECT_EQ(first_text(preview, 2), "    Experiment date  :");
    EXPECT_EQ(first_text(preview, 3), "    Replicate        :");
    // The printed header starts one line lower than that of the preview, hence indices 2 to 4 here
    // against 1 to 3 above.
    EXPECT_EQ(first_text(printed, 2), "    Experiment number: ");
    EXPECT_EQ(first_text(printed, 3), "    Experiment date  : ");
    EXPECT_EQ(first_text(printed, 4), "    Replicate        : ");
    // The normal model's label keeps its three trailing blanks in both forms.
    s->controls.lognormal_checked = false;
    for (ReportForm form : {ReportForm::preview_page1, ReportForm::printed}) {
        bool found = false;
        const PrintDocument doc = build_analysis_report(*s, form);
        // Searched by the label itself, since the line's position need not be the same in the two
        // forms. The kind of the item is checked first because std::get throws on a mismatch.
        for (const PrintLine& line : doc.pages[0].lines)
            found = found || (!line.items.empty() && std::holds_alternative<PrintText>(line.items[0]) &&
                              std::get<PrintText>(line.items[0]).text == "    lognormal/normal  :   ");
        EXPECT_TRUE(found);
    }
}

}  // namespace
}  // namespace clearance
