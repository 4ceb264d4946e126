// Opens every window of the program on the largest study a dataset holds (50 animals, 50 milkings,
// 3 replicates) with withdrawal times of four digits and long header texts, and fails for every
// text on screen that does not fit its widget. A picture of each window is kept at the scale the
// test runs at (run once more with QT_SCALE_FACTOR=2 for the 2x pictures).

#include <gtest/gtest.h>

#include <QApplication>
#include <QListWidget>
#include <algorithm>
#include <QCheckBox>
#include <QComboBox>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollArea>
#include <QTest>
#include <cmath>

#include "gui/application.h"
#include "gui/dataset_name_dialog.h"
#include "gui/detailed_plot_window.h"
#include "gui/distribution_window.h"
#include "gui/entry_general_parameters.h"
#include "gui/entry_milking_times.h"
#include "gui/entry_multiple_input.h"
#include "gui/entry_flow.h"
#include "gui/plot_window.h"
#include "gui/preprocessed_window.h"
#include "gui/regression_window.h"
#include "gui/wt_list_window.h"
#include "gui_test_support.h"
#include "support/dataset_builder.h"
#include "support/scripted_ui.h"
#include "text/number_format.h"
#include "text_fit.h"

namespace clearance::gui {
namespace {

using clearance::testing::cut_texts;
using clearance::testing::DatasetBuilder;
using clearance::testing::describe;
using clearance::testing::save_screenshot;
using clearance::testing::ScriptedUi;
using clearance::testing::settle;

// Depletes slowly enough that the upper tolerance limit falls below the MRL only after 1000 h.
void build_large_study(Dataset& ds) {
    DatasetBuilder b;
    b.loq(0.01).mrl(0.5).cv_method(0.1).name("single_10an_8m_depletion.zev");
    b.header("EXP-2024/117-B (milk, 3 x daily)", "20 February 2024", "dairy cow, Holstein-Friesian");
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

class TextFit : public ::testing::Test {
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
        build_large_study(session().dataset);
        session().settings.tmax = 5000;
        session().settings.scale_cmax = 3;
        main().open_main_window();
        settle();
    }

    // Every cut text of the window, with its picture kept under the name.
    void expect_all_fits(QWidget* w, const char* name) {
        ASSERT_NE(w, nullptr) << name;
        settle();
        save_screenshot(*w, name);
        const auto cuts = cut_texts(w);
        EXPECT_TRUE(cuts.empty()) << name << ":\n" << describe(cuts);
    }

    ScriptedUi ui_;
    std::unique_ptr<Application> app_;
};

TEST_F(TextFit, StartAndDisclaimer) {
    expect_all_fits(app_->start_window(), "fit_start");
    app_->toggle_disclaimer();
    expect_all_fits(app_->disclaimer_window(), "fit_disclaimer");
}

TEST_F(TextFit, MainWindowAndItsResultWindows) {
    load_study();
    main().action("TT")->trigger();
    settle();
    ASSERT_GE(session().ttsc.n_test_conc, 109) << "the list must need more than one screen page";
    expect_all_fits(&main(), "fit_main");

    main().action("wt_list")->trigger();
    auto* wt = main().findChild<WtListWindow*>();
    expect_all_fits(wt, "fit_wt_list");
    // Every page must be reached with Next and show its entries in full.
    const int pages = (session().ttsc.n_test_conc + 107) / 108;
    for (int p = 2; p <= pages; ++p) {
        wt->button("Command1")->click();
        EXPECT_EQ(wt->view().page, p);
        expect_all_fits(wt, QString("fit_wt_list_page%1").arg(p).toUtf8().constData());
    }
    wt->close();

    main().action("distr")->trigger();
    expect_all_fits(open_distribution_window_instance(), "fit_distribution");
    if (auto* d = open_distribution_window_instance()) d->close();

    main().action("predat1")->trigger();
    expect_all_fits(main().findChild<PreprocessedWindow*>(), "fit_preprocessed");
    if (auto* p = main().findChild<PreprocessedWindow*>()) p->close();

    main().action("totplot1")->trigger();
    expect_all_fits(open_plot_window_instance(), "fit_total_plot");
    ASSERT_NE(open_plot_window_instance(), nullptr);
    open_plot_window_instance()->plot_analysis();
    expect_all_fits(open_detailed_plot_instance(), "fit_detailed_plot");
    if (auto* d = open_detailed_plot_instance()) d->close();
    if (auto* p = open_plot_window_instance()) p->return_to_main();

    ui_.answer("3");
    main().action("indivplots")->trigger();
    expect_all_fits(open_plot_window_instance(), "fit_individual_plot");
    if (auto* p = open_plot_window_instance()) p->return_to_main();

    main().action("rep_pre")->trigger();
    expect_all_fits(main().report_window(), "fit_report_preview");
    // The report draws its lines into a picture of its own: each line, the long species and the
    // number of animals at its end included, lies inside the part of the picture the window shows.
    if (auto* r = main().report_window()) {
        auto* scroll = r->findChild<QScrollArea*>("report_workspace");
        ASSERT_NE(scroll, nullptr);
        EXPECT_LE(r->picture()->content_width(), scroll->viewport()->width()) << "a report line runs off the window";
    }

    main().action("file_list")->trigger();
    expect_all_fits(main().editor_window(), "fit_editor");
}

// The widest texts the list's formats give over what a study may hold: test concentrations of
// five digits with four decimals ("#.####"), withdrawal times beyond a Tmax of 5000 ("#.###").
TEST_F(TextFit, WtListOfTheWidestConcentrationsAndTimes) {
    load_study();
    main().action("TT")->trigger();
    settle();
    TtscRecord& t = session().ttsc;
    ASSERT_GE(t.n_test_conc, 2);
    for (int k = 1; k <= t.n_test_conc; ++k) {
        t.test_conc(k) = 29653.3333 + 1.1111 * k;
        t.wt_raw(k) = 9876.543 + k;
        t.wt_mono(k) = 9876.543 + k;
    }
    ASSERT_EQ(format_4(t.test_conc(1)).size(), 10u);
    main().action("wt_list")->trigger();
    auto* wt = main().findChild<WtListWindow*>();
    expect_all_fits(wt, "fit_wt_list_widest");
    ASSERT_NE(wt, nullptr);
    EXPECT_EQ(wt->list(1)->item(0)->text(), "29654.4444");
    wt->close();

    // The detailed plot labels its concentration axis with the same values.
    main().action("totplot1")->trigger();
    ASSERT_NE(open_plot_window_instance(), nullptr);
    open_plot_window_instance()->plot_analysis();
    expect_all_fits(open_detailed_plot_instance(), "fit_detailed_plot_widest");
    if (auto* d = open_detailed_plot_instance()) d->close();
    if (auto* p = open_plot_window_instance()) p->return_to_main();
}

TEST_F(TextFit, AnAbsurdTmaxAndALongAxisText) {
    load_study();
    main().action("TT")->trigger();
    settle();
    session().settings.tmax = 1e300;
    session().shell.text_x_axis = "time after the last treatment (hours, 3 milkings a day)";
    main().redraw_plot();
    expect_all_fits(&main(), "fit_main_tmax_1e300");
    main().action("totplot1")->trigger();
    PlotWindow* plot = open_plot_window_instance();
    ASSERT_NE(plot, nullptr);
    settle();
    save_screenshot(*plot, "fit_total_plot_tmax_1e300");
    // All data then lies on the y-axis, and so does the withdrawal time with its caption: that
    // the circles cover the caption is the scale's doing. Every other text must still fit.
    std::vector<clearance::testing::CutText> cuts;
    for (const auto& c : cut_texts(plot))
        if (!c.where.contains("data drawn over")) cuts.push_back(c);
    EXPECT_TRUE(cuts.empty()) << describe(cuts);
    plot->return_to_main();
}

TEST_F(TextFit, RegressionResultsAfterSclr) {
    load_study();
    main().action("SCL")->trigger();
    settle();
    main().action("fitparm1")->trigger();
    expect_all_fits(main().findChild<RegressionWindow*>(), "fit_regression");
    expect_all_fits(&main(), "fit_main_sclr");
}

TEST_F(TextFit, OverviewOfTheTotalAnalysis) {
    load_study();
    main().action("tota")->trigger();
    settle();
    expect_all_fits(app_->overview_window(), "fit_overview");
}

// Replaces a box's text by typing, as a person would.
void type(QLineEdit* box, const QString& text) {
    box->setFocus();
    box->selectAll();
    QTest::keyClicks(box, text);
}

TEST_F(TextFit, EntryDialogsOfATriplicateStudyInHours) {
    load_study();
    main().action("new_file")->trigger();
    settle();
    QWidget* general = entry_dialog(EntryDialog::general_parameters);
    ASSERT_NE(general, nullptr);
    type(general->findChild<QLineEdit*>("exp_no"), "EXP-2024/117-B (milk, 3 x daily)");
    type(general->findChild<QLineEdit*>("date"), "20 February 2024");
    type(general->findChild<QLineEdit*>("ntot"), "50");
    type(general->findChild<QLineEdit*>("species"), "dairy cow, Holstein-Friesian");
    type(general->findChild<QLineEdit*>("max_data"), "50");
    type(general->findChild<QLineEdit*>("mrl"), "0.125");
    type(general->findChild<QLineEdit*>("loq"), "0.0125");
    QTest::mouseClick(general->findChild<QCheckBox*>("triplicate"), Qt::LeftButton);
    QTest::mouseClick(general->findChild<QRadioButton*>("hours"), Qt::LeftButton);
    expect_all_fits(general, "fit_entry_general_parameters");
    QTest::mouseClick(general->findChild<QPushButton*>("next"), Qt::LeftButton);
    settle();

    auto* milking = static_cast<MilkingTimesDialog*>(entry_dialog(EntryDialog::milking_times));
    ASSERT_NE(milking, nullptr);
    for (int k = 1; k <= 50; ++k) type(milking->time_box(k), QString::number(1000 + 42.5 * k, 'f', 1));
    expect_all_fits(milking, "fit_entry_milking_times");
    QTest::mouseClick(milking->findChild<QPushButton*>("next"), Qt::LeftButton);
    settle();

    auto* input = static_cast<MultipleInputDialog*>(entry_dialog(EntryDialog::multiple_input));
    ASSERT_NE(input, nullptr);
    // Three replicates of six characters each in every list.
    for (int k = 1; k <= 50; ++k) {
        QComboBox* list = input->conc_list(k);
        for (const char* v : {"1163.4", "1098.7", "1210.5"}) {
            list->setFocus();
            QTest::keyClicks(list, v);
            QTest::keyClick(list, Qt::Key_Return);
        }
    }
    expect_all_fits(input, "fit_entry_multiple_input");
}

TEST_F(TextFit, ImportDialog) {
    load_study();
    main().action("import_data")->trigger();
    expect_all_fits(main().findChild<QDialog*>("import_dialog"), "fit_import_dialog");
}

TEST_F(TextFit, FileBrowserAndTheNameBox) {
    load_study();
    main().open_data_file();
    expect_all_fits(&main(), "fit_file_browser");
    // The file lists show 15 entries each.
    for (QListWidget* l : {main().browser().directory_list(), main().browser().file_list()}) {
        const int row = std::max(l->sizeHintForRow(0), QFontMetrics(l->font()).height());
        EXPECT_GE(l->viewport()->height(), 15 * row) << l->objectName().toStdString();
    }

    DatasetNameDialog name("enter datasetname", "name",
                           "/home/residue-studies/2024/EXP-2024-117-B/single_10an_8m_depletion.zev", &main());
    name.show();
    expect_all_fits(&name, "fit_dataset_name");
}

}  // namespace
}  // namespace clearance::gui
