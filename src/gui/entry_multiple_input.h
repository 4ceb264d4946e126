#pragma once

#include <QComboBox>
#include <memory>

#include "entry/multiple_replicate_input.h"
#include "gui/entry_data_input.h"

namespace clearance::gui {

// "ZEV Multiple Data Input Window": a "Conc:" list a row that collects the replicate values typed
// into it, light red until it holds repl values, light green then.
class MultipleInputDialog : public DataInputDialog {
public:
    MultipleInputDialog(Session& s, Ui& ui, TimeUnit unit, QWidget* parent = nullptr);
    ~MultipleInputDialog() override;

    MultipleReplicateInputPresenter& presenter() { return *presenter_; }
    QComboBox* conc_list(int k) const { return static_cast<QComboBox*>(value_widget(k)); }

protected:
    void refresh_values() override;

private:
    void refresh_row(int k);
    void enter(int k);
    void choose(int k, int index);

    std::unique_ptr<MultipleReplicateInputPresenter> presenter_;
    int shown_animal_ = 0;
};

}  // namespace clearance::gui
