/*
 * Turns a seed into a study whose concentrations fall exponentially with noise, and into settings
 * to run it with. Study-wide properties are drawn first, then each animal's samples, and the text
 * is written last, once the counts are known. The order of the draws is part of the result:
 * adding, removing or moving one changes what follows for the same seed, and with it the stored
 * expectations.
 */
#include "regression/dataset_generator.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace clearance::testing {
namespace {

// splitmix64: small, fully specified, the same everywhere.
class Draw {
public:
    explicit Draw(std::uint64_t seed) : state_(seed * 0x2545F4914F6CDD1DULL + 0x1234567ULL) {}
    std::uint64_t next() {
        std::uint64_t z = (state_ += 0x9E3779B97F4A7C15ULL);
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ULL;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBULL;
        return z ^ (z >> 31);
    }
    // 0..n-1
    int below(int n) { return static_cast<int>(next() % static_cast<std::uint64_t>(n)); }
    // Takes one draw whatever the outcome, so a condition placed before it with && decides whether
    // the sequence moves on.
    bool chance(int percent) { return below(100) < percent; }
    // Uniform in [0, 1) from 53 bits.
    double unit() { return static_cast<double>(next() >> 11) * (1.0 / 9007199254740992.0); }
    // Roughly normal: the sum of four uniforms, centred and scaled to unit variance.
    double noise() { return (unit() + unit() + unit() + unit() - 2.0) * std::sqrt(3.0); }
    template <class T, std::size_t N>
    T pick(const T (&options)[N]) {
        return options[below(static_cast<int>(N))];
    }

private:
    std::uint64_t state_;
};

std::string number(double v, int significant) {
    char buf[64];
    std::snprintf(buf, sizeof buf, "%.*g", significant, v);
    return buf;
}

struct Sample {
    double time = 0;
    std::vector<double> concs;
};

}  // namespace

