// The WebAssembly build's exp, log, pow and log10 (web/wasm/libm), compiled here under other names,
// against this machine's C library. glibc runs its fused multiply-add variants of these functions
// where the processor has FMA, and the WebAssembly forms write those fusings out, so on such a
// processor every result is the same double; without FMA glibc runs the plain variants and there
// is nothing to compare with.

#include <cmath>
#include <cstdint>
#include <cstring>
#include <random>

#include <gtest/gtest.h>

extern "C" {
double fused_exp(double);
double fused_log(double);
double fused_pow(double, double);
double fused_log10(double);
}

namespace clearance {
namespace {

std::uint64_t bits(double v) {
    std::uint64_t b;
    std::memcpy(&b, &v, sizeof b);
    return b;
}

bool has_fma() {
#if defined(__x86_64__) || defined(__i386__)
    return __builtin_cpu_supports("fma");
#else
    return false;
#endif
}

TEST(FusedLibm, GivesTheDoublesOfTheCLibraryOnAnFmaProcessor) {
    if (!has_fma()) GTEST_SKIP() << "this processor has no FMA: the C library runs its plain variants";
    std::mt19937_64 engine(30);
    std::uniform_real_distribution<double> unit(0, 1);
    std::uniform_int_distribution<int> scale(-80, 80);
    int differ = 0;
    for (int i = 0; i < 400000 && differ < 5; ++i) {
        const double x = (unit(engine) - 0.6) * 1500;  // exp over its whole range, its edges included
        const double y = std::ldexp(0.5 + unit(engine), scale(engine));
        const double e = (unit(engine) - 0.5) * 12;
        const struct {
            const char* name;
            double arg, mine, library;
        } cases[] = {
            {"exp", x, fused_exp(x), std::exp(x)},
            {"exp of a small x", y / 1e20, fused_exp(y / 1e20), std::exp(y / 1e20)},
            {"log", y, fused_log(y), std::log(y)},
            {"log10", y, fused_log10(y), std::log10(y)},
            {"pow", y, fused_pow(y, e), std::pow(y, e)},
            {"pow to 0.5", y, fused_pow(y, 0.5), std::pow(y, 0.5)},
        };
        for (const auto& c : cases) {
            if (bits(c.mine) != bits(c.library)) {
                ADD_FAILURE() << c.name << "(" << c.arg << "): " << c.mine << " against " << c.library;
                ++differ;
            }
        }
        // log has a path of its own for arguments near 1.
        const double near_one = 1 + (unit(engine) - 0.5) / 8;
        if (bits(fused_log(near_one)) != bits(std::log(near_one))) {
            ADD_FAILURE() << "log near 1 (" << near_one << ")";
            ++differ;
        }
    }
}

TEST(FusedLibm, KeepsTheSpecialValues) {
    const double inf = INFINITY;
    EXPECT_EQ(fused_exp(0), 1.0);
    EXPECT_EQ(fused_exp(-inf), 0.0);
    EXPECT_EQ(fused_exp(inf), inf);
    EXPECT_EQ(fused_exp(1000), inf);
    EXPECT_EQ(fused_log(1), 0.0);
    EXPECT_EQ(fused_log(0), -inf);
    EXPECT_TRUE(std::isnan(fused_log(-1)));
    EXPECT_EQ(fused_log10(1000), 3.0);
    EXPECT_EQ(fused_pow(2, 10), 1024.0);
    EXPECT_EQ(fused_pow(0, 0.5), 0.0);
    EXPECT_EQ(bits(fused_pow(16, 0.5)), bits(4.0));
}

}  // namespace
}  // namespace clearance
