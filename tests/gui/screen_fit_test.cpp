// Every window of the program on the largest study a dataset holds (50 animals, 50 milkings, 3
// replicates) with header texts of 60 and more characters: none may be larger than the screen or
// open with an edge beyond it, its menus and buttons must be reachable, and it opens centred. The
// ctest run gui_small_screen_at_2x gives it a 1280 x 800 screen at a scale of 2 (640 x 400 logical
// pixels), where nearly every window has to scroll; a picture of each window is kept.

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QRadioButton>
#include <QTest>
#include <QLineEdit>
#include <QMenuBar>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <cmath>

#include "gui/application.h"
#include "gui/detailed_plot_window.h"
#include "gui/distribution_window.h"
#include "gui/entry_flow.h"
#include "gui/entry_milking_times.h"
#include "gui/entry_multiple_input.h"
#include "gui/plot_window.h"
#include "gui/preprocessed_window.h"
#include "gui/regression_window.h"
#include "gui/screen_fit.h"
#include "gui/wt_list_window.h"
#include "gui_test_support.h"
#include "support/dataset_builder.h"
#include "support/scripted_ui.h"

namespace clearance::gui {
namespace {

using clearance::testing::DatasetBuilder;
using clearance::testing::save_screenshot;
using clearance::testing::ScriptedUi;
using clearance::testing::settle;

const std::string long_exp_no = "EXP-2024/117-B Rückstandsstudie Kühe, Öl-Formulierung, Maß ß (Teil 2)";
const std::string long_date = "20. Februar 2024 bis 14. April 2024, Probenahme zweimal täglich (Kühe)";
const std::string long_species = "Milchkuh (Holstein-Friesian), zweite Laktation, Öl intramammär, Gewicht ß";

void build_long_study(Dataset& ds) {
    DatasetBuilder b;
    b.loq(0.01).mrl(0.5).cv_method(0.1).name("Rückstandsstudie_Kühe_Öl_50_Tiere_50_Gemelke_dreifach.zev");
    b.header(long_exp_no, long_date, long_species);
    for (int a = 1; a <= 50; ++a) {
        std::vector<clearance::testing::SampleSpec> samples;
        const double c0 = 1150 * (1 + 0.013 * (a % 11));
        const double k = 0.0045 * (1 + 0.02 * (a % 7));
        for (int i = 1; i <= 50; ++i) {
            const double t = 42.5 * i;
            const double c = c0 * std::exp(-k * t);
            samples.push_back({t, {c * 0.97, c, c * 1.03}});
        }
        b.animal(std::move(samples));
    }
    b.build_into(ds);
}

// Where a window stands against the screen: the test's own words for what went wrong.
std::string where(const QWidget& w) {
    const QRect f = w.frameGeometry();
    const QRect a = available_area(w);
    return w.objectName().toStdString() + " at " + std::to_string(f.x()) + "," + std::to_string(f.y()) + " " +
           std::to_string(f.width()) + "x" + std::to_string(f.height()) + " on a screen of " +
           std::to_string(a.width()) + "x" + std::to_string(a.height());
}

class ScreenFit : public ::testing::Test {
protected:
    void SetUp() override {
        ui_.answer_defaults();
        app_ = std::make_unique<Application>(&ui_);
        app_->open_start_window();
        settle();
    }
    void TearDown() override {
        close_entry_dialogs();
        app_.reset();
        settle();
    }

    Session& session() { return app_->session(); }
    MainWindow& main() { return *app_->main_window(); }

    void load_study() {
        app_->continue_to_main();
        build_long_study(session().dataset);
        session().settings.tmax = 5000;
        session().settings.scale_cmax = 3;
        main().open_main_window();
        settle();
    }

