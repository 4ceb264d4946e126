/*
 * Asks for a file name in a single text box that can be typed into or filled from a file dialog.
 * browse() takes its starting folder from that box and writes back only when a file was accepted.
 * OK and Cancel merely end the dialog with their result, and the caller then reads name(), which
 * is not checked here.
 */
#include "gui/dataset_name_dialog.h"

#include <QDialogButtonBox>
#include <QDir>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QVBoxLayout>
#include <algorithm>

#include "gui/widget_sizing.h"

namespace clearance::gui {

DatasetNameDialog::DatasetNameDialog(const QString& prompt, const QString& title, const QString& default_text,
                                     QWidget* parent)
    : QDialog(parent) {
    setObjectName("dataset_name");
    setWindowTitle(title);
    auto* layout = new QVBoxLayout(this);
    auto* label = new QLabel(prompt, this);
    layout->addWidget(label);
    auto* row = new QHBoxLayout;
    name_ = new QLineEdit(default_text, this);
    name_->setObjectName("name");
    // Room for the offered folder and name in full, and for a name of 40 characters at least.
    name_->setMinimumWidth(std::max(name_->fontMetrics().horizontalAdvance(QLatin1Char('x')) * 40,
                                    box_width_for(name_, {default_text})));
    label->setBuddy(name_);
    row->addWidget(name_, 1);
    browse_ = new QPushButton("Browse...", this);
    browse_->setObjectName("browse");
    // Push buttons in a QDialog are auto-default, so without this Enter could open the file dialog
    // instead of accepting the name.
    browse_->setAutoDefault(false);
    row->addWidget(browse_);
    layout->addLayout(row);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    layout->addWidget(buttons);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    connect(browse_, &QPushButton::clicked, this, &DatasetNameDialog::browse);
}

void DatasetNameDialog::browse() {
    const QFileInfo typed(name_->text());
    // With an existing folder /data, typing /data/cow.zev starts in /data with cow.zev
    // preselected, while typing /data starts there with nothing selected. An empty box or a folder
    // that does not exist falls back to the current directory.
    QString folder = typed.isDir() ? typed.absoluteFilePath() : typed.absolutePath();
    if (name_->text().isEmpty() || !QFileInfo(folder).isDir()) folder = QDir::currentPath();
    QFileDialog dialog(this, windowTitle(), folder, QStringLiteral("datasets (*.zev *.ZEV)"));
    dialog.setObjectName("dataset_file_dialog");
    dialog.setOption(QFileDialog::DontUseNativeDialog, true);
    dialog.setOption(QFileDialog::DontConfirmOverwrite, true);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setFileMode(QFileDialog::AnyFile);
    if (!typed.fileName().isEmpty() && !typed.isDir()) dialog.selectFile(typed.fileName());
    // Emitted before exec(), which does not return until the file dialog is closed.
    emit file_dialog_opened(&dialog);
    if (dialog.exec() == QDialog::Accepted) {
        const QStringList chosen = dialog.selectedFiles();
        if (!chosen.isEmpty()) name_->setText(QDir::toNativeSeparators(chosen.first()));
    }
}

}  // namespace clearance::gui
