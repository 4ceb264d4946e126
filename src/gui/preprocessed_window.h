#pragma once

#include <QAction>
#include <QLabel>
#include <QLineEdit>
#include <QMainWindow>
#include <QPointer>
#include <QTableWidget>
#include <memory>

#include "gui/widget_sizing.h"
#include "model/session.h"
#include "model/ui.h"
#include "views/cell_table.h"
#include "views/preprocessed_table.h"

namespace clearance::gui {

// A grid control showing a CellTable. A heading row and column (fixed_rows / fixed_columns of 1)
// become the grid's own headers, so they stay in place while the cells scroll, and the corner
// cell is written over the corner button. Cells are read-only.
class CellGrid : public QTableWidget {
    Q_OBJECT
public:
    CellGrid(const char* name, QWidget* parent);

    void show_table(const CellTable& table);

    // The text shown at a cell of the table (row 0 and column 0 included), "" when there is none.
    QString text(int row, int column) const;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void place_corner();

    QLabel* corner_ = nullptr;
    int heading_rows_ = 0;
    int heading_columns_ = 0;
};

// "ZEV Data after Pre-processing Window ": the concentrations after pre-processing, one column
// per animal and one row per milking time.
class PreprocessedWindow : public QMainWindow {
    Q_OBJECT
public:
    // main_window is shown again by Return; it also owns the window.
    PreprocessedWindow(const Session& session, QWidget* main_window);

    // Fills the boxes and the grid from the records, shows the window and centres it.
    void open_preprocessed();

    CellGrid* grid() const { return grid_; }
    QLineEdit* box(const char* name) const;
    QAction* action(const char* name) const;
    const PreprocessedTable& table() const { return table_; }

private:
    void go_back();
    // Widens the caption and the name box to their texts, the window with them.
    void fit_captions();

    const Session& session_;
    QPointer<QWidget> main_window_;
    PreprocessedTable table_;  // what is shown now; rebuilt at each opening
    CellGrid* grid_ = nullptr;
    std::unique_ptr<ColumnStretch> stretch_;
};

// Show > "preprocessed data": runs the pre-processing with the "monotonic" box and opens the
// window, or shows why it cannot (no dataset; a LOQ of 0 or below). The window is a child of
// main_window and is reused by later openings. nullptr when refused.
PreprocessedWindow* show_preprocessed_data(Session& session, Ui& ui, QWidget* main_window);

}  // namespace clearance::gui
