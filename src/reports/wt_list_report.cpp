/*
 * Prints the TTSC list held in the session, split over pages that each repeat the dataset header
 * and column titles. It only reads s.ttsc, so the list is that of an earlier run; a refused TTSC
 * or TSC run sets its entry count to 0, which leads to no pages here.
 */
#include "reports/wt_list_report.h"

#include <string>

#include "reports/report_common.h"
#include "text/number_format.h"

namespace clearance {

std::optional<PrintDocument> print_wt_list(const Session& s, Ui& ui) {
    if (refuse_without_dataset(s, ui)) return std::nullopt;
    const Dataset& ds = s.dataset;
    const TtscRecord& list = s.ttsc;
    const int n = list.n_test_conc;
    // Integer division rounded up: 50 entries give 99 / 50 = 1 page, 51 give 2, and 0 give none.
    const int pages = (n + wt_list_entries_per_page - 1) / wt_list_entries_per_page;
    const std::string rule = rule_line('_', 70);

    DocumentBuilder b;
    for (int p = 1; p <= pages; ++p) {
        b.text(rule).end();
        b.empty_line();
        b.text("    Experiment number: ").text(ds.exp_no).zone().text("Number of animals: ").number(ds.ntot).end();
        b.text("    Experiment date  : ").text(ds.exp_date).zone().text("Species          :").text(ds.species).end();
        b.text("    Replicate        : ").number(ds.repl).end();
        b.text(rule).end();
        b.empty_line();
        // The page count is the list's own; a PDF heads each sheet with it already.
        b.text("                       WT List of TTSC-analysis")
            .page_count()
            .text("          page  " + std::to_string(p) + " of " + std::to_string(pages))
            .end();
        b.text(rule).end();
        b.empty_line();
        b.tab(16).text("MRL").text("           WT").text("             ZEV ").end_heading();
        b.empty_line();
        // Entries count from 1, so page 2 starts at 51. The test against n ends the last page
        // early: with 60 entries it stops after 60.
        const int first = wt_list_entries_per_page * (p - 1) + 1;
        for (int k = first; k < first + wt_list_entries_per_page && k <= n; ++k) {
            b.tab(15).text(format_4(list.test_conc(k))).zone().text(format_3(list.wt_raw(k)));
            b.zone().text(format_3(list.wt_mono(k))).end();
        }
        b.text(rule).end();
        // Breaking only between pages avoids an empty last one and leaves the tolerance factor
        // line on the same page as the final entries.
        if (p < pages) b.new_page();
    }
    // The list's limits take the tolerance factor of the settings; said once, under the list.
    if (pages > 0) b.text("    tolerance factor : ").text(std::string(factor_text(s.settings.factor))).end();
    return b.finish();
}

}  // namespace clearance
