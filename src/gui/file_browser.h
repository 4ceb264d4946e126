#pragma once

#include <QComboBox>
#include <QListWidget>
#include <QObject>
#include <QString>
#include <QStringList>

namespace clearance::gui {

// The file browser of "open data file": a drive list, a directory list and a file list of "*.zev"
// files, placed on the right-hand side of the main window and hidden except while a file is chosen.
class FileBrowser : public QObject {
    Q_OBJECT
public:
    // Creates the three lists as children of parent at their places in the window.
    explicit FileBrowser(QWidget* parent);

    // Shows the lists on the process's current directory.
    void show_browser();
    void hide_browser();
    bool visible() const;

    // Makes dir the listed directory and the process's current directory.
    void choose_directory(const QString& dir);
    // Sets the directory list to the drive's current directory: the current directory when it lies
    // on that drive, else the drive's root.
    void choose_drive(int index);

    QString directory() const { return directory_; }
    QStringList drive_roots() const;
    QStringList file_names() const;
    // Directory entries in list order: the path from the root down, then the sub-directories.
    QStringList directory_entries() const;

    QComboBox* drive_list() const { return drives_; }
    QListWidget* directory_list() const { return dirs_; }
    QListWidget* file_list() const { return files_; }

signals:
    // A file name was clicked: the directory shown, the name as listed and the file's path in the
    // bytes of the file system (which a name that is not UTF-8 does not survive a QString).
    void file_chosen(const QString& directory, const QString& name, const QByteArray& path);

private:
    void fill_drives();
    void fill_directories();
    void fill_files();
    void choose_file(QListWidgetItem* item);

    QComboBox* drives_;
    QListWidget* dirs_;
    QListWidget* files_;
    QString directory_;
};

}  // namespace clearance::gui
