/*
 * Lays out a window of fixed design in twips once, in the constructor, and refills it from the
 * session's records at each opening. The constructor gives every box an object name, and fill()
 * finds the boxes again by those names, so the two must agree. open_overview() runs fill(), which
 * ends in fit_layout() to widen columns and boxes to the new texts, and then shows and centres the
 * window. Printing builds its document from the session too, not from what the grid shows.
 */
#include "gui/overview_window.h"

#include <QApplication>
#include <QHeaderView>
#include <QLabel>
#include <algorithm>
#include <QLayout>
#include <QMenuBar>
#include <QPainter>
#include <QPainterPath>

#include "gui/printer_setup.h"
#include "gui/widget_sizing.h"
#include "gui/twips.h"
#include "methods/total_analysis.h"
#include "reports/document_titles.h"
#include "reports/total_analysis_report.h"
#include "text/number_format.h"

namespace clearance::gui {
namespace {

// In twips, like the coordinates handed to px() and twips_rect(). The height is that of the
// central widget alone, without the menu bar.
constexpr double window_width = 9435;
constexpr double client_height = 5595;

// The milk bottle in the upper left corner: a white rounded body with a thick outline, a filled
// cap, the label and a stack of lines under it.
class MilkDrawing : public QWidget {
public:
    explicit MilkDrawing(QWidget* parent) : QWidget(parent) {
        setObjectName("milk_drawing");
        setGeometry(twips_rect(1200, 180, 1515, 2400));
        setAttribute(Qt::WA_TransparentForMouseEvents);
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        // The shapes below use the coordinates of the whole window, as setGeometry() does, so at()
        // takes off this widget's corner. The cap's left edge at 1710 lands 510 twips inside the
        // widget, which starts at 1200.
        const QPointF origin(px(1200), px(180));
        auto at = [&](double l, double t, double w, double h) {
            return QRectF(l / twips_per_pixel, t / twips_per_pixel, w / twips_per_pixel, h / twips_per_pixel)
                .translated(-origin);
        };
        // The blue part is the highest of the three colour bytes, the reverse of the usual RGB
        // order.
        const QColor outline = bgr_colour(0x00800000);  // dark blue
        // Cap and neck.
        p.setPen(QPen(outline, 2));
        p.setBrush(outline);
        p.drawRoundedRect(at(1710, 270, 495, 150), 3, 3);
        p.setBrush(Qt::white);
        p.drawRect(at(1770, 420, 375, 150));
        // Body.
        p.setPen(QPen(outline, 3));
        // Drawn after the neck with the white brush still set. The neck ends at 570 and the body
        // starts at 540, so the body covers the neck's lower edge and the two outlines join.
        p.drawRoundedRect(at(1410, 540, 1095, 1815), 14, 14);
        // The stack of lines under the label: the milk.
        p.setPen(QPen(bgr_colour(0x00C0C0C0), 1));
        // Eight lines, at 1560, 1650 and so on to 2190. A rectangle of height 0 supplies the two
        // end points of each.
        for (double y = 1560; y <= 2220; y += 90) p.drawLine(at(1500, y, 915, 0).topLeft(), at(1500, y, 915, 0).topRight());
    }
};

}  // namespace

OverviewWindow::OverviewWindow(Session& session, Ui& ui, QWidget* parent)
    : QMainWindow(parent), session_(session), ui_(ui) {
    setObjectName("overview");
    setWindowTitle("Overview");
    // No control box: Return is the way back to the main window.
    setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint);

    const QFont form_font = sans_font(8.25, true);
    setFont(form_font);

    auto* central = new QWidget(this);
    // A plain child widget paints the Window colour of its palette only with this switched on.
    central->setAutoFillBackground(true);
    QPalette pal = central->palette();
    pal.setColor(QPalette::Window, bgr_colour(0x00E0E0E0));
    central->setPalette(pal);
    central->setFixedSize(px(window_width), px(client_height));
    // The rules reach the children by class and by object name, so renaming overview_panel or
    // milk_label would lose their look.
    central->setStyleSheet(
        "QFrame#overview_panel { background: #c0c0c0; border: 1px solid #a0a0a0; border-radius: 3px; }"
        "QLineEdit { background: white; color: black; border: 1px solid #808080; padding: 0px 2px; }"
        "QLabel#milk_label { background: #ffffc0; color: #000080; border: 2px solid #000080; }");
    setCentralWidget(central);

    // The labels and boxes are siblings of this frame, not its children. It is made first so that
    // they are stacked above it, and their coordinates stay those of the central widget.
    auto* panel = new QFrame(central);
    panel->setObjectName("overview_panel");
    panel->setGeometry(twips_rect(5940, 90, 3375, 3165));

