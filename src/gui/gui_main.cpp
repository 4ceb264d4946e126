#include <QApplication>
#include <QFileInfo>
#include <QStringList>
#include <cstdio>

#include "gui/application.h"

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QApplication::setApplicationName("Clearance");
    QApplication::setApplicationVersion(CLEARANCE_VERSION);
    QApplication::setQuitOnLastWindowClosed(true);

    // One optional argument, the dataset to open, as a file manager passes it; Qt has already
    // taken its own options (-platform and the like) out of the list.
    const QStringList args = QApplication::arguments();
    if (args.size() > 2 || (args.size() == 2 && args[1].startsWith('-'))) {
        std::fprintf(stderr, "usage: clearance-gui [FILE.zev]\n");
        return 2;
    }

    clearance::gui::Application program;
    if (args.size() == 2) program.open_on_continue(QFileInfo(args[1]).absoluteFilePath());
    QObject::connect(&program, &clearance::gui::Application::quit_requested, &app, [] {
        // Exit has asked about unsaved work already: every window closes, nothing more is asked.
        QApplication::closeAllWindows();
        QApplication::quit();
    });
    program.open_start_window();
    return app.exec();
}
