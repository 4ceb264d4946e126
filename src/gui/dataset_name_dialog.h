#pragma once

#include <QDialog>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace clearance::gui {

// The box that asks for a dataset's file name: the name can be typed as always, or picked with
// "Browse..." in a file dialog. The dialog is Qt's own rather than the platform's, so it looks and
// behaves the same on every desktop; it does not ask about replacing a file itself, because the
// save command asks "replace FILE?" for every way the name was given.
class DatasetNameDialog : public QDialog {
    Q_OBJECT
public:
    DatasetNameDialog(const QString& prompt, const QString& title, const QString& default_text,
                      QWidget* parent = nullptr);

    QString name() const { return name_->text(); }
    QLineEdit* name_box() const { return name_; }
    QPushButton* browse_button() const { return browse_; }

    // Opens the file dialog on the folder of the name typed so far; a file chosen there becomes
    // the name.
    void browse();

signals:
    // The file dialog is about to be shown (tests answer it through this).
    void file_dialog_opened(QFileDialog* dialog);

private:
    QLineEdit* name_ = nullptr;
    QPushButton* browse_ = nullptr;
};

// The prompt every save command uses for a dataset's name; it gets the dialog above.
inline const char* const dataset_name_prompt = "enter datasetname";

}  // namespace clearance::gui
