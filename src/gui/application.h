#pragma once

#include <QObject>
#include <QPointer>
#include <QString>
#include <memory>

#include "gui/disclaimer_window.h"
#include "gui/main_window.h"
#include "gui/overview_window.h"
#include "gui/qt_ui.h"
#include "gui/start_window.h"
#include "model/session.h"

namespace clearance::gui {

// The desktop program: the one Session, the Ui and the windows that show it. Starts in the start
// window; Continue leads to the main window.
class Application : public QObject {
    Q_OBJECT
public:
    // ui answers the questions of every command; without one the real message and input boxes do.
    explicit Application(Ui* ui = nullptr);
    ~Application() override;

    // Sets the start-up values and shows the start window.
    void open_start_window();
    // The file named on the command line: Continue reads it once the main window is up, as if it
    // had been clicked in the file browser.
    void open_on_continue(const QString& path) { file_on_continue_ = path; }
    // The start window's commands.
    void continue_to_main();
    void toggle_disclaimer();
    // The disclaimer's Return.
    void return_from_disclaimer();
    // After a Total Analysis the main window gives way to the overview, whose Return brings it back.
    void show_overview();
    void return_from_overview();

    Session& session() { return session_; }
    StartWindow* start_window() const { return start_; }
    DisclaimerWindow* disclaimer_window() const { return disclaimer_; }
    MainWindow* main_window() const { return main_; }
    OverviewWindow* overview_window() const { return overview_; }

signals:
    // The program is to end (File > Exit, or the start window closed).
    void quit_requested();

private:
    Session session_;
    std::unique_ptr<QtUi> own_ui_;
    Ui& ui_;
    QPointer<StartWindow> start_;
    QPointer<DisclaimerWindow> disclaimer_;
    QPointer<MainWindow> main_;
    QPointer<OverviewWindow> overview_;
    QString file_on_continue_;
};

}  // namespace clearance::gui
