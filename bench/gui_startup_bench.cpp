// The desktop program offscreen: from creating the application's windows to the main window shown
// (start window, Continue, the main window's opening steps), and one redraw of the main plot in the
// real window with an SCLR result present, about a hundred tolerance evaluations.

#include <benchmark/benchmark.h>

#include <QApplication>

#include "gui/application.h"
#include "gui/main_window.h"
#include "methods/sclr_fit.h"
#include "shell/file_commands.h"
#include "model/recording_ui.h"
#include "shell/analysis_commands.h"

namespace clearance::gui {
namespace {

void settle() {
    for (int i = 0; i < 3; ++i) QApplication::processEvents();
}

void BM_StartToMainWindowShown(benchmark::State& state) {
    RecordingUi ui;
    for (auto _ : state) {
        Application program(&ui);
        program.open_start_window();
        settle();
        program.continue_to_main();
        settle();
        benchmark::DoNotOptimize(program.main_window()->isVisible());
    }
}
BENCHMARK(BM_StartToMainWindowShown)->Unit(benchmark::kMillisecond);

void BM_MainPlotRedrawWithSclr(benchmark::State& state) {
    RecordingUi ui;
    ui.set_keep_progress_history(false);
    Session session;
    open_dataset_file(session, ui, std::string(CLEARANCE_EXAMPLES) + "/duplicate.zev", "duplicate.zev");
    sclr_command(session, ui);
    MainWindow window(session, ui);
    window.open_main_window();
    settle();
    for (auto _ : state) {
        window.redraw_plot();
        settle();
    }
    state.counters["sclr_ok"] = session.sclr.sclr_ok;
}
BENCHMARK(BM_MainPlotRedrawWithSclr)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace clearance::gui

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
