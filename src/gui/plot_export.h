#pragma once

#include <QString>
#include <QWidget>
#include <functional>

#include "model/ui.h"
#include "views/canvas.h"

namespace clearance::gui {

// A picture to be saved: the drawing code of a plot window, run on whichever canvas the file needs,
// and the size and colours of the window's drawing area.
struct PlotPicture {
    std::function<void(Canvas&)> draw;
    double width = 0;   // twips
    double height = 0;  // twips
    int background = palette::white;
    QString suggested_name;  // without a folder, e.g. "total plot.png"
};

enum class PlotFileFormat { png, svg, pdf };

// The format a file name asks for by its extension, png when it has none; false for another one.
bool plot_file_format(const QString& path, PlotFileFormat& format);

// Writes the picture to path: PNG at twice the screen's pixel density, SVG and PDF as vectors,
// each drawn by the picture's own drawing code. False with the reason when the file cannot be
// written or its extension names no known format.
bool export_plot(const PlotPicture& picture, const QString& path, QString& reason);

// Print > "save plot as...": asks for the file (PNG, SVG or PDF) and writes it; a failure is told
// through ui. False when nothing was written.
bool save_plot_as(const PlotPicture& picture, QWidget* parent, Ui& ui);

// The question for the file name; tests put their own answer in. An empty function restores the
// file dialog.
using PlotFileChooser = std::function<QString(QWidget* parent, const QString& suggested)>;
void set_plot_file_chooser(PlotFileChooser chooser);

}  // namespace clearance::gui
