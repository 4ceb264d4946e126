/*
 * Shows the pre-processed concentrations in a read-only grid, with a caption box and a data set
 * name box above it. show_preprocessed_data has the session prepared first, then finds or builds
 * the window and calls open_preprocessed, which refills table_ from the session, fits the two
 * boxes to their texts and hands the cells to the grid. The grid moves a heading row and column
 * into Qt's headers and remembers how many it moved, so that text() can still be asked in the
 * table's own numbering. The window reads its session by reference, so the session must outlive
 * it.
 */
#include "gui/preprocessed_window.h"

#include <QAbstractButton>
#include <QEvent>
#include <QHeaderView>
#include <QLayout>
#include <QMenuBar>
#include <QStringList>
#include <QStyle>
#include <algorithm>

#include "gui/widget_sizing.h"
#include "gui/twips.h"
#include "shell/show_commands.h"

namespace clearance::gui {
namespace {

// The layout in twips. The grid reaches 30 twips past the window's width; the window is made as
// wide as the grid rather than cutting its border off.
constexpr double window_width = 9435;
// The caption row of 360 twips and the grid of 5445 below it add up to this height; a change to
// one needs the others adjusted.
constexpr double client_height = 5805;
constexpr double caption_height = 360;
constexpr double grid_row_height = 240;

}  // namespace

// Sets up everything that does not depend on the contents: fonts, fixed row heights, colours and
// the corner label. Rows, columns and widths come later from show_table.
CellGrid::CellGrid(const char* name, QWidget* parent) : QTableWidget(parent) {
    setObjectName(name);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setWordWrap(false);
    QFont cells = font();
    cells.setBold(false);
    setFont(cells);
    QFont headings = cells;
    headings.setBold(true);
    horizontalHeader()->setFont(headings);
    verticalHeader()->setFont(headings);
    horizontalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    horizontalHeader()->setHighlightSections(false);
    verticalHeader()->setHighlightSections(false);
    // The minimum is lowered before the default size is set, because Qt holds sections at or above
    // the minimum and a style's own minimum can be taller than a 240 twip row.
    verticalHeader()->setMinimumSectionSize(1);
    verticalHeader()->setDefaultSectionSize(px(grid_row_height));
    horizontalHeader()->setFixedHeight(px(grid_row_height));
    horizontalHeader()->setMinimumSectionSize(1);
    verticalHeader()->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    setCornerButtonEnabled(false);
    // As a grid control shows it: white cells on a dark grey ground where the grid has none.
    QPalette pal = palette();
    pal.setColor(QPalette::Base, QColor(128, 128, 128));
    pal.setColor(QPalette::Window, QColor(128, 128, 128));
    setPalette(pal);
    verticalHeader()->setAutoFillBackground(true);

    // Qt's corner button has no text of its own to set, so a label is laid over it. Mouse events
    // pass through the label to the button beneath.
    corner_ = new QLabel(this);
    corner_->setObjectName(QString(name) + "_corner");
    corner_->setFont(headings);
    corner_->setIndent(px(45));
    corner_->setAttribute(Qt::WA_TransparentForMouseEvents);
    // The button is moved and resized by the table view, not by this class; watching its events is
    // how the label learns of it.
    if (auto* button = findChild<QAbstractButton*>()) button->installEventFilter(this);
}

// Follows the corner button and then passes the event on, so the table's own handling is
// unchanged.
bool CellGrid::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::Resize || event->type() == QEvent::Move || event->type() == QEvent::Show)
        place_corner();
    return QTableWidget::eventFilter(watched, event);
}

// Copies the button's place and visibility to the label and lifts the label above it. It is also
// called at the end of show_table, since new header widths shift the corner.
void CellGrid::place_corner() {
    if (auto* button = findChild<QAbstractButton*>()) {
        corner_->setGeometry(button->geometry());
        corner_->setVisible(button->isVisible());
        corner_->raise();
    }
}

