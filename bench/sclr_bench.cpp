// SCLR on a dataset at full capacity (50 animals, 50 milkings, triplicates) and on a typical study
// (12 animals, 10 milkings, duplicates): the per-animal fits with the tolerance stage, the stage
// alone on kept fits, and one tolerance evaluation as the plots make about a hundred of them.

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdint>
#include <random>
#include <vector>

#include "methods/sclr_fit.h"
#include "methods/sclr_tolerance.h"
#include "model/recording_ui.h"
#include "support/dataset_builder.h"
#include "shell/analysis_commands.h"

namespace clearance {
namespace {

// Builds a reproducible synthetic study: the fixed seed gives the same draws on each call, so runs
// are timed on the same data. Each animal gets its own log-linear decline, and each replicate
// scatters around that line.
std::unique_ptr<Session> study(int animals, int milkings, int replicates, double interval) {
    std::mt19937_64 engine(42);
    // The shift leaves 53 random bits, as many as a double holds, and the added half keeps the
    // smallest draw at 2^-54 instead of 0, so the logarithm in normal() stays finite.
    const auto uniform = [&] { return (static_cast<double>(engine() >> 11) + 0.5) * 0x1.0p-53; };
    const auto normal = [&] {
        // Box-Muller: two uniform draws make one standard normal value.
        return std::sqrt(-2 * std::log(uniform())) * std::cos(2 * 3.14159265358979323846 * uniform());
    };
    testing::DatasetBuilder b;
    b.loq(1).mrl(4).cv_method(replicates == 1 ? 0.1 : -1);
    // Dividing by the series length makes the mean fall in ln concentration 7.5 for any schedule:
    // k_mean is 0.025 for 50 milkings 6 apart and 0.0625 for 10 milkings 12 apart.
    const double k_mean = 7.5 / (interval * milkings);  // reaches the LOQ at about three quarters of the series
    for (int a = 0; a < animals; ++a) {
        const double ln_c0 = std::log(1000) + 0.3 * normal();
        const double k = k_mean * std::exp(0.15 * normal());
        std::vector<testing::SampleSpec> samples;
        for (int m = 1; m <= milkings; ++m) {
            const double t = interval * m;
            testing::SampleSpec sample{t, {}};
            // The noise is added on the log scale, so it acts as a factor and concentrations stay
            // positive.
            for (int r = 0; r < replicates; ++r) sample.concs.push_back(std::exp(ln_c0 - k * t + 0.2 * normal()));
            samples.push_back(sample);
        }
        b.animal(samples);
    }
    auto s = b.session();
    s->settings.tmax = interval * milkings * 1.5;
    return s;
}

std::unique_ptr<Session> full_capacity() { return study(50, 50, 3, 6); }
std::unique_ptr<Session> typical() { return study(12, 10, 2, 12); }

void run_with_fits(benchmark::State& state, Session& s) {
    RecordingUi ui;
    ui.set_keep_progress_history(false);
    for (auto _ : state) {
        // Discards the kept fits; without this, passes after the first would time the tolerance
        // stage alone.
        s.sclr.sclr_fitted = -1;
        ui.clear();
        sclr_command(s, ui);
        benchmark::DoNotOptimize(s.settings.wt_result);
    }
    state.counters["n_used"] = s.sclr.n_used;
    state.counters["wt"] = s.settings.wt_result;
}

void run_on_kept_fits(benchmark::State& state, Session& s) {
    RecordingUi ui;
    ui.set_keep_progress_history(false);
    // This untimed call makes the fits that the loop then reuses, since nothing there resets
    // sclr_fitted.
    sclr_command(s, ui);
    for (auto _ : state) {
        ui.clear();
        sclr_command(s, ui);
        benchmark::DoNotOptimize(s.settings.wt_result);
    }
    state.counters["wt"] = s.settings.wt_result;
}

void BM_SclrFullCapacityFitAndTolerance(benchmark::State& state) {
    auto s = full_capacity();
    run_with_fits(state, *s);
}
BENCHMARK(BM_SclrFullCapacityFitAndTolerance)->Unit(benchmark::kMillisecond);

void BM_SclrFullCapacityToleranceStage(benchmark::State& state) {
    auto s = full_capacity();
    run_on_kept_fits(state, *s);
}
BENCHMARK(BM_SclrFullCapacityToleranceStage)->Unit(benchmark::kMillisecond);

void BM_SclrTypicalStudyFitAndTolerance(benchmark::State& state) {
    auto s = typical();
    run_with_fits(state, *s);
}
BENCHMARK(BM_SclrTypicalStudyFitAndTolerance)->Unit(benchmark::kMillisecond);

void BM_SclrTypicalStudyToleranceStage(benchmark::State& state) {
    auto s = typical();
    run_on_kept_fits(state, *s);
}
BENCHMARK(BM_SclrTypicalStudyToleranceStage)->Unit(benchmark::kMillisecond);

void BM_SclrToleranceAtFullCapacity(benchmark::State& state) {
    auto s = full_capacity();
    RecordingUi ui;
    ui.set_keep_progress_history(false);
    // Fills s->sclr before timing, because each evaluation below reads the fits from it.
    sclr_command(*s, ui);
    double t = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(sclr_tolerance_at(s->dataset, s->sclr, s->settings.animals_per_tank, s->settings.z_conf, t));
        // Sweeps the time axis so that no single t decides the figure: tmax is 6 * 50 * 1.5 = 450,
        // so t goes 0, 4.5, ... 450, which is 101 points, then starts again at 0.
        t = t < s->settings.tmax ? t + s->settings.tmax / 100 : 0;
    }
}
BENCHMARK(BM_SclrToleranceAtFullCapacity)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace clearance
