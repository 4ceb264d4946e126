/*
 * Takes the export through steps that can each end it: dataset check, file name, options,
 * rendering, writing. The chosen path is handed to the writing step only once the PDF bytes exist
 * in memory, so a cancelled question or a failed rendering replaces no file.
 */
#include "gui/study_report_export.h"

#include <QDir>
#include <QFileDialog>
#include <QFileInfo>

#include "dataset/file_replace.h"
#include "shell/study_report_commands.h"
#include "reports/report_common.h"

namespace clearance::gui {
namespace {

// Returned by reference so that the setter and ask_file share one object; it starts empty, which
// selects the dialog.
StudyReportFileChooser& chooser() {
    static StudyReportFileChooser f;
    return f;
}

QString ask_file(QWidget* parent, const QString& suggested) {
    if (chooser()) return chooser()(parent, suggested);
    return QFileDialog::getSaveFileName(parent, QStringLiteral("study report (PDF)..."), suggested,
                                        QStringLiteral("PDF document (*.pdf)"));
}

}  // namespace

bool save_study_report(const Session& session, QWidget* parent, Ui& ui) {
    if (refuse_without_dataset(session, ui)) return false;
    const QString data_path = QString::fromStdString(session.dataset.data_path);
    const QFileInfo data(data_path);
    const QString folder = data_path.isEmpty() ? QDir::currentPath() : data.absolutePath();
    QString path = ask_file(parent, QDir(folder).filePath(data.completeBaseName() + QStringLiteral(" study report.pdf")));
    if (path.isEmpty()) return false;
    // Only a name without a suffix gets one: "trial" becomes "trial.pdf", "trial.txt" stays.
    if (QFileInfo(path).suffix().isEmpty()) path += QStringLiteral(".pdf");
    const std::optional<StudyReportOptions> options = ask_study_report_options(session, ui);
    if (!options) return false;
    const RenderedFile pdf = render_study_report(session, session.dataset.data_path, 0, *options);
    // A failed rendering becomes a failed write carrying its reason, so both failures reach the
    // one message below.
    const ReplaceResult written = pdf.ok ? replace_file(path.toStdString(), pdf.bytes) : ReplaceResult{false, pdf.reason};
    if (written.ok) return true;
    ui.message("the study report could not be written to " + path.toStdString() + " (" + written.reason + ")",
               program_message, MessageIcon::question);
    return false;
}

void set_study_report_file_chooser(StudyReportFileChooser f) { chooser() = std::move(f); }

}  // namespace clearance::gui
