#pragma once

#include <QImage>
#include <QWidget>

#include <string>

#include "model/ui.h"

namespace clearance::gui {

// The pixels of a window's drawing area as the screen shows them, with the boxes that lie on it,
// at the screen's pixel density.
QImage capture_window_image(QWidget& drawing_area);

// The print commands of the plot windows: the drawing area's image on one page of the shared
// printer, as large as the printable area allows while keeping its proportions, from the area's
// top left corner; the page is sent at once. Without a printer the page goes into a PDF file the
// user names. False when nothing was printed (the file question cancelled, or the printout
// failed, which ui is told).
// The page is headed "title - file  page 1 of 1": title is the window's caption.
bool print_window_image(QWidget& drawing_area, QWidget* dialog_parent, Ui* ui, const std::string& file_name = {});

}  // namespace clearance::gui
