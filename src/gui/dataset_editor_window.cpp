/*
 * Puts the cells held by a DatasetEditor on screen as a grid and sends menu commands back to it.
 * Commands pass through run(), which bars re-entry, calls the presenter, redraws with show_cells()
 * and ends the window through finish() unless the outcome is stay. A second view of the same model
 * lies over the grid's left edge to keep column 0 in sight, so it is placed again when the grid's
 * size or column widths change. busy_ and finished_ decide whether a close is refused, turned into
 * the Return command or let through.
 */
#include "gui/dataset_editor_window.h"

#include <QApplication>
#include <QCloseEvent>
#include <QHeaderView>
#include <QMenu>
#include <QMenuBar>
#include <QTimer>
#include <QScrollBar>
#include <QStyle>
#include <QTableView>
#include <QVBoxLayout>
#include <algorithm>

#include "gui/widget_sizing.h"
#include "gui/twips.h"
#include "model/shared_messages.h"

namespace clearance::gui {
namespace {

// Design sizes in twips, 1440 to the inch, so the 720 of a data column is half an inch. They go
// through px() before they reach a widget, and the two column widths are minimums that
// fit_columns() may exceed.
constexpr double window_width = 12000;
constexpr double window_height = 7800;
constexpr double title_height = 420;
constexpr double time_column_width = 900;
constexpr double data_column_width = 720;

// The headings of the grid, as fixed cells are shown.
const QColor heading_background(192, 192, 192);

}  // namespace

// The editor is built in the initialiser list because the title, the menus and the first
// show_cells() below all read from it.
DatasetEditorWindow::DatasetEditorWindow(Session& session, Ui& ui, QWidget* parent)
    : QMainWindow(parent), session_(session), ui_(ui), editor_(std::make_unique<DatasetEditor>(session, ui)) {
    setObjectName("dataset_editor");
    setWindowTitle("ZEV Total Dataset Display Window");
    setWindowFlag(Qt::Window, true);
    setAttribute(Qt::WA_DeleteOnClose);
    resize(px(window_width), px(window_height));

    auto* central = new QWidget(this);
    central->setObjectName("editor_background");
    central->setAutoFillBackground(true);
    QPalette pal = central->palette();
    pal.setColor(QPalette::Window, Qt::black);
    central->setPalette(pal);
    setCentralWidget(central);

    auto* layout = new QVBoxLayout(central);
    layout->setContentsMargins(px(120), px(60), px(120), px(120));
    layout->setSpacing(px(90));

    title_ = new QLabel(q(editor_->title_text()), central);
    title_->setObjectName("title_box");
    title_->setAlignment(Qt::AlignCenter);
    title_->setFixedHeight(px(title_height));
    QFont tf = title_->font();
    tf.setBold(true);
    tf.setItalic(true);
    tf.setUnderline(true);
    tf.setPointSizeF(tf.pointSizeF() * 1.25);
    title_->setFont(tf);
    title_->setStyleSheet("QLabel { color: white; background: black; }");
    layout->addWidget(title_);

    grid_ = new QTableWidget(central);
    grid_->setObjectName("grid");
    grid_->horizontalHeader()->hide();
    grid_->verticalHeader()->hide();
    grid_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grid_->setSelectionMode(QAbstractItemView::SingleSelection);
    grid_->setColumnCount(EditorGrid::columns);
    grid_->setColumnWidth(0, px(time_column_width));
    for (int c = 1; c < EditorGrid::columns; ++c) grid_->setColumnWidth(c, px(data_column_width));
    grid_->verticalHeader()->setDefaultSectionSize(grid_->fontMetrics().height() + 6);
    layout->addWidget(grid_, 1);
    build_time_column();

    build_menus();
    // Hooked up only now that the title, grid and time column exist, since show_cells() writes to
    // them. The direct call that follows shows what the editor already holds.
    editor_->on_grid_changed = [this] { show_cells(); };
    show_cells();
    grid_->setCurrentItem(nullptr);
}

DatasetEditorWindow::~DatasetEditorWindow() = default;

// The time column stays in view while the data columns scroll sideways: a view of the same cells
// showing only column 0, laid over the grid's left edge and scrolled up and down with it.
void DatasetEditorWindow::build_time_column() {
    time_column_ = new QTableView(grid_);
    time_column_->setObjectName("time_column");
    time_column_->setModel(grid_->model());
    // Sharing the selection model makes a click in either view mark the same cell. It has to
    // follow setModel(), which would install a fresh selection model of its own.
    time_column_->setSelectionModel(grid_->selectionModel());
    time_column_->setFocusPolicy(Qt::NoFocus);
    time_column_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    time_column_->horizontalHeader()->hide();
    time_column_->verticalHeader()->hide();
    time_column_->verticalHeader()->setDefaultSectionSize(grid_->verticalHeader()->defaultSectionSize());
    time_column_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    time_column_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    time_column_->setFrameShape(QFrame::NoFrame);
    // The linked scroll bars pass raw values to each other, and these count rows or pixels
    // depending on the scroll mode, so both views must use the same one.
    time_column_->setVerticalScrollMode(grid_->verticalScrollMode());
    for (int c = 1; c < EditorGrid::columns; ++c) time_column_->setColumnHidden(c, true);
    // The link runs both ways without looping, because a slider given the value it already has
    // emits no signal.
    connect(grid_->verticalScrollBar(), &QAbstractSlider::valueChanged, time_column_->verticalScrollBar(),
            &QAbstractSlider::setValue);
    connect(time_column_->verticalScrollBar(), &QAbstractSlider::valueChanged, grid_->verticalScrollBar(),
            &QAbstractSlider::setValue);
    grid_->installEventFilter(this);
    place_time_column();
    time_column_->show();
}

// The view is a child of the grid, so the viewport's geometry can be used as it stands. Taking the
// viewport's height rather than the grid's keeps the view off the horizontal scroll bar. It does
// nothing until build_time_column() has created the view.
void DatasetEditorWindow::place_time_column() {
    if (!time_column_) return;
    time_column_->setColumnWidth(0, grid_->columnWidth(0));
    const QRect viewport = grid_->viewport()->geometry();
    time_column_->setGeometry(viewport.left(), viewport.top(), grid_->columnWidth(0), viewport.height());
}

// Only observes: the event still goes on to the grid, as the base class result is passed back.
bool DatasetEditorWindow::eventFilter(QObject* watched, QEvent* event) {
    if (watched == grid_ && (event->type() == QEvent::Resize || event->type() == QEvent::LayoutRequest))
        place_time_column();
    return QMainWindow::eventFilter(watched, event);
}

// Widths are worked out afresh from the cells on each call, so columns also shrink again once a
// long value is gone. The sample texts that start the lists keep room for ordinary numbers in an
// empty grid, and one wide value widens all the data columns alike.
void DatasetEditorWindow::fit_columns() {
    const EditorGrid& g = editor_->grid();
    QStringList times{"9999.9"}, values{"99999.999"};
    for (int row = 0; row < g.rows; ++row) {
        times << q(g.cell(row, 0));
        for (int col = 1; col < EditorGrid::columns; ++col) values << q(g.cell(row, col));
    }
    const int time_width = std::max(px(time_column_width), cell_width_for(grid_, grid_->font(), times));
    const int value_width = std::max(px(data_column_width), cell_width_for(grid_, grid_->font(), values));
    // Widths are set only when they differ, which spares the grid a new layout on each redraw.
    if (grid_->columnWidth(0) != time_width) grid_->setColumnWidth(0, time_width);
    for (int c = 1; c < EditorGrid::columns; ++c)
        if (grid_->columnWidth(c) != value_width) grid_->setColumnWidth(c, value_width);
    place_time_column();
}

void DatasetEditorWindow::build_menus() {
    QMenuBar* bar = menuBar();
    struct Item {
        const char* name;
        const char* caption;
        EditorOutcome (DatasetEditor::*command)();
    };
    auto add_menu = [&](const char* name, const char* caption, std::initializer_list<Item> items) {
        QMenu* menu = bar->addMenu(caption);
        menu->setObjectName(name);
        // The menu and its own action get different names, such as delete_data and
        // delete_data_menu, so that each can be looked up by itself.
        menu->menuAction()->setObjectName(QString(name) + "_menu");
        for (const Item& item : items) {
            QAction* a = menu->addAction(item.caption);
            a->setObjectName(item.name);
            // The member pointer is copied into the lambda because the item list is gone once the
            // menus are built; a reference to item would dangle when the action fires.
            connect(a, &QAction::triggered, this, [this, c = item.command] { run(c); });
        }
        // Review mode shows the data of an entry under way; only Return may be used.
        menu->menuAction()->setEnabled(!editor_->review_mode());
    };
    add_menu("delete_data", "Delete Data",
             {{"total_animal", "total animal", &DatasetEditor::delete_animal},
              {"total_milking", "total milking", &DatasetEditor::delete_milking},
              {"delete_sample", "sample", &DatasetEditor::delete_sample}});
    add_menu("add_data", "Add Data",
             {{"add_animal", "animal", &DatasetEditor::add_animal},
              {"add_milking", "milking", &DatasetEditor::add_milking},
              {"missing_sample", "missing sample", &DatasetEditor::add_missing_sample}});
    add_menu("change_data", "Change Data",
             {{"change_timepoint", "change timepoint (all animals)", &DatasetEditor::change_timepoint},
              {"change_conc", "change conc. (per sample)", &DatasetEditor::change_concentration}});
    // Sits directly on the bar, outside add_menu(), and so stays enabled in review mode.
    QAction* ret = bar->addAction("Return");
    ret->setObjectName("Return");
    connect(ret, &QAction::triggered, this, [this] { close_as_return(); });
}

// Searches the whole tree of children by object name and gives null for a name that no action has.
QAction* DatasetEditorWindow::action(const char* name) const { return findChild<QAction*>(name); }

// Items are made once per cell and then reused. Their look depends only on position, with row 0
// and column 0 as headings, so later calls need to change nothing but text. The grid owns the
// items and deletes those of rows that setRowCount() drops.
void DatasetEditorWindow::show_cells() {
    const EditorGrid& g = editor_->grid();
    title_->setText(q(editor_->title_text()));
    if (grid_->rowCount() != g.rows) grid_->setRowCount(g.rows);
    for (int row = 0; row < g.rows; ++row)
        for (int col = 0; col < EditorGrid::columns; ++col) {
            QTableWidgetItem* item = grid_->item(row, col);
            if (!item) {
                item = new QTableWidgetItem;
                if (row == 0 || col == 0) {
                    item->setBackground(heading_background);
                    item->setTextAlignment(Qt::AlignCenter);
                } else {
                    item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
                }
                grid_->setItem(row, col, item);
            }
            const QString text = q(g.cell(row, col));
            // Skipping equal texts avoids a change signal, and a repaint in both views, for each
            // untouched cell.
            if (item->text() != text) item->setText(text);
        }
    fit_columns();
    // The marks must be on the screen while the question about them is open.
    grid_->viewport()->update();
    if (time_column_) time_column_->viewport()->update();
}

// A command may open a question whose event loop lets further menu clicks in; these are dropped
// while busy_ is set, as is any command after the window has finished.
void DatasetEditorWindow::run(EditorOutcome (DatasetEditor::*command)()) {
    if (busy_ || finished_) return;
    busy_ = true;
    EditorOutcome outcome;
    {
        // Clears busy_ even if the command throws. The inner scope ends before finish() is called,
        // which matters because closeEvent() refuses to close while busy_ is set.
        struct Release {
            bool& flag;
            ~Release() { flag = false; }
        } release{busy_};
        outcome = ((*editor_).*command)();
    }
    show_cells();
    if (outcome.exit != EditorExit::stay) finish(outcome);
}

// finished_ is set first so that closeEvent() accepts the close instead of starting Return again.
// The callback is moved to a local because closeEvent() empties on_closed, and it runs last so
// that the window is already closed when the caller opens the next one.
void DatasetEditorWindow::finish(const EditorOutcome& outcome) {
    finished_ = true;
    auto callback = std::move(on_closed);
    on_closed = nullptr;
    close();
    if (callback) callback(outcome);
}

void DatasetEditorWindow::refresh_title() { title_->setText(q(editor_->title_text())); }

// Goes through run(), so it is ignored while another command is under way, and the window stays
// open if the outcome is stay.
void DatasetEditorWindow::close_as_return() { run(&DatasetEditor::return_to_caller); }

void DatasetEditorWindow::closeEvent(QCloseEvent* e) {
    if (busy_) {
        e->ignore();
        return;
    }
    // A close from the title bar is the user's: it becomes Return, run once this event is over
    // because Return closes the window itself. A close the program asks for (the application
    // ending) closes the window without a question.
    if (!finished_ && e->spontaneous()) {
        e->ignore();
        // Passing this as the context drops the pending call if the window is destroyed first.
        QTimer::singleShot(0, this, [this] { close_as_return(); });
        return;
    }
    finished_ = true;
    // After finish() this is already empty; on a close the program asks for, it is what keeps the
    // callback from being called.
    on_closed = nullptr;
    QMainWindow::closeEvent(e);
}

DatasetEditorWindow* open_dataset_editor(Session& session, Ui& ui, QWidget* parent,
                                         std::function<void(const EditorOutcome&)> on_closed) {
    // Checked before the window is built, so the editor's opening steps never run on an empty
    // dataset.
    if (session.dataset.ntot < 1) {
        ui.message(select_data_file_message, program_message, MessageIcon::question);
        return nullptr;
    }
    auto* w = new DatasetEditorWindow(session, ui, parent);
    w->on_closed = std::move(on_closed);
    w->show();
    centre_on_screen(*w);
    w->raise();
    w->activateWindow();
    return w;
}

}  // namespace clearance::gui
