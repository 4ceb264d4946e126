/*
 * Compares the printout of the total analysis line by line with the expected page.
 * after_total_analysis builds a finished session, printed_lines prints it and insists on one page
 * without messages, and the tests compare the header, the table or a single line. Since whole
 * lines are compared, spaces at the ends of lines count too. The tests start from the same session
 * and change only the fields they are about.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>

#include "reports/text_sink.h"
#include "reports/total_analysis_report.h"
#include "support/scripted_ui.h"

namespace clearance {
namespace {

// Settings not assigned here keep the defaults of a new Session, and the header test relies on
// them for the 95% level, the ml fits and the specified tolerance factor.
std::unique_ptr<Session> after_total_analysis() {
    auto s = std::make_unique<Session>();
    Dataset& ds = s->dataset;
    ds.exp_no = "ST-2024-07";
    ds.exp_date = "3 March 2024";
    ds.species = "dairy cow";
    ds.ntot = 8;
    ds.repl = 2;
    ds.mrl = 20;
    ds.loq = 0.5;
    ds.cv_method = -1;
    s->settings.animals_per_tank = 1;
    s->shell.total_done = 1;
    s->scpm.scpm_last_unsafe_time = 36;
    // Row 0 and column 0 are padding, because total.at counts from 1. The cells mix codes with
    // times: 9999 prints as >TMAX, 9998 as "WT infinit", 9991 as > followed by the last unsafe
    // time set above, and 0 as asterisks. Row 5 holds numbers of animals, not times.
    const double table[6][5] = {{},
                                {0, 9999, 90.297, 9991, 12},
                                {0, 9998, 86.706, 96, 0.25},
                                {0, 87.2, 0, 9991, 2.0004},
                                {0, 87.2, -1.5, 108, 99.583},
                                {0, 7, 8, 8, 8}};
    for (int r = 1; r <= 5; ++r)
        for (int c = 1; c <= 4; ++c) s->total.at(r, c) = table[r][c];
    return s;
}

std::vector<std::string> printed_lines(const Session& s) {
    testing::ScriptedUi ui;
    auto doc = print_total_analysis(s, ui);
    EXPECT_TRUE(doc.has_value());
    EXPECT_TRUE(ui.messages().empty());
    // ASSERT macros need a function that returns void, so the helper returns by hand before it
    // would read an empty result. The caller then fails on the missing lines.
    if (!doc) return {};
    EXPECT_EQ(doc->pages.size(), 1u);
    return render_page_lines(doc->pages[0]);
}

bool has_line(const std::vector<std::string>& lines, const std::string& line) {
    return std::find(lines.begin(), lines.end(), line) != lines.end();
}

TEST(TotalAnalysisPrint, RefusesADatasetOfOneAnimal) {
    auto s = after_total_analysis();
    // One animal is already too few to count as a loaded dataset; the finished analysis in the
    // session does not help.
    s->dataset.ntot = 1;
    testing::ScriptedUi ui;
    EXPECT_FALSE(print_total_analysis(*s, ui).has_value());
    ASSERT_EQ(ui.messages().size(), 1u);
    EXPECT_EQ(ui.messages()[0].text, "select a data file!!!");
    EXPECT_EQ(ui.messages()[0].title, "program-message");
}

TEST(TotalAnalysisPrint, TableOfCellTextsInZones) {
    auto lines = printed_lines(*after_total_analysis());
    const std::string dash_rule = "    " + std::string(73, '-');
    // The page is cut at the title and compared to its end, so an extra line after the closing
    // rule fails as well.
    auto head = std::find(lines.begin(), lines.end(), "                    CALCULATED WITHDRAWAL TIMES FOR MILK");
    ASSERT_NE(head, lines.end());
    const std::vector<std::string> table(head, lines.end());
    // Times are shown with at most three decimals and keep their point: 12 prints as "12.", 0.25
    // as ".25" and 2.0004 as "2.". The animal counts in the last row go through the plain number
    // format instead, with a space on either side.
    const std::vector<std::string> expected = {
        "                    CALCULATED WITHDRAWAL TIMES FOR MILK",
        "",
        "",
        dash_rule,
        "    method                  SCLR          TSC           SCPM          TTSC",
        dash_rule,
        "    lognorm+mono            >TMAX         90.297        >36           12.",
        "",
        "    lognorm                 WT infinit    86.706        96.           .25",
        "",
        "    normal                  87.2          *******       >36           2.",
        "",
        // A negative value, which the overview leaves empty, is printed as its number.
        "    normal+mono             87.2          -1.5          108.          99.583",
        "",
        "    no anim used             7             8             8             8 ",
        dash_rule,
    };
    EXPECT_EQ(table, expected);
}

TEST(TotalAnalysisPrint, HeaderAndSettings) {
    auto lines = printed_lines(*after_total_analysis());
    const std::string rule = "    " + std::string(73, '_');
    // Without this check a short page would send the iterators below past the end.
    ASSERT_GE(lines.size(), 19u);
    const std::vector<std::string> top(lines.begin(), lines.begin() + 19);
    const std::vector<std::string> expected = {
        rule,
        "",
        "    Experiment number:      ST-2024-07    Number of animals:           8 ",
        "    Experiment date  :      3 March 2024  Species          :          dairy cow",
        "    Replicate        :       2 ",
        rule,
        "",
        "",
        "    calculation method: Total Analysis",
        "    confidence level  :     95%",
        "    Max Residue Limit :      20 ",
        "    Limit of Quant.   :      .5 ",
        "    CoVariance Method :     internal",
        "    No. Animals/Tank  :      1 ",
        "    censored fits     :     ml",
        "    tolerance factor  :     specified",
        "",
        rule,
        "",
    };
    EXPECT_EQ(top, expected);
}

TEST(TotalAnalysisPrint, CoVarianceLineByItsValue) {
    struct Case {
        double cv_method;
        std::string line;  // empty: no CoVariance line
    };
    // -1 is worded as internal, a positive value is printed as a number, and 0 leaves the line out
    // altogether.
    for (const Case& c : {Case{-1, "    CoVariance Method :     internal"}, Case{0.12, "    CoVariance Method :      .12 "},
                          Case{0, ""}}) {
        SCOPED_TRACE(c.cv_method);
        auto s = after_total_analysis();
        s->dataset.cv_method = c.cv_method;
        // The second option is the 99% level, checked in every case along with the covariance
        // line.
        s->settings.conf_option = 2;
        auto lines = printed_lines(*s);
        EXPECT_TRUE(has_line(lines, "    confidence level  :     99%"));
        // Searches by the start of the line, so a line with an unexpected value is found too and
        // the case of 0 cannot pass by accident.
        const bool any = std::any_of(lines.begin(), lines.end(),
                                     [](const std::string& l) { return l.rfind("    CoVariance Method :", 0) == 0; });
        if (c.line.empty())
            EXPECT_FALSE(any);
        else
            EXPECT_TRUE(has_line(lines, c.line));
    }
}

}  // namespace
}  // namespace clearance
