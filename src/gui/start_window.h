#pragma once

#include <QAction>
#include <QMainWindow>

#include "gui/qt_canvas.h"
#include "views/canvas.h"

namespace clearance::gui {

// Size of the start picture in twips (633 x 409 pixels).
inline constexpr double start_picture_width = 633 * twips_per_pixel;
inline constexpr double start_picture_height = 409 * twips_per_pixel;

// Draws the start picture: an example TTSC results plot with the program's name and version.
void draw_start_picture(Canvas& canvas);

// "ZEV start window": the start picture and the two commands Continue and Disclaimer. The
// application decides what the commands do.
class StartWindow : public QMainWindow {
    Q_OBJECT
public:
    explicit StartWindow(QWidget* parent = nullptr);

    QAction* continue_action() const { return continue_; }
    QAction* disclaimer_action() const { return disclaimer_; }
    QtCanvas& picture() { return picture_->canvas(); }

signals:
    // The window was closed from its title bar rather than by Continue.
    void closed_by_user();

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    CanvasWidget* picture_;
    QAction* continue_;
    QAction* disclaimer_;
    bool leaving_ = false;

public:
    // Closes the window on the way to the main window (not a request to end the program).
    void close_for_continue();
};

}  // namespace clearance::gui
