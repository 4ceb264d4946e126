#include "gui/window_printing.h"

#include <QPixmap>

#include "gui/printer_setup.h"

namespace clearance::gui {

QImage capture_window_image(QWidget& drawing_area) {
    // grab() renders the widget and its children as they are painted on the screen, also where
    // another window covers them, so the picture never shows a stranger's window.
    return drawing_area.grab().toImage();
}

bool print_window_image(QWidget& drawing_area, QWidget* dialog_parent, Ui* ui, const std::string& file_name) {
    const QImage picture = capture_window_image(drawing_area);
    const std::string title = drawing_area.window()->windowTitle().trimmed().toStdString();
    return print_picture(picture, dialog_parent, ui, {title, file_name});
}

}  // namespace clearance::gui
