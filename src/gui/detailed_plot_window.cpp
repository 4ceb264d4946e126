/*
 * Draws a plot from the session onto a fixed-size canvas and brings the plot window back when it
 * closes. show_detailed_plot() raises the window that is already visible or builds a new one.
 * Screen and saved file share one drawing routine, while printing takes the client widget itself.
 * The ways out meet in closeEvent(), where returning_ separates the Return command from a close
 * made by the program.
 */
#include "gui/detailed_plot_window.h"

#include <QCloseEvent>
#include <QEvent>
#include <QFileInfo>
#include <QLayout>
#include <QMenuBar>

#include "gui/plot_export.h"
#include "gui/plot_window.h"
#include "gui/twips.h"
#include "gui/window_printing.h"
#include "views/detailed_ttsc_plot.h"

namespace clearance::gui {
namespace {

// The window deletes itself on close, and the QPointer then turns null instead of dangling.
QPointer<DetailedPlotWindow>& instance() {
    static QPointer<DetailedPlotWindow> w;
    return w;
}

}  // namespace

DetailedPlotWindow::DetailedPlotWindow(Session& session, Ui& ui, QWidget* main_window)
    : QMainWindow(main_window), session_(session), ui_(ui), main_window_(main_window) {
    setObjectName("Form4");
    setWindowTitle("Detailed plot of TTSC-mono analysis ");
    setAttribute(Qt::WA_DeleteOnClose);
    // Asks for a title bar without a close box. The window manager may still send a close, which
    // closeEvent() handles.
    setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    setFont(sans_font(8.25, true));

    client_ = new QWidget(this);
    client_->setObjectName("Form4Client");
    client_->setFixedSize(px(detailed_plot_width), px(detailed_plot_height));
    setCentralWidget(client_);
    picture_ = new CanvasWidget(client_->size(), Qt::white, client_, false);
    picture_->setObjectName("Form4Picture");

    QMenuBar* bar = menuBar();
    bar->setFont(desktop_font());
    QMenu* print = bar->addMenu("Print");
    print->setObjectName("print");
    QAction* print_item = print->addAction("print plot");
    print_item->setObjectName("print_plot");
    connect(print_item, &QAction::triggered, this, [this] { print_plot(); });
    QAction* save = print->addAction("save plot as...");
    save->setObjectName("save_plot");
    connect(save, &QAction::triggered, this, [this] { save_plot_as_command(); });
    QAction* back = bar->addAction("Return");
    back->setObjectName("back_form2");
    connect(back, &QAction::triggered, this, [this] { return_to_plot_window(); });

    // Ties the window to the size of the fixed client area plus the menu bar, so the user cannot
    // resize it.
    layout()->setSizeConstraint(QLayout::SetFixedSize);
}

QAction* DetailedPlotWindow::action(const char* name) const { return findChild<QAction*>(name); }

void DetailedPlotWindow::open_detailed_plot() {
    show();
    centre_on_screen(*this);
    raise();
    activateWindow();
    // Drawn outright, since the activation event may come later or not at all. A second drawing
    // does no harm because redraw() clears first.
    redraw();
}

void DetailedPlotWindow::redraw() {
    QtCanvas& c = canvas();
    c.clear();
    c.set_font(8.25, true);
    draw_detailed_ttsc_plot(session_, c);
}

bool DetailedPlotWindow::event(QEvent* e) {
    if (e->type() == QEvent::WindowActivate) redraw();
    return QMainWindow::event(e);
}

void DetailedPlotWindow::print_plot() { print_window_image(*client_, this, &ui_, session_.dataset.data_name); }

void DetailedPlotWindow::save_plot_as_command() {
    PlotPicture picture;
    picture.width = detailed_plot_width;
    picture.height = detailed_plot_height;
    // Runs on another canvas than the screen's, so the font has to be set here too. The lambda
    // reads the session through this window, which must outlive its use.
    picture.draw = [this](Canvas& c) {
        c.set_font(8.25, true);
        draw_detailed_ttsc_plot(session_, c);
    };
    // Only the last extension is removed: milk.v2.zev gives "milk.v2 TTSC-mono.png". An empty data
    // name gives "plot TTSC-mono.png".
    QString base = QFileInfo(QString::fromStdString(session_.dataset.data_name)).completeBaseName();
    if (base.isEmpty()) base = QStringLiteral("plot");
    picture.suggested_name = base + QStringLiteral(" TTSC-mono.png");
    save_plot_as(picture, this, ui_);
}

void DetailedPlotWindow::return_to_plot_window() {
    if (returning_) return;
    // Set before close(), whose event is not spontaneous; without the flag closeEvent() would take
    // it for the program shutting down and leave the plot window closed.
    returning_ = true;
    close();
}

void DetailedPlotWindow::closeEvent(QCloseEvent* e) {
    QMainWindow::closeEvent(e);
    // Return and the window manager's close bring the plot window back; the program closing its
    // windows on Exit does not.
    if (!returning_ && !e->spontaneous()) return;
    returning_ = true;
    Session& session = session_;
    Ui& ui = ui_;
    // Read from a QPointer, so this is null if the main window is already gone.
    QWidget* main_window = main_window_;
    show_plot_window(session, ui, main_window);
}

DetailedPlotWindow* open_detailed_plot_instance() {
    DetailedPlotWindow* w = instance().data();
    // A closed window lives on, hidden, until its deferred deletion, so the visibility test keeps
    // it from being taken for an open one.
    return w && w->isVisible() ? w : nullptr;
}

void show_detailed_plot(Session& session, Ui& ui, QWidget* main_window) {
    if (DetailedPlotWindow* w = open_detailed_plot_instance()) {
        w->raise();
        w->activateWindow();
        return;
    }
    auto* w = new DetailedPlotWindow(session, ui, main_window);
    instance() = w;
    w->open_detailed_plot();
}

}  // namespace clearance::gui
