/*
 * Times ttsc_command and tsc_command on generated studies of 20 animals, and ttsc_command also on
 * a 50 by 50 dataset built for a long list of test concentrations. The session is built once
 * outside the timed loop, so each later pass reruns the command on the state the previous one
 * left. The length of that list is reported beside the time as a measure of the problem's size.
 */
#include <cmath>
#include <memory>
#include <random>
#include <vector>

#include <benchmark/benchmark.h>

#include "methods/ttsc.h"
#include "model/recording_ui.h"
#include "support/dataset_builder.h"
#include "shell/analysis_commands.h"

namespace {

using clearance::Session;
using clearance::testing::DatasetBuilder;

// Every animal milked at 12-hour steps; concentrations fall exponentially with a per-animal rate
// and a log-normal measurement scatter, so later milkings sometimes rise again.
std::unique_ptr<Session> study(int animals, int milkings, double loq) {
    std::mt19937 rng(1234);
    std::normal_distribution<double> scatter(0, 0.25);
    std::uniform_real_distribution<double> rate(0.04, 0.09);
    std::vector<double> times;
    for (int s = 1; s <= milkings; ++s) times.push_back(12.0 * s);
    DatasetBuilder b;
    b.loq(loq).mrl(20).times(times);
    for (int a = 1; a <= animals; ++a) {
        // Drawn once per animal, before its scatter; both distributions share rng, so reordering
        // the draws changes the dataset.
        const double k = rate(rng);
        std::vector<double> c;
        // At the slowest rate, 0.04, ten milkings end at 2000 * exp(-4.8) = 16.5 before scatter,
        // just under the MRL of 20.
        for (int s = 1; s <= milkings; ++s) c.push_back(2000 * std::exp(-k * times[s - 1] + scatter(rng)));
        b.concs(c);
    }
    return b.session();
}

// The longest list there can be: all 2500 values distinct and every one but the last samples above
// c_last, so 2452 test concentrations.
std::unique_ptr<Session> full_capacity() {
    std::vector<double> times;
    for (int s = 1; s <= 50; ++s) times.push_back(12.0 * s);
    DatasetBuilder b;
    b.loq(0.001).mrl(20).times(times);
    for (int a = 1; a <= 50; ++a) {
        std::vector<double> c;
        // Neighbouring steps of 1000 / s differ by at least 0.42, while the last term stays within
        // 0.0016, so each animal's series falls strictly. The smallest value here is about 20.42,
        // still above the MRL.
        for (int s = 1; s <= 49; ++s) c.push_back(1000.0 / s + 0.01 * a + 0.0001 * ((a * 7 + s * 13) % 17));
        // Runs from 0.0015 to 0.0505, above the LOQ of 0.001, so no value of this dataset is below
        // it.
        c.push_back(0.001 * a + 0.0005);
        b.concs(c);
    }
    return b.session();
}

void run(benchmark::State& state, Session& s, bool tsc) {
    clearance::RecordingUi ui;
    ui.set_keep_progress_history(false);
    for (auto _ : state) {
        if (tsc)
            clearance::tsc_command(s, ui);
        else
            clearance::ttsc_command(s, ui);
        benchmark::DoNotOptimize(s.settings.wt_result);
    }
    // Taken from s.ttsc whichever command ran, as the last pass left it.
    state.counters["test_conc"] = s.ttsc.n_test_conc;
}

void BM_TtscTypicalStudy(benchmark::State& state) {
    auto s = study(20, 10, 5);
    s->controls.monotonic_checked = state.range(0) != 0;
    run(state, *s, false);
}
BENCHMARK(BM_TtscTypicalStudy)->Arg(1)->Arg(0)->ArgName("monotonic")->Unit(benchmark::kMicrosecond);

void BM_TscTypicalStudy(benchmark::State& state) {
    auto s = study(20, 10, 5);
    run(state, *s, true);
}
BENCHMARK(BM_TscTypicalStudy)->Unit(benchmark::kMicrosecond);

void BM_TtscFullCapacity(benchmark::State& state) {
    auto s = full_capacity();
    s->controls.monotonic_checked = state.range(0) != 0;
    run(state, *s, false);
}
BENCHMARK(BM_TtscFullCapacity)->Arg(1)->Arg(0)->ArgName("monotonic")->Unit(benchmark::kMillisecond);

}  // namespace
