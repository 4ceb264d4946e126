#include <QApplication>
#include <QByteArray>
#include <cstdio>

#include <gtest/gtest.h>

// The windows need a QApplication; the tests run without a screen unless one is asked for.
namespace {

// The offscreen platform says so each time a window is raised or sized; that is no news.
void quiet_handler(QtMsgType type, const QMessageLogContext&, const QString& text) {
    if (text.startsWith("This plugin does not support")) return;
    if (type == QtDebugMsg || type == QtInfoMsg) return;
    fprintf(stderr, "%s\n", qPrintable(text));
}

}  // namespace

int main(int argc, char** argv) {
    qInstallMessageHandler(quiet_handler);
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", QByteArray("offscreen"));
    QApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
