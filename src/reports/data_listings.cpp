/*
 * Lays out the samples of the open dataset as page documents: raw replicates in one listing, means
 * beside pre-processed values in the other. Both entry points first refuse a dataset that is too
 * small, then walk animals and samples by 1-based index and feed a local DocumentBuilder, whose
 * finish call yields the result. The session is read and not changed.
 */
#include "reports/data_listings.h"

#include <memory>

#include "preprocess/preprocess_samples.h"
#include "reports/report_common.h"
#include "text/number_format.h"

namespace clearance {
namespace {

// Lines 1 to 6 of both listings: the dataset's header between two rules.
void listing_header(DocumentBuilder& b, const Dataset& ds) {
    b.text(rule_line('_', 70)).end();
    b.empty_line();
    b.text("    Experiment number:").text(ds.exp_no).zone().text("Number of animals: ").number(ds.ntot).end();
    b.text("    Experiment date  :").text(ds.exp_date).zone().text("Species          : ").text(ds.species).end();
    b.text("    Replicate        :").number(ds.repl).end();
    b.text(rule_line('_', 70)).end();
}

// Ended as a heading, so a continuation sheet still names the animal its rows belong to.
void animal_line(DocumentBuilder& b, int a, int ntot) {
    b.tab(4).text("animal: ").number(a).text(" of ").number(ntot).end_heading();
}

}  // namespace

std::optional<PrintDocument> print_data_file(const Session& s, Ui& ui) {
    if (refuse_without_dataset(s, ui)) return std::nullopt;
    const Dataset& ds = s.dataset;
    DocumentBuilder b;
    for (int a = 1; a <= ds.ntot; ++a) {
        listing_header(b, ds);
        animal_line(b, a, ds.ntot);
        b.tab(16).text("time").text("  concentration").end_heading();
        for (int smp = 1; smp <= ds.n_samples(a); ++smp) {
            // The time of replicate 1 stands for the whole sample.
            b.tab(15).number(ds.sample_time(a, smp, 1)).text("   ");
            // The line ends after the last stored replicate, so a sample with fewer replicates
            // leaves its later columns blank without trailing zone padding.
            for (int r = 1; r <= ds.n_repl(a, smp); ++r) {
                if (r > 1) b.zone();
                b.number(ds.sample_conc(a, smp, r));
            }
            b.end();
        }
        b.text(rule_line('_', 70)).end();
        if (a < ds.ntot) b.new_page();
    }
    return b.finish();
}

std::optional<PrintDocument> print_preprocessed_data(const Session& s, Ui& ui) {
    if (refuse_without_dataset(s, ui)) return std::nullopt;
    const Dataset& ds = s.dataset;
    // A local series takes the result, so the session stays untouched, and the pointer frees it on
    // return. It must be filled before the page loop reads it.
    auto series = std::make_unique<PreprocessedSeries>();
    preprocess_samples(ds, *series, /*monotonic=*/true);

    DocumentBuilder b;
    for (int a = 1; a <= ds.ntot; ++a) {
        listing_header(b, ds);
        b.tab(30).text("PREPROCESSED DATA").end();
        b.empty_line();
        animal_line(b, a, ds.ntot);
        b.tab(16).text("time").zone().text(" censored").zone().text("censored + monotonic").end_heading();
        for (int smp = 1; smp <= ds.n_samples(a); ++smp) {
            b.tab(15).number(ds.sample_time(a, smp, 1));
            b.zone().text(format_scientific(ds.conc_mean(a, smp), 3));
            // The index order differs between the two calls: conc_mean takes the animal first,
            // pre_conc the sample first. Swapping a pair would read another animal's value.
            b.zone().text(format_scientific(series->pre_conc(smp, a), 3)).end();
        }
        b.text(rule_line('_', 70)).end();
        if (a < ds.ntot) b.new_page();
    }
    return b.finish();
}

}  // namespace clearance