std::string generated_zev(std::uint64_t seed) {
    Draw d(seed);
    // Repeated entries weigh the choice: 6 animals come up in 2 of 13 draws, 20 in 1 of 13.
    static const int animal_counts[] = {2, 3, 4, 5, 6, 6, 8, 8, 10, 10, 12, 15, 20};
    static const int milking_counts[] = {1, 2, 3, 4, 5, 6, 6, 8, 8, 10, 10, 12, 14, 16};
    static const double intervals[] = {6, 8, 12, 12, 24};
    static const double loqs[] = {0.5, 1, 1, 2, 5, 0.01};
    static const double mrl_factors[] = {0.8, 1, 1.5, 2, 2, 4, 4, 10, 10, 50};
    static const int digits[] = {1, 2, 3, 6, 6};

    int animals = d.pick(animal_counts);
    int milkings = d.pick(milking_counts);
    // Now and then a study near the capacity, so the long lists are covered too.
    if (d.chance(4)) {
        animals = 30 + d.below(21);
        milkings = 20 + d.below(31);
    }
    const int repl = 1 + d.below(3);
    const double loq = d.pick(loqs);
    const double mrl = loq * d.pick(mrl_factors);
    double cv = -1;
    if (repl == 1) cv = d.chance(8) ? 0 : 0.05 + 0.05 * d.below(6);
    else if (d.chance(10)) cv = 0.1;
    const double interval = d.pick(intervals);
    const bool early_start = d.chance(10);  // a first milking soon after the treatment
    const bool shared_times = !d.chance(15);  // otherwise every animal has its own offsets
    const int significant = d.pick(digits);
    const double ln_c0_mean = std::log(loq) + 3 + 4 * d.unit();
    // The series end around the LOQ: some well below it, some still above.
    const double ln_end = std::log(loq) + 2.4 * d.unit() - 1.4;
    // The slope that leads from the start to the end value over the series: a drop of 4.8 in ln
    // over 10 milkings 12 apart gives 0.04. It is positive, as the start lies at least 2 above the
    // end; the 2 in max halves the slope for a single milking.
    const double k_mean = (ln_c0_mean - ln_end) / (interval * std::max(milkings, 2));
    const double spread = d.chance(70) ? 0.05 + 0.15 * d.unit() : 0.2 + 0.3 * d.unit();

    std::vector<std::vector<Sample>> study(animals);
    for (int a = 0; a < animals; ++a) {
        const double ln_c0 = ln_c0_mean + 0.4 * d.noise();
        const double k = k_mean * std::exp(0.15 * d.noise());
        int n = milkings;
        // A shortened series: 10 milkings leave 5 to 9. The inner max keeps below() from dividing
        // by zero when milkings is 1, the outer one keeps at least one sample.
        if (d.chance(15)) n = std::max(1, milkings - 1 - d.below(std::max(1, milkings / 2)));
        const int skipped = d.chance(15) ? 1 + d.below(std::max(1, n)) : 0;  // a missing milking
        const double offset = shared_times ? 0 : d.below(3) - 1;
        const bool rebound = d.chance(10);
        // Runs to n + 1 so that a skipped milking is made up at the end: n = 5 with the third
        // skipped gives 1, 2, 4, 5, 6.
        for (int m = 1, written = 0; written < n && m <= n + 1; ++m) {
            if (m == skipped && m <= n) continue;
            ++written;
            Sample s;
            s.time = (early_start ? m - 0.75 : m) * interval + offset;
            const int replicates = repl > 1 && d.chance(10) ? 1 + d.below(repl) : repl;
            for (int r = 0; r < replicates; ++r) {
                double ln_c = ln_c0 - k * s.time + spread * d.noise();
                if (rebound && m == n - 1) ln_c += 1.5;
                double c = std::exp(ln_c);
                if (d.chance(3)) c = loq;
                if (d.chance(3)) c = mrl;
                c = std::max(c, 0.001);
                // Rounds through text, so 0.047 becomes 0.05 at one digit. This makes ties, and
                // with at most 6 digits it mostly hides last-bit differences between maths
                // libraries.
                s.concs.push_back(std::stod(number(c, significant)));
            }
            study[a].push_back(s);
        }
        // Only the times change places; the concentrations stay, so the second sample is now dated
        // after the third.
        if (d.chance(5) && study[a].size() >= 3) std::swap(study[a][1].time, study[a][2].time);
    }

    std::string out;
    const auto line = [&](const std::string& text) { out += text + "\r\n"; };
    // A space stands in for the missing minus sign: 12 gives " 12 " and -1 gives "-1 ".
    const auto value = [&](double v) { line((v < 0 ? "" : " ") + number(v, 15) + " "); };
    line("GEN-" + std::to_string(seed));
    line("1 January 2026");
    line("dairy cow");
    value(animals);
    value(mrl);
    value(loq);
    value(cv);
    value(repl);
    // The longest series actually written, which is shorter than milkings when every animal lost
    // samples.
    std::size_t most = 0;
    for (const auto& samples : study) most = std::max(most, samples.size());
    value(static_cast<double>(most));
    // Sample counts, then replicate counts, come before the data, where each replicate repeats its
    // sample's time.
    for (const auto& samples : study) value(static_cast<double>(samples.size()));
    for (const auto& samples : study)
        for (const Sample& s : samples) value(static_cast<double>(s.concs.size()));
    for (const auto& samples : study)
        for (const Sample& s : samples)
            for (double c : s.concs) {
                value(s.time);
                value(c);
            }
    return out;
}

std::vector<std::string> generated_options(std::uint64_t seed) {
    // Another starting state than the study's, so the settings do not follow the draws that shaped
    // the animals.
    Draw d(seed ^ 0xA5A5A5A5ULL);
    std::vector<std::string> o;
    if (d.chance(30)) o.insert(o.end(), {"--confidence", "99"});
    if (d.chance(15)) o.insert(o.end(), {"--tank", d.chance(50) ? "2" : "5"});
    if (d.chance(20)) o.push_back("--no-monotonic");
    if (d.chance(20)) o.push_back("--normal");
    if (d.chance(10)) o.insert(o.end(), {"--tmax", d.chance(50) ? "40" : "1000"});
    return o;
}

}  // namespace clearance::testing
