/*
 * Declares the dialog that pairs one line edit per row with a presenter it owns.
 */
#pragma once

#include <QLineEdit>
#include <memory>

#include "entry/single_replicate_input.h"
#include "gui/entry_data_input.h"

namespace clearance::gui {

// "ZEV Data Input Window": one "Conc:" box a row.
class SingleInputDialog : public DataInputDialog {
public:
    SingleInputDialog(Session& s, Ui& ui, TimeUnit unit, QWidget* parent = nullptr);
    ~SingleInputDialog() override;

    SingleReplicateInputPresenter& presenter() { return *presenter_; }
    // The cast is unchecked and relies on the constructor's build callback creating a QLineEdit
    // for every row; rows count from 1.
    QLineEdit* conc_box(int k) const { return static_cast<QLineEdit*>(value_widget(k)); }

protected:
    void refresh_values() override;

private:
    std::unique_ptr<SingleReplicateInputPresenter> presenter_;
};

}  // namespace clearance::gui
