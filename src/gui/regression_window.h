#pragma once

#include <QAction>
#include <QLabel>
#include <QMainWindow>
#include <QPointer>

#include "gui/preprocessed_window.h"
#include "model/session.h"
#include "views/regression_table.h"

namespace clearance::gui {

// "ZEV Regression Results Window": the fitted parameters of the last SCLR run per animal (Grid1)
// and of the last SCPM run per time point (Grid2). Computes nothing; each opening refills it.
class RegressionWindow : public QMainWindow {
    Q_OBJECT
public:
    // main_window is brought to the front by Return; it also owns the window.
    RegressionWindow(const Session& session, QWidget* main_window);

    void open_regression_results();

    CellGrid* sclr_grid() const { return sclr_grid_; }
    CellGrid* scpm_grid() const { return scpm_grid_; }
    QLabel* label(const char* name) const { return findChild<QLabel*>(name); }
    QAction* action(const char* name) const { return findChild<QAction*>(name); }
    const RegressionTables& tables() const { return tables_; }

private:
    void go_back();

    const Session& session_;
    QPointer<QWidget> main_window_;
    RegressionTables tables_;
    CellGrid* sclr_grid_ = nullptr;
    CellGrid* scpm_grid_ = nullptr;
};

// Show > "fit parameters": opens the window over the main window (not modal), reusing the one
// already there.
RegressionWindow* show_regression_results(const Session& session, QWidget* main_window);

}  // namespace clearance::gui
