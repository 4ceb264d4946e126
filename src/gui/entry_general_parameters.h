#pragma once

#include <QCheckBox>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <functional>
#include <memory>

#include "entry/general_parameters.h"

namespace clearance::gui {

// "ZEV General Parameters Input Window". The dataset's header changes as the boxes are typed
// into; "next" hands the way on through on_step.
class GeneralParametersDialog : public QDialog {
public:
    GeneralParametersDialog(Session& s, Ui& ui, QWidget* parent = nullptr);
    ~GeneralParametersDialog() override;

    GeneralParametersPresenter& presenter() { return *presenter_; }

    // The dialog's command asks for the next step of the entry.
    std::function<void(EntryStep)> on_step;
    // "next" put the header into the main window's data panel.
    std::function<void()> on_header_shown;

    // The title bar's close button and Escape act as "cancel".
    void reject() override;

private:
    void refresh();
    void next();

    std::unique_ptr<GeneralParametersPresenter> presenter_;
    QLineEdit* exp_no_;
    QLineEdit* date_;
    QLineEdit* ntot_;
    QLineEdit* species_;
    QLineEdit* max_data_;
    QLabel* max_data_label_;
    QLineEdit* mrl_;
    QLineEdit* loq_;
    QLineEdit* cv_;
    QLabel* cv_label_;
    QCheckBox* replicate_[4] = {};
    QRadioButton* milkings_;
    QRadioButton* hours_;
};

}  // namespace clearance::gui
