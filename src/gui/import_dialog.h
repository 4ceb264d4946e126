#pragma once

#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTableWidget>
#include <functional>
#include <memory>
#include <set>

#include "entry/import_preview.h"
#include "model/data_units.h"
#include "model/ui.h"

namespace clearance::gui {

// File > "import data (CSV or pasted)...": a table chosen as a file or pasted from a spreadsheet,
// a preview of what was understood, the header fields, and "Save Dataset" through the save path of
// "save data file as...". The main window opens the saved file through on_saved. Nothing is
// guessed: a table's MRL, LOQ or CV line that differs from a typed box is asked about, and so are
// empty cells (below the LOQ, or not taken) before the dataset is saved.
class ImportDialog : public QDialog {
public:
    explicit ImportDialog(Ui& ui, QWidget* parent = nullptr);

    // The dataset was saved at this absolute path.
    std::function<void(const std::string& path)> on_saved;
    // The units the table's header named, for the file on_saved opens.
    DataUnits saved_units;

    QPlainTextEdit* table_box() const { return table_; }
    QTableWidget* preview_grid() const { return grid_; }
    QLabel* summary_label() const { return summary_; }
    QLineEdit* header_box(const char* name) const;
    const ImportPreview& preview() const { return *preview_; }

    // Reads a table file into the text area, as "choose file..." does.
    void load_file(const QString& path);
    void save_dataset();

private:
    void refresh();
    void fill_boxes_from_table();
    void fill_grid();
    ImportBoxes boxes() const;
    ImportBoxes typed_boxes() const;
    // Asks about each header value the table gives otherwise than a typed box, once per pair of
    // values; false when the dialog should not go on (never, today: both answers decide).
    void settle_header_conflicts(const CsvHeaderFields& file);

    Ui& ui_;
    QString source_name_;
    QLineEdit* file_;
    QPlainTextEdit* table_;
    QLabel* summary_;
    QTableWidget* grid_;
    QLineEdit* exp_no_;
    QLineEdit* date_;
    QLineEdit* species_;
    QLineEdit* mrl_;
    QLineEdit* loq_;
    QLineEdit* cv_;
    QPushButton* save_;
    std::unique_ptr<ImportPreview> preview_;
    std::set<std::string> decided_;  // "MRL|40|50": conflicts already answered
};

}  // namespace clearance::gui
