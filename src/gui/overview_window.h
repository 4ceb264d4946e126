#pragma once

#include <QAction>
#include <QLineEdit>
#include <QMainWindow>
#include <QTableWidget>
#include <memory>

#include "gui/widget_sizing.h"

#include "model/session.h"
#include "model/ui.h"

namespace clearance::gui {

// "Overview": the table of the last Total Analysis with the dataset's header and settings. It holds
// nothing of its own and is refilled from the records each time it opens.
class OverviewWindow : public QMainWindow {
    Q_OBJECT
public:
    OverviewWindow(Session& session, Ui& ui, QWidget* parent = nullptr);

    // Centres the window, fills the boxes and the grid, and shows it.
    void open_overview();
    // Print > "Print Total Analysis".
    void print_table();

    QTableWidget* grid() const { return grid_; }
    QLineEdit* box(const char* name) const;
    QAction* action(const char* name) const;

signals:
    // Return: the main window opens again.
    void return_requested();

private:
    // Widens the grid's columns and the boxes to their texts, the window with them.
    void fit_layout();
    void fill();

    Session& session_;
    Ui& ui_;  // asks and tells for the printing of the table
    QTableWidget* grid_ = nullptr;
    std::unique_ptr<ColumnStretch> stretch_;
};

}  // namespace clearance::gui
