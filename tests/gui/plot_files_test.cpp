// A plot saved from its window ("save plot as...") and the same plot written by `clearance plot`
// are one picture: the same drawing code on the same kind of canvas, so the same labels and the
// same pixels for the same size.

#include <gtest/gtest.h>

#include <QDir>
#include <QImage>
#include <QProcess>
#include <QTemporaryDir>
#include <cmath>
#include <memory>

#include "dataset/zev_file.h"
#include "gui/detailed_plot_window.h"
#include "gui/distribution_window.h"
#include "gui/plot_export.h"
#include "gui/plot_window.h"
#include "gui_test_support.h"
#include "shell/analysis_commands.h"
#include "shell/file_commands.h"
#include "support/dataset_builder.h"
#include "support/scripted_ui.h"

namespace clearance::gui {
namespace {

using clearance::testing::DatasetBuilder;
using clearance::testing::ScriptedUi;
using clearance::testing::settle;

// Twelve cows whose times to safe concentration lie between about 100 and 190 hours, too close for
// a label every 10 hours on the distribution plot's axis; a long file name for the captions.
void write_study(const std::string& path) {
    // Each cow follows c0 * exp(-k * t), sampled every 12 hours up to 168. Cow 1 has c0 = 210 and
    // k = 0.0468, so it falls to the MRL of 1 after ln(210) / 0.0468, about 114 hours. The
    // remainder a % 6 makes k rise and start again, so the times don't simply grow with the animal
    // number.
    DatasetBuilder b;
    b.loq(0.05).mrl(1).cv_method(0.1).header("EXP-2024/117-B", "20 February 2024", "dairy cow");
    for (int a = 1; a <= 12; ++a) {
        std::vector<clearance::testing::SampleSpec> samples;
        const double c0 = 200 * (1 + 0.05 * a);
        const double k = 0.045 * (1 + 0.04 * (a % 6));
        for (int i = 1; i <= 14; ++i) samples.push_back({12.0 * i, {c0 * std::exp(-k * 12 * i)}});
        b.animal(std::move(samples));
    }
    Dataset ds;
    b.build_into(ds);
    ASSERT_TRUE(write_dataset(path, Writer::save_as, 0, ds).ok);
}

// Both pictures get one pixel format, so that the comparison depends on the pixels and not on how
// each file was stored. A file that can't be read stays a null image.
QImage pixels(const QString& path) { return QImage(path).convertToFormat(QImage::Format_ARGB32); }

TEST(PlotFiles, TheWindowsSavedPlotAndTheCommandLinePlotAreOnePicture) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString study = dir.filePath("Rückstandsstudie_Kühe_Öl_zwölf_Tiere_zweimal_täglich_gemolken.zev");
    write_study(study.toStdString());

    Session s;
    ScriptedUi ui;
    ui.answer_defaults();
    ASSERT_TRUE(open_dataset_file(s, ui, study.toStdString(), QFileInfo(study).fileName().toStdString()).ok);
    ttsc_command(s, ui);
    // The window plots show whatever method was run last, so it must be the one named to the
    // command line below.
    ASSERT_EQ(s.shell.method_text, "TTSC");

    QString answer;
    set_plot_file_chooser([&](QWidget*, const QString&) { return answer; });
    QWidget main;
    struct Kind {
        const char* kind;
        std::function<void()> save;
    };
    // The order matters: "total" leaves its window open, and "detailed" starts from that window.
    const Kind kinds[] = {
        {"distribution", [&] {
             // An ASSERT in one of these lambdas leaves only the lambda; the loop below carries on
             // with its own checks.
             show_distribution_plot(s, ui, &main);
             settle();
             ASSERT_NE(open_distribution_window_instance(), nullptr) << ::testing::PrintToString(ui.message_texts());
             open_distribution_window_instance()->action("save_plot")->trigger();
             open_distribution_window_instance()->close();
         }},
        {"total", [&] {
             show_total_plot(s, ui, &main);
             settle();
             ASSERT_NE(open_plot_window_instance(), nullptr);
             open_plot_window_instance()->action("save_plot")->trigger();
         }},
        {"detailed", [&] {
             open_plot_window_instance()->action("dev")->trigger();
             settle();
             open_detailed_plot_instance()->action("save_plot")->trigger();
             open_detailed_plot_instance()->close();
             settle();
             // Closing the detailed plot may bring the total plot back. It has to be gone before
             // the individual plot is asked for.
             if (auto* p = open_plot_window_instance()) p->return_to_main();
         }},
        {"individual", [&] {
             // The same animal as "--animal 2" on the command line.
             ui.answer("2");
             show_individual_plot(s, ui, &main);
             settle();
             open_plot_window_instance()->action("save_plot")->trigger();
             open_plot_window_instance()->return_to_main();
         }},
    };
    for (const Kind& k : kinds) {
        SCOPED_TRACE(k.kind);
        // Set before the save, because the chooser reads it at the moment the window asks for a
        // file.
        answer = dir.filePath(QString("window_%1.png").arg(k.kind));
        k.save();
        settle();
        const QString cli_file = dir.filePath(QString("cli_%1.png").arg(k.kind));
        QProcess cli;
        cli.start(CLEARANCE_CLI, {"plot", study, "--method", "ttsc", "--kind", k.kind, "--animal", "2", "-o", cli_file});
        ASSERT_TRUE(cli.waitForFinished(60000));
        ASSERT_EQ(cli.exitCode(), 0) << cli.readAllStandardError().toStdString();
        const QImage from_window = pixels(answer);
        const QImage from_cli = pixels(cli_file);
        ASSERT_FALSE(from_window.isNull());
        // Compared first, so that a difference in size is reported with its numbers.
        ASSERT_EQ(from_window.size(), from_cli.size());
        EXPECT_TRUE(from_window == from_cli) << "the two pictures differ";
        // QFile::copy doesn't overwrite, so the picture of an earlier run is removed first.
        QFile::remove(QString(CLEARANCE_ARTIFACTS) + QString("/plot_file_%1.png").arg(k.kind));
        QFile::copy(cli_file, QString(CLEARANCE_ARTIFACTS) + QString("/plot_file_%1.png").arg(k.kind));
    }
    // The chooser refers to a local variable of this test and must not be called once that is
    // gone.
    set_plot_file_chooser({});
}

}  // namespace
}  // namespace clearance::gui
