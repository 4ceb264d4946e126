/*
 * Drives the real Qt dialogs behind QtUi without a user. Each call to QtUi blocks until its dialog
 * closes, so a test first schedules an answer, then makes the call, and afterwards checks the
 * result and what the dialog showed. The scheduled answer runs on a timer inside the dialog's own
 * event loop. Scheduling it after the call would leave the dialog waiting for good.
 */
#include "gui/qt_ui.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QFileDialog>
#include <QTemporaryDir>
#include <QInputDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <functional>
#include <string>

#include "gui/dataset_name_dialog.h"
#include "gui_test_support.h"

namespace clearance::gui {
namespace {

// Runs `answer` on the modal box as soon as it is shown.
void when_shown(std::function<void(QWidget*)> answer) {
    // On the heap because it must outlive this function, which returns before any dialog exists.
    // For the same reason the lambda below holds its own copy of answer.
    auto* timer = new QTimer;
    timer->setInterval(5);
    QObject::connect(timer, &QTimer::timeout, [timer, answer] {
        if (QWidget* box = QApplication::activeModalWidget()) {
            // Stopped before answering, because the answer may open a second dialog with its own
            // event loop, and a running timer would then fire again on that one.
            timer->stop();
            // Deleting the timer directly would destroy the lambda that is running at this moment.
            timer->deleteLater();
            answer(box);
        }
    });
    timer->start();
}

// The defaults remain if no message box was answered, so the checks after the call then fail on an
// empty title or text.
struct BoxSeen {
    QString title, text;
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    QMessageBox::StandardButtons buttons;
    QMessageBox::StandardButton default_button = QMessageBox::NoButton;
};

// Answers the next message box with the given button and reports what it showed.
BoxSeen* answer_box(QMessageBox::StandardButton button) {
    // The caller owns the result and must keep it until the box is answered, since the lambda
    // writes through this pointer later.
    auto* seen = new BoxSeen;
    when_shown([seen, button](QWidget* w) {
        auto* box = qobject_cast<QMessageBox*>(w);
        ASSERT_NE(box, nullptr);
        // Everything is read before the click, which closes the box.
        seen->title = box->windowTitle();
        seen->text = box->text();
        seen->icon = box->icon();
        seen->buttons = box->standardButtons();
        seen->default_button = box->defaultButton() ? box->standardButton(box->defaultButton()) : QMessageBox::NoButton;
        // Escape and Default are not buttons on the box but codes of this helper: the first sends
        // the key, the second clicks whatever button is the default. Any other value must be a
        // button that the box has.
        if (button == QMessageBox::Escape) QTest::keyClick(box, Qt::Key_Escape);
        else if (button == QMessageBox::Default) box->defaultButton()->click();
        else box->button(button)->click();
    });
    return seen;
}

TEST(QtUi, MessageBoxesCarryTitleIconAndButtons) {
    QtUi ui;
    std::unique_ptr<BoxSeen> seen(answer_box(QMessageBox::Ok));
    ui.message("set an MRL!!!", "program-message", MessageIcon::question);
    EXPECT_EQ(seen->title, "program-message");
    EXPECT_EQ(seen->text, "set an MRL!!!");
    EXPECT_EQ(seen->icon, QMessageBox::Question);
    EXPECT_EQ(seen->buttons, QMessageBox::StandardButtons(QMessageBox::Ok));

    // answer_box() makes the new record first, and reset() then deletes the old one, whose box is
    // already closed.
    seen.reset(answer_box(QMessageBox::Cancel));
    EXPECT_FALSE(ui.ask_ok_cancel("go on?", "", MessageIcon::information));
    EXPECT_EQ(seen->icon, QMessageBox::Information);
    EXPECT_EQ(seen->buttons, QMessageBox::Ok | QMessageBox::Cancel);

    seen.reset(answer_box(QMessageBox::Ok));
    EXPECT_TRUE(ui.ask_ok_cancel("go on?", "", MessageIcon::none));
    EXPECT_EQ(seen->icon, QMessageBox::NoIcon);

    seen.reset(answer_box(QMessageBox::No));
    EXPECT_FALSE(ui.ask_yes_no("save?", "program message", MessageIcon::question));
    EXPECT_EQ(seen->buttons, QMessageBox::Yes | QMessageBox::No);
    seen.reset(answer_box(QMessageBox::Yes));
    EXPECT_TRUE(ui.ask_yes_no("save?", "program message", MessageIcon::question));
}

// Enter answers a box with its default button: Yes where going on is what is asked for, No where
// Yes would replace a file; Escape answers Cancel.
TEST(QtUi, DefaultButtonsKeepWhatCannotBeUndone) {
    QtUi ui;
    std::unique_ptr<BoxSeen> seen(answer_box(QMessageBox::Default));
    // Accepting the default must come back as false, so a hasty Enter keeps the existing file.
    EXPECT_FALSE(ui.ask_yes_no_default_no("replace /tmp/study.zev?", "program-message", MessageIcon::question));
    EXPECT_EQ(seen->default_button, QMessageBox::No);
    EXPECT_EQ(seen->buttons, QMessageBox::Yes | QMessageBox::No);

    seen.reset(answer_box(QMessageBox::Default));
    EXPECT_TRUE(ui.ask_yes_no("save?", "program message", MessageIcon::question));
    EXPECT_EQ(seen->default_button, QMessageBox::Yes);

    struct Case {
        QMessageBox::StandardButton pressed;
        Ui::Answer answer;
    };
    // Five ways to close the box lead to three answers: Escape counts as Cancel, and the default
    // button as Yes.
    for (const Case c : {Case{QMessageBox::Yes, Ui::Answer::yes}, Case{QMessageBox::No, Ui::Answer::no},
                         Case{QMessageBox::Cancel, Ui::Answer::cancel}, Case{QMessageBox::Escape, Ui::Answer::cancel},
                         Case{QMessageBox::Default, Ui::Answer::yes}}) {
        seen.reset(answer_box(c.pressed));
        EXPECT_EQ(ui.ask_yes_no_cancel("save changes to study.zev?", "program-message", MessageIcon::question),
                  c.answer)
            << c.pressed;
        EXPECT_EQ(seen->text, "save changes to study.zev?");
        EXPECT_EQ(seen->buttons, QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel);
        EXPECT_EQ(seen->default_button, QMessageBox::Yes);
    }
}

TEST(QtUi, InputBoxGivesTheTypedTextAndNothingForCancel) {
    QtUi ui;
    QString prompt, title, preset;
    // Capturing locals by reference works because the lambda runs while ui.input() is still on the
    // stack.
    when_shown([&](QWidget* w) {
        auto* dialog = qobject_cast<QInputDialog*>(w);
        ASSERT_NE(dialog, nullptr);
        prompt = dialog->labelText();
        title = dialog->windowTitle();
        preset = dialog->textValue();
        dialog->setTextValue("12,5");
        dialog->accept();
    });
    // The text comes back as typed, with its decimal comma; reading it as a number is left to the
    // caller.
    EXPECT_EQ(ui.input("enter Tmax (minimum value 10)", "name", "50"), "12,5");
    EXPECT_EQ(prompt, "enter Tmax (minimum value 10)");
    EXPECT_EQ(title, "name");
    EXPECT_EQ(preset, "50");

    when_shown([](QWidget* w) { qobject_cast<QDialog*>(w)->reject(); });
    // Cancel gives an empty string and not the preset "a.zev".
    EXPECT_EQ(ui.input("enter datasetname", "name", "a.zev"), "");
}

TEST(QtUi, ADatasetNameIsTypedOrPickedInQtsOwnFileDialog) {
    QtUi ui;
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString picked = QDir(dir.path()).filePath("picked.zev");
    bool native_avoided = false;
    bool overwrite_left_to_the_command = false;
    QString preset;
    when_shown([&](QWidget* w) {
        // The prompt for a dataset name brings up this dialog, while the Tmax prompt in the test
        // above gave a plain QInputDialog.
        auto* dialog = qobject_cast<DatasetNameDialog*>(w);
        ASSERT_NE(dialog, nullptr);
        preset = dialog->name();
        // Connected before the click on the browse button, because that click returns only after
        // the file dialog has closed.
        QObject::connect(dialog, &DatasetNameDialog::file_dialog_opened, dialog, [&](QFileDialog* files) {
            // Qt's own dialog is made of widgets that a test can operate, which a native one is
            // not.
            native_avoided = files->testOption(QFileDialog::DontUseNativeDialog);
            overwrite_left_to_the_command = files->testOption(QFileDialog::DontConfirmOverwrite);
            // The zero delay puts the choice off until the event loop runs again, so that the file
            // dialog is open by then. With files as context, the call is dropped if the dialog is
            // gone.
            QTimer::singleShot(0, files, [files, picked] {
                files->selectFile(picked);
                // accept() is protected in QFileDialog but public in QDialog. Being virtual, it
                // still runs the file dialog's own version.
                static_cast<QDialog*>(files)->accept();
            });
        });
        dialog->browse_button()->click();
        // The name box shows the separators of the platform, while Qt itself works with forward
        // slashes.
        EXPECT_EQ(dialog->name(), QDir::toNativeSeparators(picked));
        dialog->accept();
    });
    EXPECT_EQ(ui.input("enter datasetname", "name", dir.path().toStdString() + "/"), picked.toStdString());
    // The folder handed in as the preset must stand in the name box before anything is picked.
    EXPECT_EQ(preset.toStdString(), dir.path().toStdString() + "/");
    EXPECT_TRUE(native_avoided);
    EXPECT_TRUE(overwrite_left_to_the_command);

    // Typing the name works as it always did.
    when_shown([](QWidget* w) {
        auto* dialog = qobject_cast<DatasetNameDialog*>(w);
        ASSERT_NE(dialog, nullptr);
        dialog->name_box()->setText("typed.zev");
        dialog->accept();
    });
    EXPECT_EQ(ui.input("enter datasetname", "name", "a.zev"), "typed.zev");
}

TEST(QtUi, StatusAndProgressGoToTheirSinks) {
    QtUi ui;
    std::string status, progress;
    // Both sinks are plain callbacks set by the owner of the QtUi. Different texts are sent to
    // show that neither ends up in the other, and the double blank must arrive unchanged.
    ui.on_status = [&](const std::string& t) { status = t; };
    ui.on_progress = [&](const std::string& t) { progress = t; };
    ui.status("plotting  0.5");
    ui.progress("replot0.5");
    EXPECT_EQ(status, "plotting  0.5");
    EXPECT_EQ(progress, "replot0.5");
}

}  // namespace
}  // namespace clearance::gui