    // The window keeps within the screen, is centred on it (or, larger than the screen would allow,
    // placed at its top left), and every menu item and button of it can be reached.
    void expect_on_screen(QWidget* w, const QByteArray& name_bytes) {
        const char* name = name_bytes.constData();
        ASSERT_NE(w, nullptr) << name;
        settle();
        save_screenshot(*w, "screen_" + QString::fromUtf8(name_bytes));
        const QRect area = available_area(*w);
        const QRect frame = w->frameGeometry();
        EXPECT_TRUE(area.contains(frame)) << name << ": " << where(*w) << (screen_scroll_area(*w) ? " (scrolls)" : "");
        const QPoint off = frame.center() - area.center();
        const bool centred = std::abs(off.x()) <= 1 && std::abs(off.y()) <= 1;
        EXPECT_TRUE(centred || frame.width() >= area.width() - 1 || frame.height() >= area.height() - 1)
            << name << " is not centred: " << where(*w);
        if (auto* mw = qobject_cast<QMainWindow*>(w); mw && mw->menuWidget()) {
            QMenuBar* bar = mw->menuBar();
            EXPECT_TRUE(w->rect().contains(QRect(bar->mapTo(w, QPoint(0, 0)), bar->size())))
                << name << ": the menu bar runs off the window";
            for (QAction* a : bar->actions())
                if (a->isVisible())
                    EXPECT_TRUE(bar->rect().contains(bar->actionGeometry(a)))
                        << name << ": menu " << a->text().toStdString() << " cannot be reached";
        }
        // A button off the part of the window on screen must lie in the scroll area, which brings
        // it into view.
        QScrollArea* scroll = screen_scroll_area(*w);
        for (QPushButton* b : w->findChildren<QPushButton*>()) {
            if (!b->isVisibleTo(w)) continue;
            const QRect r(b->mapTo(w, QPoint(0, 0)), b->size());
            if (w->rect().contains(r)) continue;
            EXPECT_TRUE(scroll && scroll->isAncestorOf(b)) << name << ": button " << b->text().toStdString()
                                                           << " lies off the window";
            if (scroll && scroll->isAncestorOf(b)) {
                scroll->ensureWidgetVisible(b, 0, 0);
                const QRect shown(b->mapTo(scroll->viewport(), QPoint(0, 0)), b->size());
                EXPECT_TRUE(scroll->viewport()->rect().contains(shown))
                    << name << ": button " << b->text().toStdString() << " is not brought into view";
            }
        }
        // Content larger than the window is there to be scrolled to, to its last pixel.
        if (scroll && scroll->widget()) {
            const QSize content = scroll->widget()->size();
            const QSize view = scroll->viewport()->size();
            EXPECT_EQ(scroll->horizontalScrollBar()->maximum(), std::max(0, content.width() - view.width())) << name;
            EXPECT_EQ(scroll->verticalScrollBar()->maximum(), std::max(0, content.height() - view.height())) << name;
        }
    }

    ScriptedUi ui_;
    std::unique_ptr<Application> app_;

    // The study of the file with the longest header texts of the test data, read as a person would.
    void load_long_header_file() {
        app_->continue_to_main();
        main().read_file_as_chosen(QString(CLEARANCE_TEST_DATA) + "/long_header_texts.zev");
        settle();
        ASSERT_EQ(session().dataset.data_name, "long_header_texts.zev");
    }

