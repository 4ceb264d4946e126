#include <gtest/gtest.h>
#include <sched.h>

#include <algorithm>
#include <atomic>
#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>
#include <random>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "model/analysis_settings.h"
#include "numerics/noncentral_t.h"
#include "numerics/quantile_search.h"

namespace clearance {
namespace {

bool same_bits(double a, double b) { return std::bit_cast<std::uint64_t>(a) == std::bit_cast<std::uint64_t>(b); }

struct Arguments {
    int df;
    double delta;
    double z;
};

std::string describe(const Arguments& a) {
    std::ostringstream s;
    s.precision(17);
    s << "df=" << a.df << " delta=" << a.delta << " z=" << a.z;
    return s.str();
}

// Arguments as the methods form them: df = n − 1 for up to 50 animals (SCPM time points with
// many values reach beyond 100), z of the 95 % or 99 % option, and a noncentrality
// z·√(n·r) with r = 1 / animals_per_tank for a plain sample or the ratio of tank to
// between-animal variance of SCLR, which can take any size; now and then a plain range of deltas.
Arguments random_arguments(std::mt19937_64& engine) {
    std::uniform_real_distribution<double> unit(0, 1);
    Arguments a{};
    const auto pick = engine() % 64;
    a.df = pick < 2 ? 101 + static_cast<int>(engine() % 60) : pick < 10 ? 50 + static_cast<int>(engine() % 51)
                                                                       : 1 + static_cast<int>(engine() % 49);
    a.z = engine() % 2 ? z_conf_95 : z_conf_99;
    const double n = a.df + 1.0;
    switch (engine() % 4) {
        case 0: a.delta = a.z * std::sqrt(n / (1 + static_cast<double>(engine() % 10))); break;
        case 1: a.delta = a.z * std::sqrt(n * std::exp(std::log(1e-3) + unit(engine) * std::log(1e5))); break;
        case 2: a.delta = a.z * std::sqrt(n * unit(engine) * 3); break;
        default: a.delta = 40 * unit(engine); break;
    }
    return a;
}

// Runs count random arguments from seed on every CPU the process may use; the first few that
// give a different double, and how many did.
struct Disagreements {
    long count = 0;
    std::vector<std::string> first;
};

Disagreements compare_on_random_arguments(std::uint64_t seed, long count) {
    cpu_set_t set;
    CPU_ZERO(&set);
    const int cpus = sched_getaffinity(0, sizeof set, &set) == 0 ? std::max(1, CPU_COUNT(&set)) : 1;
    const int workers = static_cast<int>(std::min<long>(cpus, std::max<long>(1, count / 10000)));
    std::vector<Disagreements> found(workers);
    std::vector<std::thread> threads;
    for (int w = 0; w < workers; ++w) {
        threads.emplace_back([&, w] {
            std::mt19937_64 engine(seed + 7919 * static_cast<std::uint64_t>(w));
            const long share = count / workers + (w < count % workers ? 1 : 0);
            for (long i = 0; i < share; ++i) {
                const Arguments a = random_arguments(engine);
                const double expected = noncentral_t_quantile(a.df, a.delta, a.z);
                const double got = fast_noncentral_t_quantile(a.df, a.delta, a.z);
                if (same_bits(expected, got)) continue;
                ++found[w].count;
                if (found[w].first.size() < 5) {
                    std::ostringstream s;
                    s.precision(17);
                    s << describe(a) << ": " << expected << " from the full search, " << got;
                    found[w].first.push_back(s.str());
                }
            }
        });
    }
    for (auto& t : threads) t.join();
    Disagreements all;
    for (const auto& f : found) {
        all.count += f.count;
        all.first.insert(all.first.end(), f.first.begin(), f.first.end());
    }
    return all;
}

void expect_no_disagreement(const Disagreements& d) {
    std::string list;
    for (const auto& s : d.first) list += "\n  " + s;
    EXPECT_EQ(d.count, 0) << list;
}

// The full search (noncentral_t_quantile, kept as it is written) decides each answer; the replay
// must give the very same double wherever it is asked.
TEST(QuantileSearch, GivesTheDoublesOfTheFullSearchOnRandomArguments) {
    expect_no_disagreement(compare_on_random_arguments(20261221, 300000));
}

// The proof at full size, 10^7 arguments on all CPUs the process may use (about 10 s on 8, over a
// minute on one): `make proof`, or ctest -L proof (QuantileSearchProof.FullSize).
TEST(QuantileSearchProof, DISABLED_TenMillionRandomArguments) {
    expect_no_disagreement(compare_on_random_arguments(29, 10000000));
}

// Places where a replay that trusted the estimate or a rising cdf would go wrong, each found
// when the replay was built without the guard named.
TEST(QuantileSearch, GivesTheDoublesOfTheFullSearchWhereTheShortcutsWouldFail) {
    const Arguments cases[] = {
        // Owen's T switches to its reflection at t = √47 next to the crossing, and the
        // evaluated cdf falls by 8e-4 there.
        {47, 4.812424399341162, z_conf_95},
        {47, 4.6679, z_conf_95},
        {33, 4.6679, z_conf_95},
        {61, 4.6679, z_conf_99},
        // The plain samples the tolerance factors of every method are formed from.
        {1, z_conf_95 * std::sqrt(2.0), z_conf_95},
        {2, z_conf_95 * std::sqrt(3.0), z_conf_95},
        {2, z_conf_99 * std::sqrt(3.0), z_conf_99},
        {9, z_conf_95 * std::sqrt(10.0), z_conf_95},
        {49, z_conf_99 * std::sqrt(50.0), z_conf_99},
        {99, z_conf_95 * 10, z_conf_95},
        {100, z_conf_99 * std::sqrt(101.0), z_conf_99},
        // No noncentrality, and one so large that the walk is long (left to the full search).
        {5, 0.0, z_conf_95},
        {1, 3000.0, z_conf_99},
        // A quantile below z + delta: the walk goes down from its start.
        {49, 0.2, z_conf_95},
        {99, 35.0, z_conf_99},
        // The rough first guess has no root for one degree of freedom at 99 %.
        {1, 2.0, z_conf_99},
        // Arguments the replay leaves to the full search.
        {101, 10.0, z_conf_95},
        {150, 12.0, z_conf_99},
        {3, -2.0, z_conf_95},
        {0, 1.0, z_conf_95},
        {-1, 1.0, z_conf_95},
        {4, std::numeric_limits<double>::infinity(), z_conf_95},
        {4, 1.0, std::numeric_limits<double>::quiet_NaN()},
    };
    for (const Arguments& a : cases) {
        SCOPED_TRACE(describe(a));
        const double expected = noncentral_t_quantile(a.df, a.delta, a.z);
        const double got = fast_noncentral_t_quantile(a.df, a.delta, a.z);
        EXPECT_TRUE(same_bits(expected, got) || (std::isnan(expected) && std::isnan(got)))
            << expected << " from the full search, " << got;
    }
}

// Along the time scans of SCLR the noncentrality moves in small steps; every step must give the
// full search's double, also where the crossing passes a point the walk or the bisection visits.
TEST(QuantileSearch, GivesTheDoublesOfTheFullSearchAlongAFineScan) {
    for (const int df : {2, 3, 11, 19, 47}) {
        for (const double z : {z_conf_95, z_conf_99}) {
            for (double delta = 0.5; delta < 12; delta += 0.0137) {
                SCOPED_TRACE(describe({df, delta, z}));
                ASSERT_TRUE(same_bits(noncentral_t_quantile(df, delta, z), fast_noncentral_t_quantile(df, delta, z)));
            }
        }
    }
}

}  // namespace
}  // namespace clearance
