#pragma once

#include <QAction>
#include <QLabel>
#include <QMainWindow>
#include <QTableWidget>
#include <functional>
#include <memory>

#include "entry/dataset_editor.h"
#include "model/session.h"
#include "model/ui.h"

namespace clearance::gui {

// "ZEV Total Dataset Display Window": binds the grid, the title box and the menus to the
// DatasetEditor presenter. The presenter decides everything; the window shows its cells and
// carries out where a command leads.
class DatasetEditorWindow : public QMainWindow {
    Q_OBJECT
public:
    // Runs the editor's opening steps on the session. ui answers every question of the commands.
    DatasetEditorWindow(Session& session, Ui& ui, QWidget* parent = nullptr);
    ~DatasetEditorWindow() override;

    // Called once, after the window has closed, with where the editor leads: the main window, back
    // to the data-input dialog, or a data-input dialog for an appended animal or milking.
    std::function<void(const EditorOutcome&)> on_closed;

    DatasetEditor& presenter() { return *editor_; }
    QTableWidget* grid() const { return grid_; }
    QLabel* title_box() const { return title_; }
    QTableView* time_column() const { return time_column_; }
    // The menu items by name: total_animal, total_milking, delete_sample, add_animal, add_milking,
    // missing_sample, change_timepoint, change_conc, Return; the menus' own actions are
    // delete_data_menu, add_data_menu and change_data_menu.
    QAction* action(const char* name) const;
    bool busy() const { return busy_; }

    // The Return command, which is also what the title bar's close box does: a changed dataset is
    // offered for saving and the way back is the same.
    void close_as_return();
    // Shows the dataset's name again, after it was saved under another.
    void refresh_title();

protected:
    // A close from the title bar runs close_as_return. A close the program asks for (the
    // application ending) just closes the window, and on_closed is not called.
    void closeEvent(QCloseEvent* e) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void build_menus();
    void show_cells();
    void build_time_column();
    void place_time_column();
    // Columns as wide as designed, or as the widest time and value they hold.
    void fit_columns();
    void run(EditorOutcome (DatasetEditor::*command)());
    void finish(const EditorOutcome& outcome);

    Session& session_;
    Ui& ui_;
    std::unique_ptr<DatasetEditor> editor_;
    QLabel* title_ = nullptr;
    QTableWidget* grid_ = nullptr;
    QTableView* time_column_ = nullptr;  // the frozen copy of column 0
    bool busy_ = false;
    bool finished_ = false;
};

// File > "show/change raw data" and the data-input dialogs' "Show All Data": opens the editor as a
// window of its own over parent (which may be null) and returns it; it deletes itself when it
// closes, after on_closed has been called. Review mode follows from the entry state, as the
// editor's opening steps say. Without a dataset (ntot < 1) it shows "select a data file!!!" and
// returns null, and on_closed is not called.
DatasetEditorWindow* open_dataset_editor(Session& session, Ui& ui, QWidget* parent,
                                         std::function<void(const EditorOutcome&)> on_closed);

}  // namespace clearance::gui
