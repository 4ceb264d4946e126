/*
 * Shows a distribution chart in a window whose width is worked out from font metrics, with the
 * heading and the dataset name as widgets on top of the picture. show_distribution_plot() runs its
 * check first, then raises the visible window or builds one and has open_distribution_plot() draw
 * it. The chart is drawn at that point only, so raising the window later does not refresh it. A
 * saved picture contains no widgets, so its callback draws the captions as well.
 */
#include "gui/distribution_window.h"

#include <QFileInfo>
#include <QFontMetrics>
#include <algorithm>
#include <QLabel>
#include <QLayout>
#include <QMenuBar>

#include "gui/plot_export.h"
#include "gui/widget_sizing.h"
#include "gui/twips.h"
#include "gui/window_printing.h"
#include "views/distribution_plot.h"

namespace clearance::gui {
namespace {

// Becomes null by itself when the window, which deletes itself on close, is destroyed.
QPointer<DistributionWindow>& instance() {
    static QPointer<DistributionWindow> w;
    return w;
}

// Used for both the screen and the saved file. The table is computed from the session on each
// call, so a saved picture follows the session as it is at that moment.
void draw_chart(const Session& s, Canvas& c) {
    c.set_font(8.25, true);
    draw_distribution_plot(distribution_table(s), c);
}

}  // namespace

DistributionWindow::DistributionWindow(Session& session, Ui& ui, QWidget* main_window)
    : QMainWindow(main_window), session_(session), ui_(ui) {
    setObjectName("plot5");
    setWindowTitle("Distribution of Times to safe Concenteration");
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::MSWindowsFixedSizeDialogHint);
    setFont(sans_font(8.25, true));

    // The layout is made for a narrow face; where the desktop's sans serif is wider, the name box
    // moves right of the heading and the area widens until the x-axis title fits.
    const QFont font = sans_font(8.25, true);
    const QFontMetrics metrics(font);
    const QString heading_text = QString::fromStdString(distribution_heading);
    const int heading_width = std::max(px(3900), metrics.horizontalAdvance(heading_text) + 2);
    // With the heading at its minimum of 3900 the second term is 120 + 3900 + 60 = 4080, the
    // designed position, so the box moves only when the heading needs more room.
    const int box_left = std::max(px(4080), px(120) + heading_width + px(60));
    const int box_width = px(1710);
    const int title_right = px(3500) + metrics.horizontalAdvance(QStringLiteral("Time to safe Concentration")) + px(120);
    // The widest of three needs wins: the designed window, the name box with a margin of 120, and
    // the end of the axis title.
    const int width = std::max({px(distribution_window_width), box_left + box_width + px(120), title_right});

    client_ = new QWidget(this);
    client_->setObjectName("plot5Client");
    client_->setFixedSize(width, px(distribution_window_height));
    // Kept as the lower limit for open_distribution_plot(), which may widen the area for a long
    // name.
    designed_width_ = width;
    client_->setAutoFillBackground(true);
    QPalette white = client_->palette();
    white.setColor(QPalette::Window, Qt::white);
    client_->setPalette(white);
    setCentralWidget(client_);
    // The canvas takes the client's size as it is now and is not resized when the client grows
    // later; the client's own white fill then covers the extra strip.
    picture_ = new CanvasWidget(client_->size(), Qt::white, client_, false);
    picture_->setObjectName("plot5Picture");

    // Made after the canvas because later siblings lie on top; in the other order the picture
    // would hide the heading and the name box.
    auto* heading = new QLabel(heading_text, client_);
    heading->setObjectName("Label1");
    heading->setFont(font);
    heading->setGeometry(px(120), px(120), heading_width, px(285));
    heading->setStyleSheet(QStringLiteral("QLabel { background: white; color: black; }"));

    name_box_ = new QLineEdit(client_);
    name_box_->setObjectName("Text1");
    name_box_->setReadOnly(true);
    name_box_->setFocusPolicy(Qt::NoFocus);
    name_box_->setFont(font);
    name_box_->setGeometry(box_left, px(120), box_width, px(285));

    QMenuBar* bar = menuBar();
    bar->setFont(desktop_font());
    QAction* back = bar->addAction("return");
    back->setObjectName("retu");
    connect(back, &QAction::triggered, this, [this] { return_command(); });
    QAction* print = bar->addAction("print");
    print->setObjectName("pr2");
    connect(print, &QAction::triggered, this, [this] { print_plot(); });
    // The window's menu bar has no Print menu to hold it, so saving sits beside "print".
    QAction* save = bar->addAction("save plot as...");
    save->setObjectName("save_plot");
    connect(save, &QAction::triggered, this, [this] { save_plot_as_command(); });

    // Makes the window follow the client area, including when its fixed size is changed after
    // opening.
    layout()->setSizeConstraint(QLayout::SetFixedSize);
}

QAction* DistributionWindow::action(const char* name) const { return findChild<QAction*>(name); }

void DistributionWindow::open_distribution_plot() {
    show();
    centre_on_screen(*this);
    raise();
    activateWindow();
    canvas().clear();
    draw_chart(session_, canvas());
    name_box_->setText(QString::fromStdString(session_.dataset.data_name));
    // Setting the text leaves the cursor at its end, which would scroll a long name; position 0
    // shows the beginning.
    name_box_->setCursorPosition(0);
    // The box takes the whole name; the window grows with it, on the picture's white.
    const int box_width = std::max(px(1710), box_width_for(name_box_, {name_box_->text()}));
    name_box_->resize(box_width, name_box_->height());
    // The name must be in the box before this is worked out. A short name leaves the designed
    // width, and a long one adds a margin of 120 after the box.
    client_->setFixedSize(std::max(designed_width_, name_box_->x() + box_width + px(120)), client_->height());
}

void DistributionWindow::print_plot() { print_window_image(*client_, this, &ui_, session_.dataset.data_name); }

void DistributionWindow::save_plot_as_command() {
    PlotPicture picture;
    picture.width = distribution_picture_width;
    picture.height = distribution_window_height;
    picture.draw = [this](Canvas& c) {
        draw_chart(session_, c);
        draw_distribution_captions(session_, c);
    };
    // For cow.zev the offered name is "cow distribution.png", and without a data name it is "plot
    // distribution.png".
    QString base = QFileInfo(QString::fromStdString(session_.dataset.data_name)).completeBaseName();
    if (base.isEmpty()) base = QStringLiteral("plot");
    picture.suggested_name = base + QStringLiteral(" distribution.png");
    save_plot_as(picture, this, ui_);
}

void DistributionWindow::return_command() { close(); }

DistributionWindow* open_distribution_window_instance() {
    DistributionWindow* w = instance().data();
    // A window that is closed but not yet deleted is hidden and counts as not open.
    return w && w->isVisible() ? w : nullptr;
}

void show_distribution_plot(Session& session, Ui& ui, QWidget* main_window) {
    // Comes before the search for an open window, so a failed check leaves even a visible one
    // unraised.
    if (!check_distribution_plot(session, ui)) return;
    if (DistributionWindow* w = open_distribution_window_instance()) {
        w->raise();
        w->activateWindow();
        return;
    }
    auto* w = new DistributionWindow(session, ui, main_window);
    instance() = w;
    w->open_distribution_plot();
}

}  // namespace clearance::gui