// Replaces the whole contents. At most one row and one column become headers, however many the
// table declares fixed; further fixed ones are shown as ordinary cells. A table of 5 rows and 4
// columns with one of each fixed gives a grid of 4 by 3 plus headers.
void CellGrid::show_table(const CellTable& table) {
    heading_rows_ = table.fixed_rows() > 0 && table.rows() > 0 ? 1 : 0;
    heading_columns_ = table.fixed_columns() > 0 && table.columns() > 0 ? 1 : 0;
    // Drops the old items and header labels but not the row and column counts, which are set next.
    clear();
    setRowCount(table.rows() - heading_rows_);
    setColumnCount(table.columns() - heading_columns_);

    // Labels are set for every section, empty ones too: a section without a label shows its number.
    QStringList top;
    for (int c = heading_columns_; c < table.columns(); ++c) top << q(heading_rows_ ? table.cell(0, c) : "");
    setHorizontalHeaderLabels(top);
    QStringList side;
    for (int r = heading_rows_; r < table.rows(); ++r) side << q(heading_columns_ ? table.cell(r, 0) : "");
    setVerticalHeaderLabels(side);
    horizontalHeader()->setVisible(heading_rows_ == 1);
    verticalHeader()->setVisible(heading_columns_ == 1);
    corner_->setText(heading_rows_ && heading_columns_ ? q(table.cell(0, 0)) : QString());

    // A column is as wide as designed, or wider where a text of it would be cut otherwise.
    const int header_margin = 2 * style()->pixelMetric(QStyle::PM_HeaderMargin, nullptr, this);
    // Here c counts the table's columns, heading column included, so the grid's column is c -
    // heading_columns_. Heading texts are measured in the bold header font and the rest in the
    // cell font, and the larger need wins.
    for (int c = 0; c < table.columns(); ++c) {
        const double w = table.column_width(c);
        QStringList cells, headings;
        for (int r = heading_rows_; r < table.rows(); ++r) (c < heading_columns_ ? headings : cells) << q(table.cell(r, c));
        if (heading_rows_) headings << q(table.cell(0, c));
        const int needed = std::max(cell_width_for(this, font(), cells),
                                    cell_width_for(this, horizontalHeader()->font(), headings) + header_margin);
        // A designed width is a lower limit: with 100 pixels designed and 130 needed, the column
        // gets 130. A width of 0 or below means none was designed, and the present width takes its
        // place as the limit.
        if (c < heading_columns_)
            verticalHeader()->setFixedWidth(std::max(w > 0 ? px(w) : verticalHeader()->width(), needed));
        else if (w > 0 || needed > columnWidth(c - heading_columns_))
            setColumnWidth(c - heading_columns_, std::max(w > 0 ? px(w) : columnWidth(c - heading_columns_), needed));
    }
    for (int r = heading_rows_; r < table.rows(); ++r) {
        for (int c = heading_columns_; c < table.columns(); ++c) {
            // The grid takes ownership of each item in setItem, and clear() deletes them at the
            // next filling.
            auto* cell = new QTableWidgetItem(q(table.cell(r, c)));
            cell->setBackground(Qt::white);
            cell->setForeground(Qt::black);
            setItem(r - heading_rows_, c - heading_columns_, cell);
        }
    }
    // Leaves no cell current, so none is marked when the window opens.
    setCurrentItem(nullptr);
    place_corner();
}

// Takes the table's numbering and shifts it by the heading counts. With one heading row and
// column, (0, 0) is the corner, (0, 2) the header of grid column 1, and (3, 2) the grid cell (2,
// 1). Positions beyond the grid give a null item and so an empty text.
QString CellGrid::text(int row, int column) const {
    const int r = row - heading_rows_;
    const int c = column - heading_columns_;
    if (r < 0 && c < 0) return corner_->text();
    if (r < 0) {
        const QTableWidgetItem* h = horizontalHeaderItem(c);
        return h ? h->text() : QString();
    }
    if (c < 0) {
        const QTableWidgetItem* h = verticalHeaderItem(r);
        return h ? h->text() : QString();
    }
    const QTableWidgetItem* it = item(r, c);
    return it ? it->text() : QString();
}