    void every_window_of_the_show_menu(const QString& study);
    // The name of a picture of the study's window.
    static QByteArray named(const QString& study, const char* window) { return (study + "_" + window).toUtf8(); }
};

TEST_F(ScreenFit, EveryWindowOfTheShowMenuWithTheLargestStudy) {
    load_study();
    every_window_of_the_show_menu("large");
}

TEST_F(ScreenFit, EveryWindowOfTheShowMenuWithTheLongHeaderFile) {
    load_long_header_file();
    every_window_of_the_show_menu("long_header");
}

void ScreenFit::every_window_of_the_show_menu(const QString& study) {
    main().action("TT")->trigger();
    settle();
    expect_on_screen(&main(), named(study, "main"));

    struct Case {
        const char* action;
        const char* name;
        std::function<QWidget*()> window;
        std::function<void()> close;
    };
    const Case cases[] = {
        {"rep_pre", "report_preview", [&] { return static_cast<QWidget*>(main().report_window()); },
         [&] { main().report_window()->close(); }},
        {"wt_list", "wt_list", [&] { return static_cast<QWidget*>(main().findChild<WtListWindow*>()); },
         [&] { main().findChild<WtListWindow*>()->close(); }},
        {"distr", "distribution", [] { return static_cast<QWidget*>(open_distribution_window_instance()); },
         [] { open_distribution_window_instance()->close(); }},
        {"predat1", "preprocessed", [&] { return static_cast<QWidget*>(main().findChild<PreprocessedWindow*>()); },
         [&] { main().findChild<PreprocessedWindow*>()->close(); }},
        {"totplot1", "total_plot", [] { return static_cast<QWidget*>(open_plot_window_instance()); },
         [] { open_plot_window_instance()->return_to_main(); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        main().action(c.action)->trigger();
        settle();
        QWidget* w = c.window();
        expect_on_screen(w, named(study, c.name));
        if (w) c.close();
        settle();
    }

    main().action("totplot1")->trigger();
    settle();
    ASSERT_NE(open_plot_window_instance(), nullptr);
    open_plot_window_instance()->plot_analysis();
    settle();
    expect_on_screen(open_detailed_plot_instance(), named(study, "detailed_plot"));
    if (auto* d = open_detailed_plot_instance()) d->close();
    if (auto* p = open_plot_window_instance()) p->return_to_main();

    ui_.answer("3");
    main().action("indivplots")->trigger();
    settle();
    expect_on_screen(open_plot_window_instance(), named(study, "individual_plot"));
    if (auto* p = open_plot_window_instance()) p->return_to_main();

    main().action("SCL")->trigger();
    settle();
    main().action("fitparm1")->trigger();
    settle();
    expect_on_screen(main().findChild<RegressionWindow*>(), named(study, "regression"));

    main().action("file_list")->trigger();
    settle();
    expect_on_screen(main().editor_window(), named(study, "editor"));
}

TEST_F(ScreenFit, TheOverviewOfTheTotalAnalysis) {
    load_study();
    main().action("tota")->trigger();
    settle();
    expect_on_screen(app_->overview_window(), "overview");
}

TEST_F(ScreenFit, TheMainWindowIsCentredAgainForTheFileBrowser) {
    load_study();
    main().move(0, 0);
    main().open_data_file();
    settle();
    ASSERT_TRUE(main().browser().visible());
    expect_on_screen(&main(), "main_file_browser");
}

TEST_F(ScreenFit, TheEntryDialogsOfANewStudy) {
    load_study();
    ui_.no();  // the study built in memory was never saved: it may go
    main().action("new_file")->trigger();
    settle();
    QWidget* general = entry_dialog(EntryDialog::general_parameters);
    ASSERT_NE(general, nullptr);
    const std::pair<const char*, std::string> typed[] = {
        {"exp_no", long_exp_no}, {"date", long_date}, {"ntot", "50"}, {"species", long_species},
        {"max_data", "50"},      {"mrl", "0.125"},    {"loq", "0.0125"}};
    for (const auto& [box, text] : typed) {
        QLineEdit* e = general->findChild<QLineEdit*>(box);
        ASSERT_NE(e, nullptr) << box;
        e->setFocus();
        e->selectAll();
        // Typed as a paste: the key simulation knows no umlauts.
        e->insert(QString::fromStdString(text));
    }
    QTest::mouseClick(general->findChild<QCheckBox*>("triplicate"), Qt::LeftButton);
    QTest::mouseClick(general->findChild<QRadioButton*>("hours"), Qt::LeftButton);
    expect_on_screen(general, "entry_general_parameters");
    general->findChild<QPushButton*>("next")->click();
    settle();

    auto* milking = static_cast<MilkingTimesDialog*>(entry_dialog(EntryDialog::milking_times));
    ASSERT_NE(milking, nullptr);
    for (int k = 1; k <= 50; ++k) {
        milking->time_box(k)->setFocus();
        QTest::keyClicks(milking->time_box(k), QString::number(1000 + 42.5 * k, 'f', 1));
    }
    expect_on_screen(milking, "entry_milking_times");
    milking->findChild<QPushButton*>("next")->click();
    settle();

    expect_on_screen(entry_dialog(EntryDialog::multiple_input), "entry_multiple_input");
}

// What the window's scroll area is sized to: the content while it fits, else the room with a
// scroll bar across the side that does not fit, and the other side narrowed by it when needed.
TEST(ScrollAreaSize, ContentFitsOrScrollsInTheRoomTheScreenLeaves) {
    struct Case {
        const char* what;
        QSize content, room;
        QSize expected;
    };
    constexpr int bar = 16;
    const Case cases[] = {
        {"fits", {600, 380}, {640, 400}, {600, 380}},
        {"exactly fits", {640, 400}, {640, 400}, {640, 400}},
        {"too tall: a bar at the side, room permitting", {600, 900}, {640, 400}, {616, 400}},
        {"too tall with no room for the bar: scrolls both ways", {630, 900}, {640, 400}, {640, 400}},
        {"too wide: a bar below", {1300, 300}, {640, 400}, {640, 316}},
        {"too wide, and the bar below makes it too tall", {1300, 390}, {640, 400}, {640, 400}},
        {"too large both ways", {2000, 2000}, {640, 400}, {640, 400}},
    };
    for (const Case& c : cases) EXPECT_EQ(scroll_area_size(c.content, c.room, bar), c.expected) << c.what;
}

}  // namespace
}  // namespace clearance::gui
