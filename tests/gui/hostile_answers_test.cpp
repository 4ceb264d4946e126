#include <gtest/gtest.h>

#include <QAction>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <cmath>
#include <string>
#include <vector>

#include "gui/dataset_editor_window.h"
#include "gui/entry_flow.h"
#include "gui/main_window.h"
#include "gui/plot_window.h"
#include "gui_test_support.h"
#include "shell/file_commands.h"
#include "model/recording_ui.h"

namespace clearance::gui {
namespace {

using clearance::testing::settle;

// Answers the first input box of a command with the hostile text and cancels every later one, so
// a command that asks again after a refusal ends as a person would end it. Every OK/Cancel and
// Yes/No question is answered OK / Yes.
class HostileUi : public RecordingUi {
public:
    void arm(const std::string& answer) {
        answer_ = answer;
        armed_ = true;
    }
    std::string input(const std::string& prompt, const std::string& title, const std::string& default_text,
                      ScreenPosition position) override {
        RecordingUi::input(prompt, title, default_text, position);
        if (!armed_) return "";
        armed_ = false;
        return answer_;
    }

private:
    std::string answer_;
    bool armed_ = false;
};

const std::vector<std::string> hostile_answers = {
    "", "abc", "1e400", "-0", "1,5,5", "1.000,5", "1 000", "-1e400", "nan", "inf", std::string(10000, '9'),
    std::string(10000, 'x'), "0", "-7", "2.5", "\t12", "3e-400",
};

// What must hold of the records whatever was typed.
void expect_invariants(const Session& s, const std::string& where) {
    SCOPED_TRACE(where);
    const AnalysisSettings& st = s.settings;
    EXPECT_TRUE(std::isfinite(st.tmax));
    EXPECT_TRUE(std::isfinite(st.scale_cmax));
    EXPECT_EQ(st.scale_cmax, std::floor(st.scale_cmax));
    EXPECT_TRUE(std::isfinite(st.animals_per_tank));
    EXPECT_GE(st.animals_per_tank, 1);
    EXPECT_EQ(st.animals_per_tank, std::floor(st.animals_per_tank));
    EXPECT_TRUE(std::isfinite(st.wt_result));
    const Dataset& ds = s.dataset;
    EXPECT_TRUE(std::isfinite(ds.mrl));
    EXPECT_TRUE(std::isfinite(ds.loq));
    EXPECT_TRUE(std::isfinite(ds.cv_method));
    ASSERT_GE(ds.ntot, 0);
    ASSERT_LE(ds.ntot, DatasetLimits::max_animals);
    for (int a = 1; a <= ds.ntot; ++a) {
        ASSERT_GE(ds.n_samples(a), 1) << a;
        ASSERT_LE(ds.n_samples(a), DatasetLimits::max_samples) << a;
        for (int i = 1; i <= ds.n_samples(a); ++i) {
            ASSERT_GE(ds.n_repl(a, i), 1);
            ASSERT_LE(ds.n_repl(a, i), DatasetLimits::max_replicates);
            for (int r = 1; r <= ds.n_repl(a, i); ++r) {
                EXPECT_GT(ds.sample_time(a, i, r), 0) << a << "," << i;
                EXPECT_TRUE(std::isfinite(ds.sample_time(a, i, r)));
                EXPECT_GT(ds.sample_conc(a, i, r), 0) << a << "," << i;
                EXPECT_TRUE(std::isfinite(ds.sample_conc(a, i, r)));
            }
        }
    }
}

class HostileAnswers : public ::testing::TestWithParam<std::string> {
protected:
    void SetUp() override {
        saved_cwd_ = QDir::currentPath();
        ASSERT_TRUE(temp_.isValid());
        // Names typed into save boxes land here, never in the source tree.
        QDir::setCurrent(temp_.path());
        const std::string fixture = std::string(CLEARANCE_TEST_DATA) + "/duplicate_3_animals.zev";
        ASSERT_TRUE(open_dataset_file(session_, ui_, fixture, "duplicate_3_animals.zev").ok);
        window_ = std::make_unique<MainWindow>(session_, ui_);
        window_->open_main_window();
        settle();
    }
    void TearDown() override {
        close_entry_dialogs();
        window_.reset();
        settle();
        QDir::setCurrent(saved_cwd_);
    }

    // check is false for a command that hands over to an entry dialog: while that entry runs, the
    // appended animal or milking has no values yet.
    void answer_in(QWidget* w, const char* action, bool check = true) {
        ASSERT_NE(w, nullptr);
        QAction* a = w->findChild<QAction*>(action);
        ASSERT_NE(a, nullptr) << action;
        ui_.arm(GetParam());
        a->trigger();
        settle();
        if (check) expect_invariants(session_, action);
    }

    QString saved_cwd_;
    QTemporaryDir temp_;
    Session session_;
    HostileUi ui_;
    std::unique_ptr<MainWindow> window_;
};

TEST_P(HostileAnswers, EveryInputBoxKeepsTheRecordsSound) {
    answer_in(window_.get(), "TT");
    for (const char* action : {"Tmax1", "ceemax", "MRL1", "LOQ1", "CV1", "animtank1", "safe_as"})
        answer_in(window_.get(), action);

    // Put the limits back so the plots and the editor have a dataset to work on.
    session_.dataset.mrl = 40;
    session_.dataset.loq = 4;
    answer_in(window_.get(), "TT");
    answer_in(window_.get(), "indivplots");
    answer_in(window_.get(), "totplot1");
    if (QWidget* plot = window_->findChild<QWidget*>("Plot1")) {
        for (const char* action : {"text_x", "text_y", "text_c", "plot_xmax", "plot_ymax"}) answer_in(plot, action);
        plot->close();
        settle();
    }

    ui_.arm("");
    window_->action("file_list")->trigger();
    settle();
    for (const char* action : {"total_animal", "total_milking", "delete_sample", "missing_sample",
                               "change_timepoint", "change_conc"}) {
        QWidget* editor = window_->editor_window();
        if (!editor) break;
        answer_in(editor, action);
    }
    // Each of these hands over to an entry dialog after its question, or refuses; an entry closed
    // before its values were stored takes the appended animal or milking out again.
    for (const char* action : {"add_milking", "add_animal"}) {
        QWidget* editor = window_->editor_window();
        if (!editor) break;
        answer_in(editor, action, false);
        close_entry_dialogs();
        settle();
        expect_invariants(session_, std::string(action) + " closed");
    }
    expect_invariants(session_, "end");
    EXPECT_FALSE(window_->busy());
}

INSTANTIATE_TEST_SUITE_P(Answers, HostileAnswers, ::testing::ValuesIn(hostile_answers),
                         [](const ::testing::TestParamInfo<std::string>& info) {
                             return "answer" + std::to_string(info.index);
                         });

}  // namespace
}  // namespace clearance::gui
