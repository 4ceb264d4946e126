#pragma once

#include <QString>
#include <QWidget>
#include <functional>

#include "model/session.h"
#include "model/ui.h"

namespace clearance::gui {

// Print > "study report (PDF)...": asks for a PDF file and writes the study report of the open
// dataset into it, the same file as `clearance report FILE --method study -o FILE.pdf` writes. The
// methods run on a copy of the session, so the windows keep what they show. Nothing after "select a
// data file!!!" without a dataset; a file that cannot be written is told through ui. False when
// nothing was written.
bool save_study_report(const Session& session, QWidget* parent, Ui& ui);

// The question for the file name; tests put their own answer in. An empty function restores the
// file dialog.
using StudyReportFileChooser = std::function<QString(QWidget* parent, const QString& suggested)>;
void set_study_report_file_chooser(StudyReportFileChooser chooser);

}  // namespace clearance::gui
