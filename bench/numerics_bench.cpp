#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>

#include "numerics/exact_noncentral_t.h"
#include "numerics/noncentral_t.h"
#include "numerics/quantile_search.h"
#include "numerics/normal.h"
#include "numerics/owens_t.h"
#include "model/analysis_settings.h"

#ifdef CLEARANCE_HAVE_BOOST_MATH
#include <boost/math/distributions/non_central_t.hpp>
#include <boost/math/policies/policy.hpp>
#endif

namespace {

using namespace clearance;

// The inputs the methods pass: a sample of n = df + 1 values, one animal per tank, the
// confidence option's z (95 or 99 as the second argument).
struct ToleranceInput {
    int df;
    double delta;
    double z;
};

ToleranceInput tolerance_input(const benchmark::State& state) {
    const int df = static_cast<int>(state.range(0));
    const double z = state.range(1) == 99 ? z_conf_99 : z_conf_95;
    return {df, z * std::sqrt(df + 1.0), z};
}

void BM_normal_cdf(benchmark::State& state) {
    double x = -4;
    for (auto _ : state) {
        benchmark::DoNotOptimize(normal_cdf(x, lower_tail_area));
        x = x > 4 ? -4 : x + 0.01;  // both formulas and the cut-off
    }
}
BENCHMARK(BM_normal_cdf);

void BM_owens_t(benchmark::State& state) {
    double h = 0.1;
    for (auto _ : state) {
        benchmark::DoNotOptimize(owens_t(h, 2.5));  // through the reflection, the costly path
        h = h > 3 ? 0.1 : h + 0.01;
    }
}
BENCHMARK(BM_owens_t);

void BM_noncentral_t_cdf(benchmark::State& state) {
    const ToleranceInput in = tolerance_input(state);
    double t = in.delta;
    for (auto _ : state) {
        benchmark::DoNotOptimize(noncentral_t_cdf(t, in.df, in.delta));
        t = t > in.delta + 10 ? in.delta : t + 0.01;
    }
}
BENCHMARK(BM_noncentral_t_cdf)->Args({9, 95})->Args({49, 95});

// The quantile as the methods ask for it: the replayed search.
void BM_noncentral_t_quantile(benchmark::State& state) {
    ToleranceInput in = tolerance_input(state);
    for (auto _ : state) {
        benchmark::DoNotOptimize(in);
        benchmark::DoNotOptimize(fast_noncentral_t_quantile(in.df, in.delta, in.z));
    }
    state.SetLabel("ours");
}
BENCHMARK(BM_noncentral_t_quantile)
    ->Args({2, 95})->Args({9, 95})->Args({49, 95})->Args({99, 95})
    ->Args({2, 99})->Args({9, 99})->Args({49, 99})->Args({99, 99})
    ->Unit(benchmark::kMicrosecond);

// The full search, every point evaluated: what the replay gives the same doubles as.
void BM_full_noncentral_t_quantile(benchmark::State& state) {
    ToleranceInput in = tolerance_input(state);
    for (auto _ : state) {
        benchmark::DoNotOptimize(in);
        benchmark::DoNotOptimize(noncentral_t_quantile(in.df, in.delta, in.z));
    }
    state.SetLabel("full search");
}
BENCHMARK(BM_full_noncentral_t_quantile)
    ->Args({2, 95})->Args({9, 95})->Args({49, 95})->Args({99, 95})
    ->Args({2, 99})->Args({9, 99})->Args({49, 99})->Args({99, 99})
    ->Unit(benchmark::kMicrosecond);

#ifdef CLEARANCE_HAVE_BOOST_MATH
void BM_boost_noncentral_t_quantile(benchmark::State& state) {
    ToleranceInput in = tolerance_input(state);
    const double p = normal_cdf(in.z, lower_tail_area);
    for (auto _ : state) {
        benchmark::DoNotOptimize(in);
        const boost::math::non_central_t_distribution<double> dist(in.df, in.delta);
        benchmark::DoNotOptimize(quantile(dist, p));
    }
    state.SetLabel("Boost.Math");
}
BENCHMARK(BM_boost_noncentral_t_quantile)
    ->Args({2, 95})->Args({9, 95})->Args({49, 95})
    ->Args({2, 99})->Args({9, 99})->Args({49, 99})
    ->Unit(benchmark::kMicrosecond);

// Ours and Boost.Math in turns within one benchmark, so both meet the same machine load: Boost with
// promote_double<false>, which keeps it in double precision as ours is (by default it works in long
// double and is several times slower). The counters are the medians' inputs: nanoseconds per
// quantile of each and how many times faster ours is.
void BM_quantile_vs_boost(benchmark::State& state) {
    using clock = std::chrono::steady_clock;
    using Policy = boost::math::policies::policy<boost::math::policies::promote_double<false>>;
    ToleranceInput in = tolerance_input(state);
    const double p = normal_cdf(in.z, lower_tail_area);
    constexpr int ours_per_round = 4;
    std::chrono::nanoseconds ours{0}, theirs{0};
    long rounds = 0;
    for (auto _ : state) {
        const auto t0 = clock::now();
        for (int i = 0; i < ours_per_round; ++i) {
            benchmark::DoNotOptimize(in);
            benchmark::DoNotOptimize(fast_noncentral_t_quantile(in.df, in.delta, in.z));
        }
        const auto t1 = clock::now();
        benchmark::DoNotOptimize(in);
        const boost::math::non_central_t_distribution<double, Policy> dist(in.df, in.delta);
        benchmark::DoNotOptimize(quantile(dist, p));
        const auto t2 = clock::now();
        ours += t1 - t0;
        theirs += t2 - t1;
        ++rounds;
    }
    const double ours_ns = static_cast<double>(ours.count()) / (rounds * ours_per_round);
    const double boost_ns = static_cast<double>(theirs.count()) / rounds;
    state.counters["ours_ns"] = ours_ns;
    state.counters["boost_ns"] = boost_ns;
    state.counters["speedup"] = boost_ns / ours_ns;
}
BENCHMARK(BM_quantile_vs_boost)
    ->ArgNames({"df", "conf"})
    ->Args({2, 95})->Args({9, 95})->Args({49, 95})->Args({99, 95})
    ->Args({2, 99})->Args({9, 99})->Args({49, 99})->Args({99, 99})
    ->Unit(benchmark::kMicrosecond);
#endif

// The exact quantile (--factor exact) to 1e-12 relative, against Boost.Math's quantile computed
// in double throughout (promote_double<false>: no long double), which gives the same answers.
void BM_ExactQuantile(benchmark::State& state) {
    ToleranceInput in = tolerance_input(state);
    for (auto _ : state) {
        benchmark::DoNotOptimize(in);
        benchmark::DoNotOptimize(exact_noncentral_t_quantile(in.df, in.delta, in.z));
    }
    state.SetLabel("ours");
}
BENCHMARK(BM_ExactQuantile)
    ->Args({2, 95})->Args({9, 95})->Args({49, 95})
    ->Args({2, 99})->Args({9, 99})->Args({49, 99})->Args({999, 95})
    ->Unit(benchmark::kMicrosecond);

#ifdef CLEARANCE_HAVE_BOOST_MATH
void BM_boost_ExactQuantile(benchmark::State& state) {
    using policy = boost::math::policies::policy<boost::math::policies::promote_double<false>>;
    ToleranceInput in = tolerance_input(state);
    const double p = 0.5 * std::erfc(-in.z / std::sqrt(2.0));
    for (auto _ : state) {
        benchmark::DoNotOptimize(in);
        const boost::math::non_central_t_distribution<double, policy> dist(in.df, in.delta);
        benchmark::DoNotOptimize(quantile(dist, p));
    }
    state.SetLabel("Boost.Math, promote_double<false>");
}
BENCHMARK(BM_boost_ExactQuantile)
    ->Args({2, 95})->Args({9, 95})->Args({49, 95})
    ->Args({2, 99})->Args({9, 99})->Args({49, 99})->Args({999, 95})
    ->Unit(benchmark::kMicrosecond);
#endif

}  // namespace
