#include "gui/application.h"

#include <QCoreApplication>
#include <utility>

#include "gui/accessible_names.h"
#include "gui/twips.h"
#include "shell/start_commands.h"

namespace clearance::gui {

Application::Application(Ui* ui) : own_ui_(ui ? nullptr : std::make_unique<QtUi>()), ui_(ui ? *ui : *own_ui_) {
    // Every control of the windows the program opens gets a name for screen readers.
    if (QCoreApplication* app = QCoreApplication::instance()) app->installEventFilter(new AccessibleNames(this));
}

Application::~Application() {
    delete disclaimer_;
    delete start_;
    delete overview_;
    delete main_;
}

void Application::open_start_window() {
    start_window_opened(session_);

    if (!start_) {
        start_ = new StartWindow();
        start_->setAttribute(Qt::WA_DeleteOnClose);
        connect(start_->continue_action(), &QAction::triggered, this, &Application::continue_to_main);
        connect(start_->disclaimer_action(), &QAction::triggered, this, &Application::toggle_disclaimer);
        connect(start_, &StartWindow::closed_by_user, this, &Application::quit_requested);
    }
    start_->show();
    centre_on_screen(*start_);
    start_->raise();
    start_->activateWindow();
}

void Application::continue_to_main() {
    start_window_continued(session_);
    if (!main_) {
        main_ = new MainWindow(session_, ui_);
        connect(main_, &MainWindow::exit_requested, this, &Application::quit_requested);
        connect(main_, &MainWindow::overview_requested, this, &Application::show_overview);
    }
    // The main window is up before the start window goes, so the program never has no window.
    main_->open_main_window();
    if (disclaimer_) disclaimer_->close();
    if (start_) start_->close_for_continue();
    // Read with the main window as the only window, so a message about the file appears over it.
    if (!file_on_continue_.isEmpty()) main_->read_file_as_chosen(std::exchange(file_on_continue_, QString()));
}

void Application::show_overview() {
    if (!overview_) {
        overview_ = new OverviewWindow(session_, ui_);
        connect(overview_, &OverviewWindow::return_requested, this, &Application::return_from_overview);
    }
    overview_->open_overview();
    // Hidden rather than closed: the program ends when its last window closes.
    if (main_) main_->hide();
}

void Application::return_from_overview() {
    if (overview_) overview_->hide();
    if (main_) main_->open_main_window();
}

void Application::toggle_disclaimer() {
    if (clearance::toggle_disclaimer(session_)) {
        if (!disclaimer_) {
            disclaimer_ = new DisclaimerWindow(start_);
            disclaimer_->setAttribute(Qt::WA_DeleteOnClose);
            connect(disclaimer_, &DisclaimerWindow::return_requested, this, &Application::return_from_disclaimer);
        }
        disclaimer_->show();
        centre_on_screen(*disclaimer_);
        disclaimer_->raise();
    } else {
        return_from_disclaimer();
    }
}

void Application::return_from_disclaimer() {
    if (disclaimer_) disclaimer_->close();
    if (start_) {
        start_->raise();
        start_->activateWindow();
    }
}

}  // namespace clearance::gui
