#pragma once

#include <QApplication>
#include <QDir>
#include <QPixmap>
#include <QString>
#include <QWidget>
#include <ostream>

namespace clearance::testing {

// Lets queued events (painting, activation, deferred deletion) happen.
inline void settle() {
    for (int i = 0; i < 3; ++i) QApplication::processEvents();
}

// Saves a picture of the widget under the build's artifacts folder, named after the scale it was
// taken at (main_window@1x.png, main_window@2x.png), for a person to look at.
inline QString save_screenshot(QWidget& w, const QString& name) {
    settle();
    QDir().mkpath(CLEARANCE_ARTIFACTS);
    const QPixmap shot = w.grab();
    const QString path =
        QDir(CLEARANCE_ARTIFACTS).filePath(QString("%1@%2x.png").arg(name).arg(shot.devicePixelRatio()));
    shot.save(path);
    return path;
}

}  // namespace clearance::testing

// Readable failure output for Qt strings.
QT_BEGIN_NAMESPACE
inline void PrintTo(const QString& s, std::ostream* os) { *os << '"' << s.toStdString() << '"'; }
inline void PrintTo(const QStringList& l, std::ostream* os) {
    *os << '{';
    for (int i = 0; i < l.size(); ++i) *os << (i ? ", \"" : "\"") << l[i].toStdString() << '"';
    *os << '}';
}
QT_END_NAMESPACE
