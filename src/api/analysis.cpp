/*
 * Runs one method, or the Total Analysis when the method is none, and returns the methods' full
 * results with their records. The options are settled first, then the run talks to a RecordingUi
 * in place of a window, and its messages and status texts are copied out at the end. A second
 * function loads the dataset that such a run needs.
 */
#include "api/analysis.h"

#include <filesystem>

#include "dataset/zev_file.h"
#include "model/recording_ui.h"

namespace clearance {

std::unique_ptr<AnalysisResult> analyze(const Dataset& ds, const AnalysisOptions& asked) {
    AnalysisOptions o = asked;
    // Written as a negation so that NaN, like 0 and negative values, also takes the default.
    if (!(o.options.tmax > 0)) o.options.tmax = default_tmax(ds.max_time);
    o.options.fits = o.fits;
    o.options.factor = o.factor;
    auto r = std::make_unique<AnalysisResult>();
    r->method = o.method;
    RecordingUi ui;
    switch (o.method) {
    case Method::ttsc:
        r->ttsc = run_ttsc(ds, o.options, ui);
        r->outcome = r->ttsc.outcome;
        break;
    case Method::tsc:
        r->tsc = run_tsc(ds, o.options, ui);
        r->outcome = r->tsc.outcome;
        break;
    case Method::scpm:
        r->scpm = run_scpm(ds, o.options, ui);
        r->outcome = r->scpm.outcome;
        break;
    case Method::sclr:
        r->sclr = run_sclr(ds, o.options, SclrRecord{}, ui);
        r->outcome = r->sclr.outcome;
        break;
    case Method::none: {
        const TotalAnalysisResult total =
            run_total_analysis(ds, o.options, SclrRecord{}, ui, [&](const TotalAnalysisRun& run) {
                // Each variant's run overwrites the one before, so the last one supplied stays.
                if (run.sclr) r->sclr = *run.sclr;
                if (run.scpm) r->scpm = *run.scpm;
                if (run.ttsc) (run.method == Method::tsc ? r->tsc : r->ttsc) = *run.ttsc;
            });
        r->outcome = total.outcome;
        r->total = total.table;
        break;
    }
    }
    for (const auto& m : ui.messages()) r->messages.push_back({m.text, m.title});
    r->status = ui.status_texts();
    return r;
}

DatasetFile read_dataset_file(const std::string& path) {
    DatasetFile f;
    auto ds = std::make_unique<Dataset>();
    const ReadResult read = read_dataset(path, std::filesystem::path(path).filename().string(), *ds);
    // The dataset is handed over only after a good read; otherwise it is destroyed here and the
    // caller gets the reason.
    if (read.ok)
        f.dataset = std::move(ds);
    else
        f.reason = read.reason;
    return f;
}

}  // namespace clearance
