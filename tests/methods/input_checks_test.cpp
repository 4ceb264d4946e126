// The methods' input checks agree on every limit, a value that is no number included.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "methods/sclr_fit.h"
#include "methods/scpm.h"
#include "methods/ttsc.h"
#include "model/dataset.h"

namespace clearance {
namespace {

struct LimitCase {
    std::string name;
    double mrl;
    double loq;
    std::string refusal;  // every method's
    friend void PrintTo(const LimitCase& c, std::ostream* os) { *os << c.name; }
};

class MethodInputChecks : public ::testing::TestWithParam<LimitCase> {};

TEST_P(MethodInputChecks, AgreeForEveryLimit) {
    const LimitCase& c = GetParam();
    auto ds = std::make_unique<Dataset>();
    ds->ntot = 3;
    ds->repl = 1;
    ds->cv_method = 0.1;
    ds->conc_mean(1, 1) = 5;
    ds->mrl = c.mrl;
    ds->loq = c.loq;
    EXPECT_EQ(ttsc_input_refusal(*ds), c.refusal);
    EXPECT_EQ(scpm_input_refusal(*ds), c.refusal);
    EXPECT_EQ(sclr_input_refusal(*ds), c.refusal);
}

INSTANTIATE_TEST_SUITE_P(
    Limits, MethodInputChecks,
    ::testing::Values(LimitCase{"both_set", 10, 1, ""},
                      LimitCase{"mrl_zero", 0, 1, "set an MRL!!!"},
                      LimitCase{"mrl_negative", -3, 1, "set an MRL!!!"},
                      // A limit that is no number passes no comparison; it once slipped through two
                      // of the three checks.
                      LimitCase{"mrl_not_a_number", NAN, 1, "set an MRL!!!"},
                      LimitCase{"loq_zero", 10, 0, "set a detection limit!!!"},
                      LimitCase{"loq_not_a_number", 10, NAN, "set a detection limit!!!"}),
    [](const auto& info) { return info.param.name; });

}  // namespace
}  // namespace clearance
