#include "gui/file_browser.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSignalBlocker>
#include <QStorageInfo>
#include <QStyle>
#include <algorithm>
#include <dirent.h>
#include <sys/stat.h>
#include <utility>
#include <vector>

#include "gui/twips.h"

namespace clearance::gui {
namespace {

constexpr int path_role = Qt::UserRole;
// The bytes of a listed file's name as the file system holds them.
constexpr int name_bytes_role = Qt::UserRole + 1;

bool has_zev_extension(const QByteArray& name) {
    return name.size() > 4 && name.right(4).toLower() == ".zev";
}

QString clean(const QString& dir) { return QDir::cleanPath(QFileInfo(dir).absoluteFilePath()); }

}  // namespace

FileBrowser::FileBrowser(QWidget* parent) : QObject(parent) {
    drives_ = new QComboBox(parent);
    drives_->setObjectName("Drive1");
    drives_->setGeometry(twips_rect(6720, 840, 2535, 300));
    dirs_ = new QListWidget(parent);
    dirs_->setObjectName("Dir1");
    dirs_->setGeometry(twips_rect(6720, 1200, 2535, 1380));
    files_ = new QListWidget(parent);
    files_->setObjectName("File1");
    files_->setGeometry(twips_rect(6720, 2640, 2535, 1695));
    for (QWidget* w : {static_cast<QWidget*>(drives_), static_cast<QWidget*>(dirs_), static_cast<QWidget*>(files_)}) {
        QFont f = w->font();
        f.setBold(false);
        w->setFont(f);
    }
    dirs_->setIconSize(QSize(14, 14));

    connect(drives_, QOverload<int>::of(&QComboBox::activated), this, [this](int index) { choose_drive(index); });
    // A folder is opened by a double click or Enter, as in the usual folder lists; a single click
    // only selects it.
    connect(dirs_, &QListWidget::itemActivated, this,
            [this](QListWidgetItem* item) { choose_directory(item->data(path_role).toString()); });
    connect(files_, &QListWidget::itemClicked, this, [this](QListWidgetItem* item) { choose_file(item); });
    // From the keyboard: the arrows pick a file, Enter reads it.
    connect(files_, &QListWidget::itemActivated, this, [this](QListWidgetItem* item) { choose_file(item); });
    hide_browser();
}

void FileBrowser::show_browser() {
    fill_drives();
    choose_directory(QDir::currentPath());
    drives_->show();
    dirs_->show();
    files_->show();
    // The file list has the keyboard, its first file current, so Enter reads it.
    if (files_->count() > 0) files_->setCurrentRow(0);
    files_->setFocus();
}

void FileBrowser::hide_browser() {
    drives_->hide();
    dirs_->hide();
    files_->hide();
}

bool FileBrowser::visible() const { return files_->isVisible(); }

void FileBrowser::choose_directory(const QString& dir) {
    const QString path = clean(dir);
    if (!QFileInfo(path).isDir()) return;
    directory_ = path;
    QDir::setCurrent(path);
    // Keep the drive list on the drive that holds the directory.
    const QString root = QStorageInfo(path).rootPath();
    const int index = drives_->findData(root);
    if (index >= 0) {
        QSignalBlocker block(drives_);
        drives_->setCurrentIndex(index);
    }
    fill_directories();
    fill_files();
}

void FileBrowser::choose_drive(int index) {
    if (index < 0 || index >= drives_->count()) return;
    const QString root = drives_->itemData(index).toString();
    const QString current = QDir::currentPath();
    choose_directory(QStorageInfo(current).rootPath() == root ? current : root);
}

QStringList FileBrowser::drive_roots() const {
    QStringList out;
    for (int i = 0; i < drives_->count(); ++i) out << drives_->itemData(i).toString();
    return out;
}

QStringList FileBrowser::file_names() const {
    QStringList out;
    for (int i = 0; i < files_->count(); ++i) out << files_->item(i)->text();
    return out;
}

QStringList FileBrowser::directory_entries() const {
    QStringList out;
    for (int i = 0; i < dirs_->count(); ++i) out << dirs_->item(i)->data(path_role).toString();
    return out;
}

void FileBrowser::fill_drives() {
    QSignalBlocker block(drives_);
    drives_->clear();
    for (const QStorageInfo& volume : QStorageInfo::mountedVolumes()) {
        if (!volume.isValid() || !volume.isReady()) continue;
        const QString root = volume.rootPath();
        if (drives_->findData(root) >= 0) continue;
        QString label = root;
        if (!volume.name().isEmpty() && volume.name() != root) label += "  [" + volume.name() + "]";
        drives_->addItem(QApplication::style()->standardIcon(QStyle::SP_DriveHDIcon), label, root);
    }
}

void FileBrowser::fill_directories() {
    dirs_->clear();
    QStyle* style = QApplication::style();
    // The path from the root down to the listed directory, each level indented a little further.
    QStringList chain;
    for (QDir d(directory_);; ) {
        chain.prepend(d.absolutePath());
        if (d.isRoot() || !d.cdUp()) break;
    }
    int depth = 0;
    for (const QString& p : chain) {
        QString label = p == "/" ? QString("/") : QFileInfo(p).fileName();
        if (label.isEmpty()) label = p;
        auto* item = new QListWidgetItem(style->standardIcon(QStyle::SP_DirOpenIcon),
                                         QString(depth * 2, QChar(' ')) + label, dirs_);
        item->setData(path_role, p);
        ++depth;
    }
    if (dirs_->count() > 0) dirs_->setCurrentRow(dirs_->count() - 1);
    const QStringList subdirs =
        QDir(directory_).entryList(QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden, QDir::Name | QDir::IgnoreCase);
    for (const QString& name : subdirs) {
        auto* item = new QListWidgetItem(style->standardIcon(QStyle::SP_DirIcon),
                                         QString(depth * 2, QChar(' ')) + name, dirs_);
        item->setData(path_role, QDir(directory_).filePath(name));
    }
}

void FileBrowser::choose_file(QListWidgetItem* item) {
    const QByteArray name = item->data(name_bytes_role).toByteArray();
    emit file_chosen(directory_, item->text(), QFile::encodeName(directory_) + '/' + name);
}

void FileBrowser::fill_files() {
    files_->clear();
    // The folder is read byte by byte: a name that is not UTF-8 (written on another system) is
    // still listed, with a replacement character for what cannot be shown, and opened by the
    // bytes it has. Hidden files are listed too; the extension may be in either case.
    std::vector<std::pair<QString, QByteArray>> found;
    const QByteArray folder = QFile::encodeName(directory_);
    if (DIR* d = opendir(folder.constData())) {
        while (const dirent* e = readdir(d)) {
            const QByteArray name(e->d_name);
            if (!has_zev_extension(name)) continue;
            struct stat st {};
            if (stat((folder + '/' + name).constData(), &st) != 0 || S_ISDIR(st.st_mode)) continue;
            found.emplace_back(QString::fromUtf8(name), name);
        }
        closedir(d);
    }
    std::sort(found.begin(), found.end(), [](const auto& a, const auto& b) {
        const int c = a.first.compare(b.first, Qt::CaseInsensitive);
        return c != 0 ? c < 0 : a.second < b.second;
    });
    for (const auto& [shown, bytes] : found) {
        auto* item = new QListWidgetItem(shown, files_);
        item->setData(name_bytes_role, bytes);
    }
}

}  // namespace clearance::gui
