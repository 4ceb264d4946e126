#include <QApplication>

#include "gui/application.h"

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QApplication::setApplicationName("Clearance");
    QApplication::setApplicationVersion(CLEARANCE_VERSION);
    QApplication::setQuitOnLastWindowClosed(true);

    clearance::gui::Application program;
    QObject::connect(&program, &clearance::gui::Application::quit_requested, &app, [] {
        // Exit ends the program at once: every window closes, nothing is asked or saved.
        QApplication::closeAllWindows();
        QApplication::quit();
    });
    program.open_start_window();
    return app.exec();
}