    struct Row {
        const char* name;
        const char* label;
        double label_left, label_top, box_top;
    };
    const Row rows[] = {{"Text1", "Dataset", 6150, 240, 210},     {"Text6", "Exp. Number", 6150, 570, 540},
                        {"Text5", "Date", 6150, 900, 870},         {"Text2", "Animals/tank", 6150, 1230, 1200},
                        {"Text7", "Species", 6150, 1560, 1530},    {"Text3", "MRL", 6150, 1920, 1860},
                        {"Text4", "TMAX", 6150, 2220, 2190},       {"Text8", "LOQ", 6180, 2520, 2520},
                        {"Text9", "CV-method", 6180, 2880, 2850}};
    for (const Row& r : rows) {
        auto* label = new QLabel(r.label, central);
        label->setObjectName(QString("label_") + r.name);
        // Each label ends 60 twips before the boxes at 7530: one that starts at 6150 is 1320 wide,
        // one at 6180 is 1290.
        label->setGeometry(twips_rect(r.label_left, r.label_top, 7530 - r.label_left - 60, 255));
        auto* box = new QLineEdit(central);
        box->setObjectName(r.name);
        box->setReadOnly(true);
        box->setFocusPolicy(Qt::NoFocus);
        box->setGeometry(twips_rect(7530, r.box_top, 1545, 285));
        // Setting a text leaves the cursor at its end, which would scroll a long text out of view
        // at the front. Moving it to 0 shows the beginning.
        connect(box, &QLineEdit::textChanged, box, [box] { box->setCursorPosition(0); });
    }

    // Made before the label "MILK", which has to lie on top of the bottle. The central widget owns
    // both.
    new MilkDrawing(central);
    auto* milk = new QLabel("MILK", central);
    milk->setObjectName("milk_label");
    QFont milk_font = form_font;
    milk_font.setPointSizeF(13.5);
    milk->setFont(milk_font);
    milk->setAlignment(Qt::AlignCenter);
    milk->setGeometry(twips_rect(1530, 960, 855, 420));

    auto* heading = new QLabel(" Overview of the analysis", central);
    heading->setObjectName("heading");
    QFont heading_font = form_font;
    heading_font.setPointSizeF(12);
    heading->setFont(heading_font);
    heading->setGeometry(twips_rect(120, 3120, 5000, 360));

    // The table holds the results of one confidence level; which one is said beside its heading.
    auto* confidence = new QLabel(central);
    confidence->setObjectName("confidence");
    confidence->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    confidence->setGeometry(twips_rect(5160, 3180, 2535, 300));

    // Row 0 holds the method names, rows 1 to 4 the results, row 5 is a blank divider and row 6
    // the closing line. Column 0 holds the row labels, which is why the table's own headers are
    // hidden.
    grid_ = new QTableWidget(7, 5, central);
    grid_->setObjectName("Grid1");
    grid_->setGeometry(twips_rect(120, 3540, 7575, 1935));
    grid_->horizontalHeader()->hide();
    grid_->verticalHeader()->hide();
    grid_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grid_->setSelectionMode(QAbstractItemView::NoSelection);
    grid_->setFocusPolicy(Qt::NoFocus);
    grid_->setTextElideMode(Qt::ElideNone);
    grid_->setWordWrap(false);
    // Without scroll bars a text wider than its column could not be reached, so fit_layout() has
    // to widen the columns after each fill.
    grid_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    grid_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    for (int c = 0; c < 5; ++c) grid_->setColumnWidth(c, px(1500));
    // The 2 pixels are left for the frame. The division rounds down, so seven rows do not add up
    // to more than the grid's height.
    const int row_px = (px(1935) - 2) / 7;
    for (int r = 0; r < 7; ++r) grid_->setRowHeight(r, row_px);
    QFont cell_font = form_font;
    cell_font.setBold(false);
    grid_->setFont(cell_font);

    QMenu* print = menuBar()->addMenu("Print");
    print->setObjectName("print_ov1");
    QAction* print_table = print->addAction("Print Total Analysis");
    print_table->setObjectName("print_ov2");
    connect(print_table, &QAction::triggered, this, &OverviewWindow::print_table);
    QAction* back = menuBar()->addAction("Return");
    back->setObjectName("ret3");
    connect(back, &QAction::triggered, this, &OverviewWindow::return_requested);
    menuBar()->setFont(desktop_font());

    // The window takes the size its contents ask for and cannot be resized by hand.
    layout()->setSizeConstraint(QLayout::SetFixedSize);
    stretch_ = std::make_unique<ColumnStretch>(central);
}

