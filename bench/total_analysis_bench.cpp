// The Total Analysis (SCLR once, then TSC, SCPM and TTSC under the four pre-processing variants) on
// a dataset at full capacity (50 animals, 50 milkings, triplicates, every value distinct) and on a
// typical study (20 animals, 10 milkings, duplicates), answered by the non-interactive Ui. The full
// capacity comes twice: as first written, where one slow animal never gets down to the MRL so TTSC
// and TSC stop early, and depleting deeper, so every animal has a safe time and both run through.

#include <benchmark/benchmark.h>

#include <cmath>
#include <random>
#include <vector>

#include "methods/total_analysis.h"
#include "model/recording_ui.h"
#include "support/dataset_builder.h"
#include "shell/analysis_commands.h"

namespace clearance {
namespace {

// depletion: the mean log concentration the animals lose over the series.
std::unique_ptr<Session> study(int animals, int milkings, int replicates, double interval, double depletion = 7.5) {
    std::mt19937_64 engine(7);
    std::normal_distribution<double> noise(0, 1);
    testing::DatasetBuilder b;
    b.loq(1).mrl(4).cv_method(replicates == 1 ? 0.1 : -1);
    const double k_mean = depletion / (interval * milkings);
    for (int a = 0; a < animals; ++a) {
        const double ln_c0 = std::log(1000) + 0.3 * noise(engine);
        const double k = k_mean * std::exp(0.15 * noise(engine));
        std::vector<testing::SampleSpec> samples;
        for (int m = 1; m <= milkings; ++m) {
            const double t = interval * m;
            testing::SampleSpec sample{t, {}};
            for (int r = 0; r < replicates; ++r)
                sample.concs.push_back(std::exp(ln_c0 - k * t + 0.2 * noise(engine)));
            samples.push_back(sample);
        }
        b.animal(samples);
    }
    auto s = b.session();
    s->settings.tmax = interval * milkings * 1.5;
    return s;
}

void run_total(benchmark::State& state, Session& s) {
    RecordingUi ui;
    ui.set_keep_progress_history(false);
    for (auto _ : state) {
        s.shell.total_done = 0;
        s.sclr.sclr_fitted = -1;
        ui.clear();
        benchmark::DoNotOptimize(total_analysis_command(s, ui));
    }
    state.counters["ttsc_lognormal_mono"] = s.total.at(1, 4);
}

void BM_TotalAnalysisTypical(benchmark::State& state) {
    auto s = study(20, 10, 2, 12);
    run_total(state, *s);
}
BENCHMARK(BM_TotalAnalysisTypical)->Unit(benchmark::kMillisecond);

void BM_TotalAnalysisFullCapacity(benchmark::State& state) {
    auto s = study(50, 50, 3, 6);
    run_total(state, *s);
}
BENCHMARK(BM_TotalAnalysisFullCapacity)->Unit(benchmark::kMillisecond);

// The other choices at full capacity: the classic solver, and the exact tolerance factor.
void BM_TotalAnalysisFullCapacityClassic(benchmark::State& state) {
    auto s = study(50, 50, 3, 6);
    s->settings.fits = Fits::classic;
    run_total(state, *s);
}
BENCHMARK(BM_TotalAnalysisFullCapacityClassic)->Unit(benchmark::kMillisecond);

void BM_TotalAnalysisFullCapacityExactFactor(benchmark::State& state) {
    auto s = study(50, 50, 3, 6);
    s->settings.factor = Factor::exact;
    run_total(state, *s);
}
BENCHMARK(BM_TotalAnalysisFullCapacityExactFactor)->Unit(benchmark::kMillisecond);

void BM_TotalAnalysisFullCapacityAllSafe(benchmark::State& state) {
    auto s = study(50, 50, 3, 6, 8.5);
    run_total(state, *s);
    // Every variant of TSC and TTSC must have found a time: an animal without one would end them early.
    for (int row = 1; row <= 4; ++row)
        for (const int col : {2, 4})
            if (!(s->total.at(row, col) > 0 && s->total.at(row, col) < 9998))
                state.SkipWithError("an animal of the all-safe dataset has no safe time");
}
BENCHMARK(BM_TotalAnalysisFullCapacityAllSafe)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace clearance
