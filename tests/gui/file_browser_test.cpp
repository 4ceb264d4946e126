// The file browser lists what the folder holds, also a name written on a system with another
// character set: its bytes are no UTF-8, it is shown with a replacement character and opened by
// the bytes it has.

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QListWidget>
#include <QTemporaryDir>
#include <QTest>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "gui/main_window.h"
#include "gui_test_support.h"
#include "support/scripted_ui.h"

namespace clearance::gui {
namespace {

using clearance::testing::ScriptedUi;
using clearance::testing::settle;

std::string read_all(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

TEST(FileBrowser, ANameThatIsNotUtf8IsListedAndOpenedByItsBytes) {
    const QString saved_cwd = QDir::currentPath();
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const std::string folder = QFile::encodeName(dir.path()).toStdString();
    const std::string study = read_all(std::string(CLEARANCE_TEST_DATA) + "/duplicate_3_animals.zev");
    // "café.zev" in Latin-1, "Kühe.ZEV" in UTF-8, and a file that is no dataset by its extension.
    const std::string latin1 = "caf\xe9.zev";
    for (const std::string& name : {latin1, std::string("K\xc3\xbche.ZEV"), std::string("notes.txt")})
        std::ofstream(folder + "/" + name, std::ios::binary) << study;
    ASSERT_TRUE(QDir(dir.path()).mkdir("sub.zev")) << "a folder is no file, whatever its name";

    Session session;
    ScriptedUi ui;
    MainWindow window(session, ui);
    window.open_main_window();
    window.open_data_file();
    window.browser().choose_directory(dir.path());
    const QString shown = QString("caf") + QChar(0xFFFD) + ".zev";
    EXPECT_EQ(window.browser().file_names(), (QStringList{shown, QString::fromUtf8("K\xc3\xbche.ZEV")}));

    QListWidget* list = window.browser().file_list();
    const auto items = list->findItems(shown, Qt::MatchExactly);
    ASSERT_EQ(items.size(), 1);
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(items[0]).center());
    settle();
    EXPECT_TRUE(ui.messages().empty()) << ui.messages()[0].text;
    EXPECT_EQ(session.dataset.data_path, folder + "/" + latin1) << "the file is known by its own bytes";
    EXPECT_EQ(session.dataset.data_name, shown.toStdString());
    EXPECT_EQ(session.dataset.ntot, 3);
    EXPECT_EQ(window.box("Text18")->text(), shown);
    QDir::setCurrent(saved_cwd);
    // Qt's own removal passes over the name it cannot decode.
    std::filesystem::remove_all(folder);
}

}  // namespace
}  // namespace clearance::gui
