/*
 * Saves a plot as a picture file whose format follows from the extension. save_plot_as() asks for
 * the name and hands it to export_plot(), which checks the request, renders the picture in memory
 * and then replaces the file. The replaceable file question and the last folder are shared by all
 * callers and last until the program ends.
 */
#include "gui/plot_export.h"

#include <QDir>
#include <QFileDialog>
#include <QFileInfo>

#include "dataset/file_replace.h"
#include "render/picture_file.h"

namespace clearance::gui {
namespace {

PlotFileChooser& chooser() {
    static PlotFileChooser f;
    return f;
}

// The folder of the file saved last, so the next picture is offered next to it.
QString& last_folder() {
    // Empty until the first successful save; until then the current directory is offered.
    static QString folder;
    return folder;
}

QString ask_file(QWidget* parent, const QString& suggested) {
    // An empty function counts as false and leads to the file dialog. Either way an empty answer
    // means cancelled.
    if (chooser()) return chooser()(parent, suggested);
    return QFileDialog::getSaveFileName(
        parent, QStringLiteral("save plot as..."), suggested,
        QStringLiteral("PNG picture (*.png);;SVG drawing (*.svg);;PDF document (*.pdf)"));
}

}  // namespace

bool plot_file_format(const QString& path, PlotFileFormat& format) {
    // Only the part after the last dot counts, in lower case: "a.b.PNG" is png, while "plot.v2" is
    // refused.
    const QString suffix = QFileInfo(path).suffix().toLower();
    if (suffix.isEmpty() || suffix == QLatin1String("png")) {
        format = PlotFileFormat::png;
    } else if (suffix == QLatin1String("svg")) {
        format = PlotFileFormat::svg;
    } else if (suffix == QLatin1String("pdf")) {
        format = PlotFileFormat::pdf;
    } else {
        return false;
    }
    return true;
}

bool export_plot(const PlotPicture& picture, const QString& path, QString& reason) {
    if (path.isEmpty()) {
        reason = QStringLiteral("no file name given");
        return false;
    }
    // Written as "not greater than zero" so that a NaN size is refused too.
    if (!picture.draw || !(picture.width > 0) || !(picture.height > 0)) {
        reason = QStringLiteral("nothing to draw");
        return false;
    }
    PlotFileFormat format = PlotFileFormat::png;
    if (!plot_file_format(path, format)) {
        reason = QStringLiteral("%1: the picture can be saved as .png, .svg or .pdf").arg(path);
        return false;
    }
    // The files are drawn by the same code as the command-line tool's, so a plot saved here and one
    // written by `clearance plot` are the same file.
    static constexpr OutputFormat formats[] = {OutputFormat::png, OutputFormat::svg, OutputFormat::pdf};
    Picture p{picture.draw, picture.width, picture.height, picture.background};
    // The enum value serves as the index, so formats must keep the order of PlotFileFormat. The
    // title is the file name without its last extension.
    RenderedFile file = render_picture(p, formats[static_cast<int>(format)], {QFileInfo(path).completeBaseName().toStdString(), {}});
    if (!file.ok) {
        reason = QStringLiteral("%1: %2").arg(path, QString::fromStdString(file.reason));
        return false;
    }
    // Reached only with a complete picture in memory, so a failed drawing leaves an existing file
    // untouched.
    const ReplaceResult written = replace_file(path.toStdString(), file.bytes);
    if (!written.ok) reason = QStringLiteral("cannot write %1: %2").arg(path, QString::fromStdString(written.reason));
    return written.ok;
}

bool save_plot_as(const PlotPicture& picture, QWidget* parent, Ui& ui) {
    const QString folder = last_folder().isEmpty() ? QDir::currentPath() : last_folder();
    QString path = ask_file(parent, QDir(folder).filePath(picture.suggested_name));
    if (path.isEmpty()) return false;
    // export_plot() would also write PNG to a bare name; adding the extension here makes the
    // file's name show it.
    if (QFileInfo(path).suffix().isEmpty()) path += QStringLiteral(".png");
    QString reason;
    if (!export_plot(picture, path, reason)) {
        ui.message(reason.toStdString(), program_message, MessageIcon::question);
        return false;
    }
    // Remembered only after a successful write, so a failed attempt does not change the folder
    // offered next.
    last_folder() = QFileInfo(path).absolutePath();
    return true;
}

void set_plot_file_chooser(PlotFileChooser f) { chooser() = std::move(f); }

}  // namespace clearance::gui