void OverviewWindow::fit_layout() {
    // The grid's columns take their widest cell; the grid grows by what they gained.
    std::vector<ColumnStretch::Column> columns;
    int grid_extra = 0;
    for (int c = 0; c < grid_->columnCount(); ++c) {
        // Starts from the designed width, not the current one. Repeated openings therefore do not
        // add up, a column shrinks back when its texts get shorter, and the gain is never
        // negative.
        int needed = px(1500);
        for (int r = 0; r < grid_->rowCount(); ++r)
            if (const QTableWidgetItem* item = grid_->item(r, c))
                needed = std::max(needed, cell_width_for(grid_, item->font(), {item->text()}));
        grid_->setColumnWidth(c, needed);
        grid_extra += needed - px(1500);
    }
    const QRect grid = stretch_->designed(grid_);
    // The edge is left plus width because QRect::right() would give one pixel less.
    columns.push_back({grid.left() + grid.width(), grid_extra});
    // The boxes of the panel take their widest text.
    int needed = 0;
    QRect designed;
    // All nine boxes share the same left edge and width, so the rectangle left over from the last
    // one stands for them all, while needed collects the widest text.
    for (QLineEdit* b : findChildren<QLineEdit*>()) {
        designed = stretch_->designed(b);
        needed = std::max(needed, box_width_for(b, {b->text()}));
    }
    columns.push_back({designed.left() + designed.width(), needed - designed.width()});
    stretch_->apply(columns);
}

// Null when no child has this name. fill() uses the result unchecked.
QLineEdit* OverviewWindow::box(const char* name) const { return findChild<QLineEdit*>(name); }

QAction* OverviewWindow::action(const char* name) const { return findChild<QAction*>(name); }

void OverviewWindow::print_table() {
    // Nothing is printed when no document comes back.
    if (const auto doc = print_total_analysis(session_, ui_))
        print_document(*doc, this, &ui_, {total_analysis_title, session_.dataset.data_name});
}

void OverviewWindow::open_overview() {
    // Filled first because this can change the window's size, and centring needs the final one.
    // Raising and activating also bring forward a window that was already open.
    fill();
    show();
    centre_on_screen(*this);
    raise();
    activateWindow();
}

void OverviewWindow::fill() {
    const Dataset& ds = session_.dataset;
    const AnalysisSettings& st = session_.settings;
    // Emptying the boxes first makes even an unchanged text count as a change, so the textChanged
    // handler runs and puts the cursor back at the start.
    for (QLineEdit* b : findChildren<QLineEdit*>()) b->clear();
    box("Text1")->setText(q(ds.data_name));
    box("Text6")->setText(q(ds.exp_no));
    box("Text5")->setText(q(ds.exp_date));
    box("Text2")->setText(q(blank_led_number(st.animals_per_tank)));
    box("Text7")->setText(q(ds.species));
    box("Text3")->setText(q(blank_led_number(ds.mrl)));
    box("Text4")->setText(q(blank_led_number(st.tmax)));
    box("Text8")->setText(q(blank_led_number(ds.loq)));
    box("Text9")->setText(q(blank_led_number(ds.cv_method)));

    // Deletes the old items but keeps the seven rows and five columns.
    grid_->clearContents();
    auto set = [&](int r, int c, const QString& text, bool heading) {
        auto* item = new QTableWidgetItem(text);
        if (heading) {
            // Bold for the method names only; the variant names need the whole column width.
            QFont f = grid_->font();
            f.setBold(r == 0);
            if (c == 0 && r > 0) f.setPointSizeF(8);
            item->setFont(f);
            item->setBackground(bgr_colour(0x00C0C0C0));
        }
        // The grid takes ownership of the item.
        grid_->setItem(r, c, item);
    };
    set(0, 0, "method", true);
    // The name and label tables and the records are all read from index 1 here, matching the
    // grid's positions.
    for (int c = 1; c <= 4; ++c) set(0, c, total_column_names[c], true);
    const double unsafe = session_.scpm.scpm_last_unsafe_time;
    for (int r = 1; r <= 4; ++r) {
        set(r, 0, total_row_labels[r], true);
        for (int c = 1; c <= 4; ++c) set(r, c, q(total_cell_text(session_.total.at(r, c), unsafe)), false);
    }
    set(5, 0, "", true);
    set(6, 0, total_row_labels[5], true);
    // Record row 5 goes into grid row 6, below the divider. Cells 1 to 4 of the divider get no
    // item, which is why fit_layout() tests for null.
    for (int c = 1; c <= 4; ++c) set(6, c, q(plain_number(session_.total.at(5, c))), false);
    // Option 2 means 99%; every other value is shown as 95%.
    findChild<QLabel*>("confidence")->setText(st.conf_option == 2 ? "confidence: 99%" : "confidence: 95%");
    // Has to come last, as it measures the texts just set.
    fit_layout();
}

}  // namespace clearance::gui
