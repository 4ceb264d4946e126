#pragma once

#include <QFont>
#include <QString>
#include <string>
#include <QGuiApplication>
#include <QRect>
#include <QScreen>
#include <QWidget>
#include <cmath>

#include "views/canvas.h"

namespace clearance::gui {

// Window layouts are given in twips; the screen has 15 twips per logical pixel.
inline int px(double twips) { return static_cast<int>(std::lround(twips / twips_per_pixel)); }

inline QRect twips_rect(double left, double top, double width, double height) {
    return QRect(px(left), px(top), px(width), px(height));
}

// Places the window (with its frame) in the middle of the screen it is on, in whole pixels, after
// keeping it within the screen (screen_fit.h): a window never opens larger than the screen or with
// an edge beyond it.
void centre_on_screen(QWidget& w);

// Colours given as &H00BBGGRR& values.
inline QColor bgr_colour(unsigned value) {
    return QColor(static_cast<int>(value & 0xff), static_cast<int>((value >> 8) & 0xff),
                  static_cast<int>((value >> 16) & 0xff));
}

inline QString q(const std::string& s) { return QString::fromStdString(s); }

// The sans-serif font the windows are laid out for.
inline QFont sans_font(double points, bool bold) {
    QFont f(QStringLiteral("Sans Serif"));
    f.setStyleHint(QFont::SansSerif);
    f.setPointSizeF(points);
    f.setBold(bold);
    return f;
}

// The desktop's own font, spelt out so that a menu bar keeps it under a window with a bold font.
inline QFont desktop_font() {
    QFont f = QGuiApplication::font();
    f.setBold(false);
    f.setItalic(false);
    f.setPointSizeF(f.pointSizeF());
    f.setFamily(f.family());
    return f;
}

}  // namespace clearance::gui
