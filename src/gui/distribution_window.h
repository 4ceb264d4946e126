#pragma once

#include <QAction>
#include <QLineEdit>
#include <QMainWindow>
#include <QPointer>

#include "gui/qt_canvas.h"
#include "model/session.h"
#include "model/ui.h"

namespace clearance::gui {

// "Distribution of Times to safe Concenteration" (plot5): the bar chart of the animals' times to
// safe concentration at the MRL, drawn once when the window opens.
class DistributionWindow : public QMainWindow {
    Q_OBJECT
public:
    DistributionWindow(Session& session, Ui& ui, QWidget* main_window);

    // Centres the window, draws the chart and puts the dataset's name into its box.
    void open_distribution_plot();

    // The menu commands.
    void print_plot();
    void save_plot_as_command();
    void return_command();

    QtCanvas& canvas() { return picture_->canvas(); }
    QWidget& drawing_area() { return *client_; }
    QLineEdit* name_box() const { return name_box_; }
    QAction* action(const char* name) const;

private:
    Session& session_;
    Ui& ui_;
    QWidget* client_ = nullptr;
    CanvasWidget* picture_ = nullptr;
    QLineEdit* name_box_ = nullptr;
    int designed_width_ = 0;  // the client's width before the name box widens it
};

// The distribution window that is shown, or null.
DistributionWindow* open_distribution_window_instance();

// Show > "Plot of distribution (T)TSC": checks that every animal has a time and opens the window,
// or brings the open one to the front.
void show_distribution_plot(Session& session, Ui& ui, QWidget* main_window);

}  // namespace clearance::gui
