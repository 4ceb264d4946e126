#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <memory>
#include <random>
#include <vector>

#include <gtest/gtest.h>

#include "methods/safe_times.h"
#include "methods/ttsc.h"
#include "model/recording_ui.h"

namespace clearance {
namespace {

constexpr double inf = std::numeric_limits<double>::infinity();
constexpr double nan = std::numeric_limits<double>::quiet_NaN();

// The rule itself, sample by sample, as a TTSC run once applied it to every test concentration.
double rescan_safe_time(const std::vector<double>& t, const std::vector<double>& y, double log_c) {
    double last_exceedance = 0;
    for (std::size_t i = t.size(); i-- > 0;) {
        if (log_c < y[i]) {
            last_exceedance = t[i];
            break;
        }
    }
    for (std::size_t i = 0; i < t.size(); ++i)
        if (y[i] <= log_c && t[i] > last_exceedance) return t[i];
    return 0;
}

bool same_bits(double a, double b) { return std::memcmp(&a, &b, sizeof a) == 0; }

struct Study {
    std::unique_ptr<Dataset> ds = std::make_unique<Dataset>();
    std::unique_ptr<PreprocessedSeries> series = std::make_unique<PreprocessedSeries>();
    std::vector<std::vector<double>> t, y;  // per animal, 0-based
};

// Series of every shape the search has to get right: falling, rising again, flat runs, ties with
// the test concentrations, a milking at time 0, and, to be scanned instead of searched, times out
// of order or repeated and logs that are NaN or infinite.
Study random_study(std::mt19937_64& engine) {
    Study st;
    std::uniform_int_distribution<int> animals(1, 12), samples(0, 14), pick(0, 99);
    std::normal_distribution<double> noise(0, 1);
    const int n = animals(engine);
    st.ds->ntot = n;
    st.t.resize(n + 1);
    st.y.resize(n + 1);
    const bool odd_times = pick(engine) < 25;
    const bool odd_values = pick(engine) < 20;
    for (int a = 1; a <= n; ++a) {
        const int m = samples(engine);
        st.ds->n_samples(a) = m;
        double time = pick(engine) < 15 ? 0 : 12;
        double level = 5 + noise(engine);
        for (int i = 1; i <= m; ++i) {
            level -= std::abs(noise(engine));
            if (pick(engine) < 20) level += 2 * std::abs(noise(engine));  // a rise
            double v = std::round(level * 2) / 2;                         // ties
            if (odd_values && pick(engine) < 10) v = pick(engine) < 50 ? nan : (pick(engine) < 50 ? inf : -inf);
            double ti = time;
            if (odd_times && pick(engine) < 30) ti = pick(engine) < 50 ? time - 24 : time - 12;
            st.ds->time_of_sample(a, i) = ti;
            st.series->pre_log_conc(i, a) = v;
            st.t[a].push_back(ti);
            st.y[a].push_back(v);
            time += 12;
        }
    }
    return st;
}

// Concentrations at every sample value, between them, beyond them and at the odd values.
std::vector<double> probe_logs(const Study& st) {
    std::vector<double> out = {-inf, inf, nan, -1e300, 1e300, 0};
    for (const auto& ys : st.y)
        for (double v : ys) {
            out.push_back(v);
            out.push_back(std::nextafter(v, inf));
            out.push_back(std::nextafter(v, -inf));
            out.push_back(v + 0.25);
        }
    return out;
}

// The index follows the concentrations from one question to the next: ask them in the ascending
// order of a run, descending, and shuffled.
std::vector<double> ordered_probes(const Study& st, int round, std::mt19937_64& engine) {
    std::vector<double> probes = probe_logs(st);
    // NaN sorts first, so the orders stay strict weak ones.
    const auto ascending = [](double x, double y) { return !std::isnan(y) && (std::isnan(x) || x < y); };
    const auto descending = [](double x, double y) { return !std::isnan(y) && (std::isnan(x) || x > y); };
    if (round % 3 == 0) std::sort(probes.begin(), probes.end(), ascending);
    if (round % 3 == 1) std::sort(probes.begin(), probes.end(), descending);
    if (round % 3 == 2) std::shuffle(probes.begin(), probes.end(), engine);
    return probes;
}

TEST(SafeTimeIndex, GivesTheTimesOfTheRescanForEveryAnimalAndConcentration) {
    std::mt19937_64 engine(2026);
    int searched = 0;
    for (int round = 0; round < 400; ++round) {
        const Study st = random_study(engine);
        SafeTimeIndex index(*st.ds, *st.series);
        ASSERT_EQ(index.animals(), st.ds->ntot);
        const std::vector<double> probes = ordered_probes(st, round, engine);
        for (double log_c : probes)
            for (int a = 1; a <= st.ds->ntot; ++a) {
                const double expected = rescan_safe_time(st.t[a], st.y[a], log_c);
                ASSERT_TRUE(same_bits(index.safe_time(a, log_c), expected))
                    << "round " << round << ", animal " << a << ", log c " << log_c << ": "
                    << index.safe_time(a, log_c) << " instead of " << expected;
                ++searched;
            }
    }
    EXPECT_GT(searched, 100000);
}

// The record a TTSC step leaves is the one safe_times leaves, bit for bit, logs included.
TEST(SafeTimeIndex, FillsTheRecordAsSafeTimesDoes) {
    std::mt19937_64 engine(77);
    RecordingUi ui;
    for (int round = 0; round < 200; ++round) {
        const Study st = random_study(engine);
        SafeTimeIndex index(*st.ds, *st.series);
        auto by_scan = std::make_unique<TtscRecord>();
        auto by_index = std::make_unique<TtscRecord>();
        int probe = 0;
        for (double log_c : ordered_probes(st, round, engine)) {
            const double c = std::exp(log_c);
            if (!(c > 0)) continue;  // a test concentration is always positive
            // Every other probe also records the times at the MRL (c may be infinite, so not by c).
            const bool at_mrl = (round + probe++) % 2 == 0;
            safe_times(*st.ds, *st.series, *by_scan, c, at_mrl, false, ui);
            fill_safe_times(index, *by_index, c, at_mrl);
            for (int a = 1; a <= st.ds->ntot; ++a) {
                ASSERT_TRUE(same_bits(by_scan->ttsc_time(a), by_index->ttsc_time(a))) << round << " " << a;
                ASSERT_TRUE(same_bits(by_scan->ttsc_log_time(a), by_index->ttsc_log_time(a))) << round << " " << a;
                ASSERT_TRUE(same_bits(by_scan->safe_time_at_mrl(a), by_index->safe_time_at_mrl(a)))
                    << round << " " << a;
            }
        }
    }
    EXPECT_TRUE(ui.messages().empty());
}

}  // namespace
}  // namespace clearance
