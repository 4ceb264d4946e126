#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "numerics/owens_t.h"

namespace clearance {
namespace {

struct OwensTCase {
    double h;
    double a;
    double expected;
};

// T(h, a) by numerical integration to twelve digits. The rows with |a| > 1 go through the
// reflection; (0, 2) is atan(2)/2π.
const OwensTCase owens_t_cases[] = {
    {0, 2, 0.176208191175},       {0.5, 0.5, 0.0644886028475},  {1, 0.5, 0.0430646911208},
    {2, 1, 0.0111162817223},      {0.25, 3, 0.184750184793},    {1.5, -0.75, -0.0280293267609},
    {3, 0.2, 0.000329351969372},  {6, 1, 4.93293822032e-10},    {0.1, 10, 0.226799696433},
    {-1, 2, 0.0784681869931},     {2, -5, -0.0113750659741},
};

// The rule's nodes and weights carry seven digits.
constexpr double quadrature_tolerance = 2e-7;

TEST(OwensT, MatchesIntegratedValues) {
    for (const auto& c : owens_t_cases) {
        SCOPED_TRACE(::testing::Message() << "h=" << c.h << " a=" << c.a);
        EXPECT_NEAR(owens_t(c.h, c.a), c.expected, quadrature_tolerance);
    }
}

TEST(OwensT, VanishesBeyondTheLargestHAndAtZeroA) {
    for (double a : {-1.0, -0.5, 0.01, 0.5, 1.0}) {
        EXPECT_EQ(owens_t(16, a), 0.0) << a;
        EXPECT_EQ(owens_t(-16, a), 0.0) << a;
    }
    EXPECT_EQ(owens_t(0.7, 0.0), 0.0);
}

TEST(OwensT, TruncatedIntegrationKeepsItsRelativeAccuracy) {
    // Here the integrand dies off well before a and the upper limit is cut down by Newton's
    // method; the values are tiny, so only a relative test says anything.
    const OwensTCase truncated[] = {{6, 1, 4.93293822032e-10}, {5.4, 1, 1.66602236876e-8}};
    for (const auto& c : truncated) {
        SCOPED_TRACE(c.h);
        EXPECT_NEAR(owens_t_core(c.h, c.a), c.expected, 1e-4 * c.expected);
    }
}

TEST(OwensT, InputsOutsideTheRangeReturnInsteadOfHanging) {
    const double inf = std::numeric_limits<double>::infinity();
    const double nan = std::numeric_limits<double>::quiet_NaN();
    // An infinite a fed straight to the kernel turns the Newton step into inf − inf.
    EXPECT_TRUE(std::isnan(owens_t_core(5, inf)));
    EXPECT_TRUE(std::isnan(owens_t_core(5, -inf)));
    EXPECT_TRUE(std::isnan(owens_t_core(nan, 0.5)));
    EXPECT_TRUE(std::isnan(owens_t(0.5, nan)));
}

}  // namespace
}  // namespace clearance
