/*
 * Shows two tables of regression results, one above the other, in a fixed-size window on black.
 * show_regression_results is the way in: it finds or makes the window, then
 * open_regression_results fills the tables from the session and brings it to the front. Return
 * closes it and goes back to the main window.
 */
#include "gui/regression_window.h"

#include <QLayout>
#include <QMenuBar>

#include "gui/twips.h"

namespace clearance::gui {
namespace {

// Grid1 spans the whole 9435 twips, 45 more than the window's width; the window is made as wide
// as its grids. Grid2 ends at 3300 + 2745.
constexpr double window_width = 9435;
constexpr double client_height = 6045;

QLabel* heading(QWidget* parent, const char* name, const char* text, double left, double top) {
    auto* l = new QLabel(text, parent);
    l->setObjectName(name);
    QFont f = sans_font(8.25, true);
    f.setPointSizeF(9.75);
    l->setFont(f);
    l->setStyleSheet("QLabel { color: white; background: black; }");
    l->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    l->setGeometry(twips_rect(left, top, 4755, 405));
    return l;
}

}  // namespace

RegressionWindow::RegressionWindow(const Session& session, QWidget* main_window)
    : QMainWindow(main_window), session_(session), main_window_(main_window) {
    setObjectName("Regresult");
    setWindowTitle("ZEV Regression Results Window");
    // With these hints the title bar carries no close button of its own, which leaves the Return
    // menu entry as the way out.
    setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    setFont(sans_font(8.25, true));

    auto* central = new QWidget(this);
    central->setObjectName("Regresult_background");
    central->setAutoFillBackground(true);
    QPalette pal = central->palette();
    pal.setColor(QPalette::Window, Qt::black);
    central->setPalette(pal);
    central->setFixedSize(px(window_width), px(client_height));
    setCentralWidget(central);

    // The headings reach below the top of their grids; each grid is made after its heading so
    // that it lies over the heading's lower edge instead of under it.
    heading(central, "Label1", "Regression Results SCLR", 2370, 0);
    // The heading reaches down to 405 and this grid starts at 270, so it covers the lowest 135
    // twips; the second pair overlaps by the same amount.
    sclr_grid_ = new CellGrid("Grid1", central);
    sclr_grid_->setGeometry(twips_rect(0, 270, 9435, 2745));
    heading(central, "Label2", "Regression Results SCPM", 2340, 3030);
    scpm_grid_ = new CellGrid("Grid2", central);
    scpm_grid_->setGeometry(twips_rect(-30, 3300, 9435, 2745));

    QAction* back = menuBar()->addAction("Return");
    back->setObjectName("Back");
    connect(back, &QAction::triggered, this, &RegressionWindow::go_back);
    menuBar()->setFont(desktop_font());
    // The window takes its size from the fixed central widget and the menu bar, and cannot be
    // resized by hand.
    layout()->setSizeConstraint(QLayout::SetFixedSize);
}

void RegressionWindow::open_regression_results() {
    // Filled anew at each opening, so a reused window shows the session as it is now.
    fill_regression_tables(session_, tables_);
    sclr_grid_->show_table(tables_.sclr);
    scpm_grid_->show_table(tables_.scpm);
    show();
    centre_on_screen(*this);
    raise();
    activateWindow();
}

void RegressionWindow::go_back() {
    // Under a main window this only hides the window, which is kept for the next opening.
    close();
    if (main_window_) {
        main_window_->raise();
        main_window_->activateWindow();
    }
}

// One window per main window: one found again keeps the session it was made with, and the argument
// is then not used.
RegressionWindow* show_regression_results(const Session& session, QWidget* main_window) {
    auto* w = main_window ? main_window->findChild<RegressionWindow*>(QString(), Qt::FindDirectChildrenOnly) : nullptr;
    if (!w) {
        w = new RegressionWindow(session, main_window);
        // Without a parent nothing else would delete the window, so closing it does.
        if (!main_window) w->setAttribute(Qt::WA_DeleteOnClose);
    }
    w->open_regression_results();
    return w;
}

}  // namespace clearance::gui
