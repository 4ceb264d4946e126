// A number too large for a double gets the same answer in every box that reads one: "invalid
// number!!!", and nothing changes.

#include <gtest/gtest.h>

#include <QAction>
#include <string>
#include <vector>

#include "gui/main_window.h"
#include "gui/plot_window.h"
#include "gui_test_support.h"
#include "shell/file_commands.h"
#include "support/scripted_ui.h"

namespace clearance::gui {
namespace {

using clearance::testing::ScriptedUi;
using clearance::testing::settle;

struct BoxCase {
    const char* name;
    const char* action;     // in the main window, or in the plot window when plot is set
    bool plot = false;
    const char* before = nullptr;  // the animal of the plot window opened first
};

class InvalidNumber : public ::testing::TestWithParam<std::string> {};

TEST_P(InvalidNumber, EveryBoxRefusesItInTheSameWords) {
    const BoxCase boxes[] = {
        {"Tmax", "Tmax1"},           {"log Cmax", "ceemax"},        {"MRL", "MRL1"},
        {"LOQ", "LOQ1"},             {"animals per tank", "animtank1"}, {"animal number", "indivplots"},
        {"plot Tmax", "plot_xmax", true, "1"}, {"plot log Cmax", "plot_ymax", true, "1"},
    };
    for (const BoxCase& b : boxes) {
        SCOPED_TRACE(b.name);
        Session session;
        ScriptedUi ui;
        const std::string fixture = std::string(CLEARANCE_TEST_DATA) + "/duplicate_3_animals.zev";
        ASSERT_TRUE(open_dataset_file(session, ui, fixture, "duplicate_3_animals.zev").ok);
        MainWindow window(session, ui);
        window.open_main_window();
        settle();
        const Session before = session;
        QWidget* target = &window;
        if (b.plot) {
            ui.answer(b.before);
            window.action("indivplots")->trigger();
            settle();
            target = open_plot_window_instance();
            ASSERT_NE(target, nullptr);
        }
        ui.clear();
        ui.answer(GetParam());
        QAction* a = target->findChild<QAction*>(b.action);
        ASSERT_NE(a, nullptr);
        // The plot window's Tmax asks again after a refusal; it is then cancelled.
        if (std::string(b.action) == "plot_xmax") ui.cancel();
        a->trigger();
        settle();
        EXPECT_EQ(ui.message_texts(), std::vector<std::string>{"invalid number!!!"});
        EXPECT_EQ(session.settings.tmax, before.settings.tmax);
        EXPECT_EQ(session.settings.scale_cmax, before.settings.scale_cmax);
        EXPECT_EQ(session.dataset.mrl, before.dataset.mrl);
        EXPECT_EQ(session.dataset.loq, before.dataset.loq);
        EXPECT_EQ(session.settings.animals_per_tank, before.settings.animals_per_tank);
        if (PlotWindow* p = open_plot_window_instance()) p->close();
        settle();
    }
}

INSTANTIATE_TEST_SUITE_P(TooLarge, InvalidNumber,
                         ::testing::Values(std::string("1e400"), std::string("-1e400"),
                                           "1" + std::string(1500, '0')));

}  // namespace
}  // namespace clearance::gui
