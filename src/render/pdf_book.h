#pragma once

#include <memory>
#include <string>
#include <vector>

#include "render/output_format.h"
#include "render/picture_file.h"
#include "reports/print_document.h"

namespace clearance {

// A word of a laid-out sheet: where its baseline starts, in points from the sheet's top left.
struct PageWord {
    double x = 0;
    double baseline = 0;
    std::string text;
};

struct PageArea {
    double x = 0, y = 0, width = 0, height = 0;  // points
};

// One sheet as the book lays it out, for any device that draws it: the PDF here, a real printer.
struct PagePlan {
    enum class Kind { text, picture, image };
    Kind kind = Kind::text;
    std::string header_left;   // "WT list of the TTSC analysis  -  study.zev"
    std::string header_right;  // "page 2 of 3"
    double header_left_points = 8;  // smaller than the header's size when the title is long
    double points = 10;             // the size of the words' type
    std::vector<PageWord> words;
    int part = -1;        // which added document, picture or image the sheet shows
    std::string caption;  // above a picture
    PageArea area;        // where the picture or image goes
};

// A PDF of A4 pages made of printed documents and pictures, in the order they are added.
//
// Documents are laid out in character columns exactly as their text form prints them, and each
// word goes to its column's position: a column is as wide as the widest character of the
// document's words (at least a digit), so no word reaches into the next and no column drifts
// whatever the font. The type is of equal widths, so the page reads as the text form does. A table row wider than the page steps the document's font down (to 7 points
// at the least); a line still too long wraps at a blank, under the start of its field. A document
// page begins a new sheet and runs onto further sheets when it is longer than one.
//
// Every sheet is headed by the document's title and the dataset's file name, and "page N of M".
// The file's metadata carry the title with the file name, "Clearance VERSION" as creator and the
// time it was made. Text is placed glyph by glyph, so the text layer holds no ligatures.
class PdfBook {
public:
    // The A4 sheet in points and the width of its printable area, inside the margins.
    static constexpr double page_width = 595.276;
    static constexpr double page_height = 841.890;
    static constexpr double left_margin = 56.7;
    static constexpr double right_margin = 42.5;
    static constexpr double printable_width = page_width - left_margin - right_margin;
    // The header band: its baseline and rule; the body between body_top and body_bottom.
    static constexpr double header_baseline = 36.0;
    static constexpr double header_rule = 42.0;
    static constexpr double body_top = 58.0;
    static constexpr double body_bottom = page_height - 42.5;
    static constexpr double header_points = 8.0;
    static constexpr double caption_points = 11.0;
    // Documents are set in type of equal widths, headers and captions in the sans-serif face.
    static constexpr const char* document_face = "monospace";
    static constexpr const char* label_face = "sans-serif";

    explicit PdfBook(DocumentInfo info);
    ~PdfBook();
    PdfBook(const PdfBook&) = delete;
    PdfBook& operator=(const PdfBook&) = delete;

    void add_document(const PrintDocument& doc);
    // A picture on a sheet of its own, as large as the page allows, under an optional caption.
    void add_picture(const Picture& picture, const std::string& caption = {});
    // A raster image (32-bit pixels, 0xAARRGGBB in native order with premultiplied alpha, as a
    // window capture gives them) on a sheet of its own, as large as the page allows from its top
    // left corner.
    void add_image(const unsigned char* pixels, int width, int height, int bytes_per_line);

    // The whole PDF file.
    RenderedFile render() const;

    // The sheets as render() lays them out, for drawing them on another device.
    std::vector<PagePlan> plan() const;

private:
    std::vector<PagePlan> plan_with(void* cairo_context) const;
    struct Part;
    DocumentInfo info_;
    std::vector<std::unique_ptr<Part>> parts_;
};

// A one-document PDF.
RenderedFile render_document_pdf(const PrintDocument& doc, const DocumentInfo& info);

// Renders the document as PDF and writes it through replace_file; false with the reason (naming
// the path) when it could not be written.
bool save_document_pdf(const PrintDocument& doc, const DocumentInfo& info, const std::string& path,
                       std::string& reason);

// The PDF print sink: each document printed on it becomes a PDF file's bytes.
class PdfPrintSink : public PrintSink {
public:
    explicit PdfPrintSink(DocumentInfo info) : info_(std::move(info)) {}
    bool print_document(const PrintDocument& doc) override;
    const std::string& bytes() const { return bytes_; }
    const std::string& reason() const { return reason_; }

private:
    DocumentInfo info_;
    std::string bytes_;
    std::string reason_;
};

}  // namespace clearance
