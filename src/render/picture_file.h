#pragma once

#include <functional>
#include <string>

#include "render/output_format.h"
#include "views/canvas.h"

namespace clearance {

// A plot to be written to a file: its drawing code, run on the canvas the file needs, and the size
// and background of the window area it is drawn in.
struct Picture {
    std::function<void(Canvas&)> draw;
    double width = 0;   // twips
    double height = 0;  // twips
    int background = palette::white;
};

// Pixels of a PNG picture per screen pixel: twice the screen's density for the same size on paper.
inline constexpr double png_pixel_ratio = 2.0;

struct RenderedFile {
    bool ok = false;
    std::string bytes;
    std::string reason;  // why nothing was made
};

// The picture as the bytes of a PNG (at png_pixel_ratio), SVG (pixel-sized, twips as user units
// scaled to pixels) or one-page PDF file the size of the picture, all drawn by the picture's own
// code; text is no format of a picture.
RenderedFile render_picture(const Picture& picture, OutputFormat format, const DocumentInfo& info = {});

// Renders the picture in the format its file name asks for and writes it through replace_file;
// false with the reason (naming the path) when the name asks for no picture format or the file
// cannot be written.
bool save_picture(const Picture& picture, const std::string& path, std::string& reason, const DocumentInfo& info = {});

}  // namespace clearance
