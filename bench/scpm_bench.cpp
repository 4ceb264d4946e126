/*
 * Times the fitting work at two levels: fit_censored alone, once for each of two models, and the
 * whole scpm_command on a Session of 50 animals. The inputs are built from fixed seeds before the
 * timed loop, so each pass works on the same observations. The two fit benchmarks also report the
 * iteration count of the last fit, which tells a slower step from a fit that needs more steps.
 */
#include <cmath>
#include <memory>
#include <random>
#include <vector>

#include <benchmark/benchmark.h>

#include "methods/censored_solver.h"
#include "methods/scpm.h"
#include "model/recording_ui.h"
#include "support/dataset_builder.h"
#include "shell/analysis_commands.h"

namespace {

using namespace clearance;

// Log-normal values around 15 with an LOQ of 10, so about a third are censored.
CensoredObservations time_point_values(int n) {
    std::mt19937 rng(7);
    std::normal_distribution<double> z(0, 1);
    CensoredObservations o;
    o.n = n;
    o.loq = 10;
    for (int j = 1; j <= n; ++j) o.y[j] = std::exp(std::log(15.0) + 0.6 * z(rng));
    return o;
}

// One animal's replicates over a depletion, the late ones below the LOQ.
CensoredObservations depletion_values(int n) {
    std::mt19937 rng(11);
    std::normal_distribution<double> z(0, 1);
    CensoredObservations o;
    o.n = n;
    o.loq = 1;
    for (int j = 1; j <= n; ++j) {
        // Integer division puts three replicates on each 12-hour step: j = 1 to 3 give 12, j = 4
        // to 6 give 24, and n = 30 ends at 120.
        o.x[j] = 12.0 * ((j + 2) / 3);
        // Without scatter the curve crosses the LOQ of 1 at ln(200) / 0.05 = 106 hours, so with n
        // = 30 it is below it at 108 and 120. The drawn value is stored as it is, even below the
        // LOQ.
        o.y[j] = 200 * std::exp(-0.05 * o.x[j] + 0.3 * z(rng));
    }
    return o;
}

void BM_TimePointFit(benchmark::State& state) {
    const CensoredObservations o = time_point_values(static_cast<int>(state.range(0)));
    const Theta start{0, std::log(15.0), std::log(0.5), 0};
    int iterations = 0;
    for (auto _ : state) {
        const CensoredFit fit = fit_censored(CensoredModel::time_point_model, o, start, 0.1);
        iterations = fit.iterations;
        benchmark::DoNotOptimize(fit);
    }
    state.counters["iterations"] = iterations;
}
BENCHMARK(BM_TimePointFit)->Arg(8)->Arg(50)->Arg(200);

void BM_DepletionFit(benchmark::State& state) {
    const CensoredObservations o = depletion_values(static_cast<int>(state.range(0)));
    // Close to the generating 200, 0.05 and 0.3 but not on them, so the solver has some way to go.
    const Theta start{0, 180, 0.045, std::log(0.35)};
    int iterations = 0;
    for (auto _ : state) {
        const CensoredFit fit = fit_censored(CensoredModel::depletion_model, o, start, 1.0 / 16);
        iterations = fit.iterations;
        benchmark::DoNotOptimize(fit);
    }
    state.counters["iterations"] = iterations;
}
BENCHMARK(BM_DepletionFit)->Arg(30)->Arg(150);

// A full dataset: 50 animals with 50 milkings each.
void BM_RunScpm(benchmark::State& state) {
    std::mt19937 rng(3);
    std::normal_distribution<double> z(0, 1);
    testing::DatasetBuilder b;
    std::vector<double> times;
    for (int k = 1; k <= 50; ++k) times.push_back(12.0 * k);
    b.loq(0.5).mrl(5).times(times);
    for (int a = 1; a <= 50; ++a) {
        std::vector<double> c;
        // Without scatter the curve drops under the LOQ of 0.5 after ln(1000) / 0.02 = 345 hours,
        // which is from milking 29 on.
        for (int k = 1; k <= 50; ++k) c.push_back(500 * std::exp(-0.02 * times[k - 1] + 0.4 * z(rng)));
        b.concs(c);
    }
    auto session = b.session();
    session->controls.monotonic_checked = state.range(0) == 1;
    RecordingUi ui;
    ui.set_keep_progress_history(false);
    for (auto _ : state) {
        scpm_command(*session, ui);
        benchmark::DoNotOptimize(session->settings.wt_result);
    }
}
BENCHMARK(BM_RunScpm)->Arg(0)->Arg(1);

}  // namespace
