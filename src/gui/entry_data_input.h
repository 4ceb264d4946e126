#pragma once

#include <QDialog>
#include <QLineEdit>
#include <QPushButton>
#include <array>
#include <functional>

#include "entry/data_input.h"

namespace clearance::gui {

// What the single- and multiple-replicate data-input dialogs share: the "Animal no:" box, fifty
// rows in five columns of ten (a read-only "Milking:" box and a value control each) and the four
// buttons.
class DataInputDialog : public QDialog {
public:
    static constexpr int row_count = DataInputPresenter::row_count;

    std::function<void(EntryStep)> on_step;

    QLineEdit* animal_box() const { return animal_; }
    QLineEdit* time_box(int k) const { return times_[k]; }
    QWidget* value_widget(int k) const { return values_[k]; }
    QPushButton* next_animal_button() const { return next_animal_; }
    QPushButton* save_button() const { return save_; }
    QPushButton* show_all_button() const { return show_all_; }
    QPushButton* cancel_button() const { return cancel_; }

    // The title bar's close button and Escape act as "Cancel/Return".
    void reject() override;

protected:
    DataInputDialog(QWidget* parent, const char* name, const char* title);

    // Lays the dialog out around the value controls make_value creates for rows 1..50.
    void build(DataInputPresenter& p, const std::function<QWidget*(int k)>& make_value);
    // Shows the presenter's state: the animal, the rows, the buttons.
    void refresh();
    virtual void refresh_values() = 0;
    void focus_row(int k);
    void act(EntryStep step);

private:
    DataInputPresenter* presenter_ = nullptr;
    QLineEdit* animal_ = nullptr;
    std::array<QLineEdit*, row_count + 1> times_{};
    std::array<QWidget*, row_count + 1> values_{};
    static constexpr int rows_per_column = 10;
    // The "Milking:" and "Conc:" headings of each column, shown while the column has a row.
    std::array<std::array<QWidget*, 2>, row_count / rows_per_column> headings_{};
    QPushButton* next_animal_ = nullptr;
    QPushButton* cancel_ = nullptr;
    QPushButton* save_ = nullptr;
    QPushButton* show_all_ = nullptr;
};

}  // namespace clearance::gui
