#pragma once

#include <QAction>
#include <QMainWindow>
#include <QPointer>

#include "gui/qt_canvas.h"
#include "model/session.h"
#include "model/ui.h"

namespace clearance::gui {

// "Detailed plot of TTSC-mono analysis " (Form4): the TTSC list of the last run on linear axes. It is
// drawn again each time it becomes the active window, so it always shows the records as they are.
class DetailedPlotWindow : public QMainWindow {
    Q_OBJECT
public:
    DetailedPlotWindow(Session& session, Ui& ui, QWidget* main_window);

    // Centres the window, clears it and draws the plot.
    void open_detailed_plot();
    void redraw();

    // The menu commands.
    void print_plot();
    void save_plot_as_command();
    // Closes the window and opens the plot window again.
    void return_to_plot_window();

    QtCanvas& canvas() { return picture_->canvas(); }
    QWidget& drawing_area() { return *client_; }
    QAction* action(const char* name) const;

protected:
    bool event(QEvent* e) override;
    void closeEvent(QCloseEvent* e) override;

private:
    Session& session_;
    Ui& ui_;
    QPointer<QWidget> main_window_;
    QWidget* client_ = nullptr;
    CanvasWidget* picture_ = nullptr;
    bool returning_ = false;
};

// The detailed plot window that is shown, or null.
DetailedPlotWindow* open_detailed_plot_instance();

// "plot analysis" of the plot window: opens the detailed TTSC plot.
void show_detailed_plot(Session& session, Ui& ui, QWidget* main_window);

}  // namespace clearance::gui
