#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include <ostream>

#include "methods/ttsc.h"
#include "support/dataset_builder.h"
#include "support/scripted_ui.h"
#include "shell/analysis_commands.h"

namespace clearance {
namespace {

using testing::DatasetBuilder;
using testing::ScriptedUi;

std::unique_ptr<Session> ten_animals_safe_at_24() {
    DatasetBuilder b;
    b.loq(1).mrl(10).times({12, 24, 36});
    for (int a = 1; a <= 10; ++a) b.concs({100.0 + a, 5, 2});
    auto s = b.session();
    s->controls.lognormal_checked = false;
    return s;
}

TEST(RunTsc, TenAnimalsAllSafeAt24) {
    auto s = ten_animals_safe_at_24();
    ScriptedUi ui;
    tsc_command(*s, ui);
    EXPECT_EQ(s->shell.wt_text, "24.84");
    EXPECT_DOUBLE_EQ(s->settings.wt_result, 24.84);
    EXPECT_EQ(s->shell.method_text, "TSC");
    EXPECT_EQ(s->ttsc.tol_sd, 0.288675);
    EXPECT_EQ(s->ttsc.tol_mean, 24);
    EXPECT_NEAR(s->ttsc.t_quantile / std::sqrt(10.0), 2.911, 0.001);
    for (int a = 1; a <= 10; ++a) EXPECT_EQ(s->ttsc.safe_time_at_mrl(a), 24) << a;
    EXPECT_EQ(s->ttsc.no_safe_time, 0);
    // The TTSC run it starts with leaves its list for the main plot.
    EXPECT_GT(s->ttsc.n_test_conc, 2);
    EXPECT_EQ(s->shell.plot_ready, 1);
    EXPECT_EQ(s->sclr.sclr_ok, -1);
    EXPECT_TRUE(ui.messages().empty());
}

TEST(RunTsc, AnimalsWithoutSafeTimeAreNamedAndNoLimitIsGiven) {
    auto s = DatasetBuilder()
                 .loq(1)
                 .mrl(10)
                 .times({12, 24, 36})
                 .concs({100, 50, 20})
                 .concs({100, 5, 2})
                 .concs({100, 30, 40})
                 .session();
    ScriptedUi ui;
    tsc_command(*s, ui);
    EXPECT_EQ(s->shell.wt_text, "n.a.");
    EXPECT_EQ(s->settings.wt_result, 0);
    EXPECT_EQ(s->shell.method_text, "TSC");
    EXPECT_EQ(s->ttsc.no_safe_time, 1);
    EXPECT_EQ(ui.message_texts(), (std::vector<std::string>{
                                      "for animal: 1 no safetime can be determined within time-frame",
                                      "for animal: 3 no safetime can be determined within time-frame"}));
    EXPECT_EQ(ui.last_status(), "for some/all animals no safetime was reached within time-frame");
    EXPECT_EQ(s->shell.plot_ready, 1);
}

struct CheckCase {
    const char* name;
    std::function<void(Session&)> spoil;
    std::string message;
    // The case by its name in test output, not as the bytes of the record.
    friend void PrintTo(const CheckCase& c, std::ostream* os) { *os << c.name; }
};

const CheckCase check_cases[] = {
    {"no_dataset", [](Session& s) { s.dataset = Dataset{}; }, "select a data file!!!"},
    {"first_mean_zero", [](Session& s) { s.dataset.conc_mean(1, 1) = 0; }, "select a data file!!!"},
    {"no_loq", [](Session& s) { s.dataset.loq = 0; }, "set a detection limit!!!"},
    {"negative_loq_before_mrl", [](Session& s) { s.dataset.loq = -1; s.dataset.mrl = 0; }, "set a detection limit!!!"},
    {"no_mrl", [](Session& s) { s.dataset.mrl = 0; }, "set an MRL!!!"},
    {"mrl_not_a_number", [](Session& s) { s.dataset.mrl = std::nan(""); }, "set an MRL!!!"},
    {"single_animal", [](Session& s) { s.dataset.ntot = 1; }, "at least 2 animals are needed for a tolerance limit!!!"},
};

class InputChecks : public ::testing::TestWithParam<CheckCase> {};

TEST_P(InputChecks, TtscRefusesWithOneMessage) {
    const CheckCase& c = GetParam();
    auto s = ten_animals_safe_at_24();
    c.spoil(*s);
    s->shell.wt_text = "12.5";
    s->shell.method_text = "SCPM";
    s->settings.wt_result = 12.5;
    s->shell.plot_ready = 0;
    ScriptedUi ui;
    ttsc_command(*s, ui);
    ASSERT_EQ(ui.messages().size(), 1u);
    EXPECT_EQ(ui.messages()[0].text, c.message);
    EXPECT_EQ(ui.messages()[0].title, "program-message");
    EXPECT_EQ(ui.messages()[0].icon, MessageIcon::question);
    EXPECT_EQ(s->shell.wt_text, "");
    EXPECT_EQ(s->shell.method_text, "");
    EXPECT_EQ(s->shell.plot_ready, 0);
    EXPECT_EQ(s->ttsc.n_test_conc, 0);
    // Only a refusal for too few animals clears the number: the dataset is there then.
    EXPECT_EQ(s->settings.wt_result, std::string(c.name) == "single_animal" ? 0 : 12.5);
}

TEST_P(InputChecks, TscRefusesTwiceOnceForItsTtscRun) {
    const CheckCase& c = GetParam();
    auto s = ten_animals_safe_at_24();
    c.spoil(*s);
    s->settings.wt_result = 12.5;
    ScriptedUi ui;
    tsc_command(*s, ui);
    EXPECT_EQ(ui.message_texts(), (std::vector<std::string>{c.message, c.message}));
    EXPECT_EQ(s->shell.wt_text, "");
    EXPECT_EQ(s->shell.method_text, "");
    EXPECT_EQ(s->settings.wt_result, 0);
}

INSTANTIATE_TEST_SUITE_P(Cases, InputChecks, ::testing::ValuesIn(check_cases),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace clearance
