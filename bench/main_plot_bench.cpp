// One redraw of the main results plot on a recording canvas, as the main window does after every
// method run and settings change. With an SCLR result the tolerance curve evaluates the tank
// tolerance about 101 times, each with a noncentral t quantile, which is what a redraw costs.
#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

#include "methods/sclr_fit.h"
#include "methods/ttsc.h"
#include "model/recording_ui.h"
#include "support/dataset_builder.h"
#include "views/main_plot.h"
#include "views/recording_canvas.h"
#include "shell/analysis_commands.h"

namespace {

using clearance::testing::DatasetBuilder;

// Twenty animals, ten milkings, single replicates: a typical study.
std::unique_ptr<clearance::Session> typical_study() {
    DatasetBuilder b;
    b.loq(1).mrl(10).cv_method(0.1).times({12, 24, 36, 48, 60, 72, 84, 96, 108, 120});
    for (int a = 0; a < 20; ++a) {
        std::vector<double> c;
        const double c0 = 800 + 37 * a, k = 0.045 + 0.0011 * a;
        for (int s = 1; s <= 10; ++s) c.push_back(c0 * std::exp(-k * 12 * s) * (1 + 0.08 * std::sin(a + 2.0 * s)));
        b.concs(c);
    }
    auto s = b.session();
    s->settings.tmax = 140;
    s->settings.scale_cmax = 5;
    return s;
}

void redraw(benchmark::State& state, clearance::Session& s) {
    clearance::RecordingUi ui;
    ui.set_keep_progress_history(false);
    clearance::RecordingCanvas canvas;
    for (auto _ : state) {
        canvas.clear();
        clearance::draw_main_plot(s, canvas, ui);
        benchmark::DoNotOptimize(canvas.ops().data());
    }
    state.counters["ops"] = static_cast<double>(canvas.ops().size());
}

void BM_RedrawWithSclrResult(benchmark::State& state) {
    auto s = typical_study();
    clearance::RecordingUi ui;
    clearance::sclr_command(*s, ui);
    if (s->sclr.sclr_ok != 1) {
        state.SkipWithError("the study gave no SCLR result");
        return;
    }
    redraw(state, *s);
}
BENCHMARK(BM_RedrawWithSclrResult)->Unit(benchmark::kMillisecond);

void BM_RedrawWithTtscResult(benchmark::State& state) {
    auto s = typical_study();
    clearance::RecordingUi ui;
    clearance::ttsc_command(*s, ui);
    redraw(state, *s);
}
BENCHMARK(BM_RedrawWithTtscResult)->Unit(benchmark::kMicrosecond);

}  // namespace
