#pragma once

#include <QDialog>
#include <QLineEdit>
#include <array>
#include <functional>
#include <memory>

#include "entry/milking_times.h"

namespace clearance::gui {

// "ZEV Input form": fifty time boxes in five rows of ten, the first n_milkings shown.
class MilkingTimesDialog : public QDialog {
public:
    MilkingTimesDialog(Session& s, Ui& ui, QWidget* parent = nullptr);
    ~MilkingTimesDialog() override;

    MilkingTimesPresenter& presenter() { return *presenter_; }
    QLineEdit* time_box(int k) const { return boxes_[k]; }

    std::function<void(EntryStep)> on_step;

    // The title bar's close button and Escape act as "cancel".
    void reject() override;

private:
    void act(EntryStep step);

    std::unique_ptr<MilkingTimesPresenter> presenter_;
    std::array<QLineEdit*, MilkingTimesPresenter::box_count + 1> boxes_{};
};

}  // namespace clearance::gui