PreprocessedWindow::PreprocessedWindow(const Session& session, QWidget* main_window)
    : QMainWindow(main_window), session_(session), main_window_(main_window) {
    setObjectName("mon");
    setWindowTitle("ZEV Data after Pre-processing Window ");
    // No control box, no minimise or maximise button: Return is the way out.
    setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    setFont(sans_font(8.25, true));

    auto* central = new QWidget(this);
    central->setObjectName("mon_background");
    central->setAutoFillBackground(true);
    QPalette pal = central->palette();
    pal.setColor(QPalette::Window, QColor(128, 128, 128));
    central->setPalette(pal);
    // The size is fixed here and the layout constraint below makes the window follow it, so the
    // user cannot resize the window.
    central->setFixedSize(px(window_width), px(client_height));
    setCentralWidget(central);

    const QString white_on_black = "QLineEdit { color: white; background: black; }";
    auto* caption = new QLineEdit(central);
    caption->setObjectName("Text2");
    caption->setReadOnly(true);
    caption->setFocusPolicy(Qt::NoFocus);
    caption->setStyleSheet(white_on_black + " QLineEdit { border: 1px solid #808080; }");
    caption->setGeometry(twips_rect(0, 0, 5445, caption_height));

    auto* name = new QLineEdit(central);
    name->setObjectName("Text1");
    name->setReadOnly(true);
    name->setFocusPolicy(Qt::NoFocus);
    name->setFrame(false);
    name->setStyleSheet(white_on_black);
    QFont name_font = sans_font(8.25, true);
    name_font.setItalic(true);
    name_font.setUnderline(true);
    name->setFont(name_font);
    name->setGeometry(twips_rect(5400, 0, window_width - 5400, caption_height));
    // Drawn after Text2 so that the 45 twips where they overlap belong to the name.
    name->raise();

    grid_ = new CellGrid("Grid1", central);
    grid_->setGeometry(twips_rect(0, caption_height, 9435, 5445));

    QAction* back = menuBar()->addAction("Return");
    back->setObjectName("Back");
    connect(back, &QAction::triggered, this, &PreprocessedWindow::go_back);
    menuBar()->setFont(desktop_font());
    layout()->setSizeConstraint(QLayout::SetFixedSize);
    // Created once the boxes and the grid have their places; fit_captions asks it for their
    // designed rectangles.
    stretch_ = std::make_unique<ColumnStretch>(central);
}

// Works out how much extra width each box needs and at which x it is to be inserted. In twips, the
// overlap is 5445 - 5400 = 45, so a caption needing 6000 asks for 6000 + 45 - 5445 = 600 more at
// 5400. Always starting from the designed rectangles keeps repeated openings from adding up.
void PreprocessedWindow::fit_captions() {
    // The caption grows where the name box begins, the name box at the window's right edge.
    QLineEdit* caption = box("Text2");
    QLineEdit* name = box("Text1");
    const QRect c = stretch_->designed(caption);
    const QRect n = stretch_->designed(name);
    // The name box begins over the caption's last pixels: both need that much more.
    const int overlap = c.left() + c.width() - n.left();
    stretch_->apply({{n.left(), box_width_for(caption, {caption->text()}) + overlap - c.width()},
                     {n.left() + n.width(), box_width_for(name, {name->text()}) + overlap - n.width()}});
}

QLineEdit* PreprocessedWindow::box(const char* name) const { return findChild<QLineEdit*>(name); }

QAction* PreprocessedWindow::action(const char* name) const { return findChild<QAction*>(name); }

// Expects the session to be prepared already. The texts must be in the boxes before fit_captions
// measures them, and the cursor goes to the start so that a long text shows its beginning.
void PreprocessedWindow::open_preprocessed() {
    fill_preprocessed_table(session_, table_);
    box("Text1")->setText(q(table_.data_set));
    box("Text2")->setText(q(table_.caption));
    box("Text1")->setCursorPosition(0);
    box("Text2")->setCursorPosition(0);
    fit_captions();
    grid_->show_table(table_.grid);
    grid_->scrollToTop();
    show();
    centre_on_screen(*this);
    raise();
    activateWindow();
}

// Closing merely hides a window that has an owner, which leaves it ready for reuse. Reading
// main_window_ after close() is valid even with delete-on-close, since Qt defers that deletion;
// the pointer is null if the main window is gone.
void PreprocessedWindow::go_back() {
    close();
    if (main_window_) {
        main_window_->show();
        main_window_->raise();
        main_window_->activateWindow();
    }
}

// Preparation comes first, so a refusal neither creates a window nor refills one already open. A
// reused window still reads the session it was built with, so callers must pass that same session
// each time.
PreprocessedWindow* show_preprocessed_data(Session& session, Ui& ui, QWidget* main_window) {
    if (!prepare_preprocessed_data(session, ui)) return nullptr;
    auto* w = main_window ? main_window->findChild<PreprocessedWindow*>(QString(), Qt::FindDirectChildrenOnly) : nullptr;
    if (!w) {
        w = new PreprocessedWindow(session, main_window);
        // Without an owner nothing would find the window again to reuse it.
        if (!main_window) w->setAttribute(Qt::WA_DeleteOnClose);
    }
    w->open_preprocessed();
    return w;
}

}  // namespace clearance::gui
