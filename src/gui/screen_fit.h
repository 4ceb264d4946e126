#pragma once

#include <QRect>
#include <QSize>
#include <QScrollArea>
#include <QWidget>

namespace clearance::gui {

// The windows are laid out at fixed sizes in twips and widen for long texts and large fonts; at a
// scale of 2 on a small screen they would outgrow it, and a menu or button beyond the screen's
// edge cannot be reached. A window kept within the screen shows its content in a scroll area that
// is exactly as large as the content while it fits, and as large as the screen allows (with scroll
// bars) when it does not. The menu bar stays outside the scroll area and wraps its items onto a
// second line when the window is narrower than they are. Whenever the content changes size the
// window is sized again and moved back inside the screen if it grew past an edge.
//
// A QMainWindow has its central widget put into the scroll area; a dialog with a layout has that
// layout (and every widget it holds) moved into it. Done once per window; later calls only size it.
void keep_within_screen(QWidget& window);

// The area a window may take on its screen, without the desktop's panels.
QRect available_area(const QWidget& window);

// The scroll area a window kept within the screen shows its content in; null for another window.
QScrollArea* screen_scroll_area(const QWidget& window);

// What keep_within_screen decides: the size of the scroll area for content of the given size in
// room pixels, with scroll bars of the given thickness where the content does not fit.
QSize scroll_area_size(QSize content, QSize room, int scroll_bar);

}  // namespace clearance::gui
