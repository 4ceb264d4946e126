#include "gui/pdf_export.h"

#include <QGuiApplication>
#include <QString>
#include <QtGlobal>
#include <cstdio>

#include "gui/printer_setup.h"

namespace clearance::gui {
namespace {

// The tool reports a failed printout in its own words; Qt's notes on the way (a painter that did
// not begin, a runtime directory it had to choose) would only bury them.
void keep_serious_messages(QtMsgType type, const QMessageLogContext&, const QString& text) {
    if (type == QtCriticalMsg || type == QtFatalMsg) std::fprintf(stderr, "%s\n", qPrintable(text));
}

// Printing needs a Qt application for its fonts. The command-line tool never opens a window, so
// it runs on the offscreen platform whether or not the session has a display; the application
// lives until the program ends, after the shared printer that is made later.
void ensure_application() {
    if (QCoreApplication::instance()) return;
    qInstallMessageHandler(keep_serious_messages);
    static int argc = 3;
    static char name[] = "clearance";
    static char platform_option[] = "-platform";
    static char platform[] = "offscreen";
    static char* argv[] = {name, platform_option, platform, nullptr};
    static QGuiApplication app(argc, argv);
}

}  // namespace

bool write_document_pdf(const PrintDocument& doc, const std::string& path, Ui& ui) {
    ensure_application();
    // As if no printer were installed and the user had named this file in the file dialog.
    const QString file = QString::fromStdString(path);
    PrintEnvironment env;
    env.printer_installed = [] { return false; };
    env.choose_pdf_file = [file](QWidget*, const QString&, const QString&) { return file; };
    set_print_environment(std::move(env));
    const bool ok = print_document(doc, nullptr, &ui);
    reset_print_environment();
    return ok;
}

}  // namespace clearance::gui
