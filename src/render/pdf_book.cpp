#include "render/pdf_book.h"

#include <cairo-pdf.h>
#include <cairo.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <variant>

#include "dataset/file_replace.h"
#include "render/cairo_canvas.h"
#include "render/cairo_stream.h"
#include "reports/text_sink.h"

namespace clearance {
namespace {

// A4 in points, and the printable area inside the margins.
constexpr double page_width = PdfBook::page_width;
constexpr double page_height = PdfBook::page_height;
constexpr double left_margin = PdfBook::left_margin;
constexpr double right_margin = PdfBook::right_margin;
constexpr double header_baseline = 36.0;
constexpr double header_rule = 42.0;
constexpr double body_top = 58.0;
constexpr double body_bottom = page_height - 42.5;
constexpr double body_width = PdfBook::printable_width;

constexpr double document_points = 10.0;
constexpr double least_document_points = 7.0;
constexpr double header_points = 8.0;
constexpr double caption_points = 11.0;
// Line spacing as a share of the font size.
constexpr double line_spacing = 1.25;

// Documents are set in character columns, so their type is of equal widths: the words sit at their
// columns either way, and the text reads as evenly as the text form. Headers and captions are in
// the sans-serif face.
const char* const document_face = "monospace";
const char* const label_face = "sans-serif";

void use_font(cairo_t* cr, double points, bool bold = false, const char* face = label_face) {
    cairo_select_font_face(cr, face, CAIRO_FONT_SLANT_NORMAL, bold ? CAIRO_FONT_WEIGHT_BOLD : CAIRO_FONT_WEIGHT_NORMAL);
    cairo_set_font_size(cr, points);
}

double advance(cairo_t* cr, const std::string& text) {
    cairo_text_extents_t te;
    cairo_text_extents(cr, text.c_str(), &te);
    return te.x_advance;
}

// The characters of a UTF-8 text, one string each.
std::vector<std::string> characters(const std::string& text) {
    std::vector<std::string> out;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if ((static_cast<unsigned char>(text[i]) & 0xC0) == 0x80 && !out.empty()) out.back() += text[i];
        else out.emplace_back(1, text[i]);
    }
    return out;
}

std::string joined(const std::vector<std::string>& chars, std::size_t from, std::size_t to) {
    std::string s;
    for (std::size_t i = from; i < to && i < chars.size(); ++i) s += chars[i];
    return s;
}

std::string trimmed_right(std::string s) {
    while (!s.empty() && s.back() == ' ') s.pop_back();
    return s;
}

// Where the continuation of a wrapped line starts: under the last field (text after two or more
// blanks, or at the line's start) that begins in the first half of the line.
std::size_t hanging_indent(const std::vector<std::string>& chars, std::size_t columns) {
    std::size_t indent = 0;
    while (indent < chars.size() && chars[indent] == " ") ++indent;
    for (std::size_t p = indent + 1; p < chars.size() && p <= columns / 2; ++p)
        if (chars[p] != " " && chars[p - 1] == " " && p >= 2 && chars[p - 2] == " ") indent = p;
    return indent <= columns / 2 ? indent : 0;
}

// A line too long for the page, cut at blanks into lines of at most `columns` characters.
std::vector<std::string> wrapped(const std::string& line, std::size_t columns) {
    std::vector<std::string> chars = characters(trimmed_right(line));
    if (chars.size() <= columns) return {joined(chars, 0, chars.size())};
    const std::size_t indent = hanging_indent(chars, columns);
    std::vector<std::string> out;
    while (chars.size() > columns) {
        std::size_t cut = 0;
        for (std::size_t p = columns; p > indent; --p)
            if (chars[p] == " ") {
                cut = p;
                break;
            }
        if (cut == 0) cut = columns;  // one word longer than the line: broken where the line ends
        out.push_back(trimmed_right(joined(chars, 0, cut)));
        std::size_t rest = cut;
        while (rest < chars.size() && chars[rest] == " ") ++rest;
        std::vector<std::string> next(indent, " ");
        next.insert(next.end(), chars.begin() + static_cast<std::ptrdiff_t>(rest), chars.end());
        chars = std::move(next);
        if (chars.size() <= indent) break;
    }
    if (chars.size() > indent) out.push_back(joined(chars, 0, chars.size()));
    return out;
}

}  // namespace

struct PdfBook::Part {
    struct Image {
        std::vector<unsigned char> pixels;
        int width = 0, height = 0, stride = 0;
    };
    std::variant<PrintDocument, Picture, Image> content;
    std::string caption;
};

namespace {

// A sheet as laid out: lines of a document in one font, or one picture.
struct Sheet {
    std::vector<std::string> lines;
    double points = document_points;
    double column = 6.0;  // width of a character column in points
    const Picture* picture = nullptr;
    const std::string* caption = nullptr;
    const void* image = nullptr;
};

struct DocumentFont {
    double points = document_points;
    double column = 6.0;
};

// The font size and column width of a document: the widest character of its words sets the
// column, and the widest table row the size.
DocumentFont document_font(cairo_t* cr, const std::vector<std::vector<ColumnLine>>& pages) {
    use_font(cr, document_points, false, document_face);
    double per_char = advance(cr, "0");
    for (const auto& lines : pages)
        for (const ColumnLine& line : lines) {
            for (const ColumnWord& w : column_words(line.text)) {
                const std::string t = drawable_text(w.text);
                const std::size_t n = column_count(w.text);
                if (n > 0 && !t.empty()) per_char = std::max(per_char, advance(cr, t) / static_cast<double>(n));
            }
        }
    const double per_char_per_point = per_char / document_points;
    // A row too wide even for the least size wraps instead, and does not shrink the rest.
    const double most_columns = body_width / (least_document_points * per_char_per_point);
    std::size_t widest_table_row = 0;
    for (const auto& lines : pages)
        for (const ColumnLine& line : lines) {
            const std::size_t n = column_count(trimmed_right(line.text));
            if (line.tabulated && static_cast<double>(n) <= most_columns) widest_table_row = std::max(widest_table_row, n);
        }
    // A page of the document stays one sheet where a smaller size allows it, so the document's
    // own page numbers ("page 1 of 2") stay those of the sheets; a page too long for that runs on.
    const double most_lines = (body_bottom - body_top) / (least_document_points * line_spacing);
    std::size_t longest_page = 0;
    for (const auto& lines : pages)
        if (static_cast<double>(lines.size()) <= most_lines) longest_page = std::max(longest_page, lines.size());
    DocumentFont f;
    if (widest_table_row > 0)
        f.points = std::min(f.points, body_width / (static_cast<double>(widest_table_row) * per_char_per_point));
    if (longest_page > 0)
        f.points = std::min(f.points, (body_bottom - body_top) / (static_cast<double>(longest_page) * line_spacing));
    f.points = std::clamp(f.points, least_document_points, document_points);
    f.column = f.points * per_char_per_point;
    return f;
}

void lay_out_document(cairo_t* cr, const PrintDocument& doc, std::vector<Sheet>& sheets) {
    std::vector<std::vector<ColumnLine>> pages;
    for (const PrintPage& page : doc.pages) pages.push_back(lay_out_columns(page));
    const DocumentFont font = document_font(cr, pages);
    const std::size_t columns = static_cast<std::size_t>(std::floor(body_width / font.column + 1e-9));
    const std::size_t lines_per_sheet =
        std::max<std::size_t>(1, static_cast<std::size_t>(std::floor((body_bottom - body_top) / (font.points * line_spacing))));
    for (const auto& lines : pages) {
        Sheet sheet;
        sheet.points = font.points;
        sheet.column = font.column;
        sheets.push_back(sheet);
        for (const ColumnLine& line : lines)
            for (std::string& piece : wrapped(line.text, columns)) {
                if (sheets.back().lines.size() >= lines_per_sheet) sheets.push_back(sheet);
                sheets.back().lines.push_back(std::move(piece));
            }
    }
}

void draw_header(cairo_t* cr, const DocumentInfo& info, int number, int count) {
    use_font(cr, header_points);
    cairo_set_source_rgb(cr, 0, 0, 0);
    const std::string right = "page " + std::to_string(number) + " of " + std::to_string(count);
    const double right_width = advance(cr, right);
    std::string left = drawable_text(info.title);
    if (!info.file_name.empty()) left += (left.empty() ? "" : "  -  ") + drawable_text(info.file_name);
    // A long file name gives way: the left text is shrunk to leave the page number room.
    const double room = body_width - right_width - 12;
    const double left_width = advance(cr, left);
    cairo_save(cr);
    if (left_width > room && left_width > 0) use_font(cr, header_points * room / left_width);
    cairo_move_to(cr, left_margin, header_baseline);
    cairo_show_text(cr, left.c_str());
    cairo_restore(cr);
    use_font(cr, header_points);
    cairo_move_to(cr, page_width - right_margin - right_width, header_baseline);
    cairo_show_text(cr, right.c_str());
    cairo_set_line_width(cr, 0.5);
    cairo_move_to(cr, left_margin, header_rule);
    cairo_line_to(cr, page_width - right_margin, header_rule);
    cairo_stroke(cr);
}

void draw_lines(cairo_t* cr, const Sheet& sheet) {
    use_font(cr, sheet.points, false, document_face);
    cairo_font_extents_t fe;
    cairo_font_extents(cr, &fe);
    cairo_set_source_rgb(cr, 0, 0, 0);
    double top = body_top;
    for (const std::string& line : sheet.lines) {
        for (const ColumnWord& w : column_words(line)) {
            const std::string t = drawable_text(w.text);
            if (t.empty()) continue;
            cairo_move_to(cr, left_margin + w.column * sheet.column, top + fe.ascent);
            cairo_show_text(cr, t.c_str());
        }
        top += sheet.points * line_spacing;
    }
    cairo_new_path(cr);
}

// The area left for a picture under its caption, and the caption drawn.
double draw_caption(cairo_t* cr, const std::string* caption) {
    if (!caption || caption->empty()) return body_top;
    use_font(cr, caption_points, true);
    cairo_font_extents_t fe;
    cairo_font_extents(cr, &fe);
    cairo_set_source_rgb(cr, 0, 0, 0);
    cairo_move_to(cr, left_margin, body_top + fe.ascent);
    cairo_show_text(cr, drawable_text(*caption).c_str());
    return body_top + caption_points * 2;
}

void draw_picture(cairo_t* cr, const Picture& picture, double top) {
    const double w = picture.width / 20, h = picture.height / 20;  // points
    const double scale = std::min(body_width / w, (body_bottom - top) / h);
    cairo_save(cr);
    cairo_translate(cr, left_margin, top);
    cairo_scale(cr, scale / 20, scale / 20);
    cairo_rectangle(cr, 0, 0, picture.width, picture.height);
    cairo_clip(cr);
    CairoCanvas canvas(cr, palette::black);
    canvas.fill_background(picture.width, picture.height, picture.background);
    picture.draw(canvas);
    cairo_restore(cr);
}

}  // namespace

PdfBook::PdfBook(DocumentInfo info) : info_(std::move(info)) {
    if (info_.created == 0) info_.created = std::time(nullptr);
}

PdfBook::~PdfBook() = default;

void PdfBook::add_document(const PrintDocument& doc) {
    auto part = std::make_unique<Part>();
    part->content = doc;
    parts_.push_back(std::move(part));
}

void PdfBook::add_picture(const Picture& picture, const std::string& caption) {
    auto part = std::make_unique<Part>();
    part->content = picture;
    part->caption = caption;
    parts_.push_back(std::move(part));
}

void PdfBook::add_image(const unsigned char* pixels, int width, int height, int bytes_per_line) {
    if (!pixels || width <= 0 || height <= 0 || bytes_per_line < 4 * width) return;
    auto part = std::make_unique<Part>();
    Part::Image image;
    image.width = width;
    image.height = height;
    image.stride = cairo_format_stride_for_width(CAIRO_FORMAT_ARGB32, width);
    image.pixels.resize(static_cast<std::size_t>(image.stride) * height);
    for (int y = 0; y < height; ++y)
        std::memcpy(image.pixels.data() + static_cast<std::size_t>(y) * image.stride,
                    pixels + static_cast<std::size_t>(y) * bytes_per_line, static_cast<std::size_t>(width) * 4);
    part->content = std::move(image);
    parts_.push_back(std::move(part));
}

RenderedFile PdfBook::render() const {
    std::string bytes;
    cairo_surface_t* surface =
        cairo_pdf_surface_create_for_stream(render_detail::append_bytes, &bytes, page_width, page_height);
    std::string title = info_.title;
    if (!info_.file_name.empty()) title += (title.empty() ? "" : " - ") + info_.file_name;
    title = drawable_text(title);
    if (!title.empty()) cairo_pdf_surface_set_metadata(surface, CAIRO_PDF_METADATA_TITLE, title.c_str());
    cairo_pdf_surface_set_metadata(surface, CAIRO_PDF_METADATA_CREATOR, program_name_and_version().c_str());
    cairo_pdf_surface_set_metadata(surface, CAIRO_PDF_METADATA_CREATE_DATE,
                                   render_detail::iso_time_utc(info_.created).c_str());
    cairo_t* cr = cairo_create(surface);
    // Metrics unhinted, so positions measured here are those of the file.
    cairo_font_options_t* options = cairo_font_options_create();
    cairo_font_options_set_hint_metrics(options, CAIRO_HINT_METRICS_OFF);
    cairo_font_options_set_hint_style(options, CAIRO_HINT_STYLE_NONE);
    cairo_set_font_options(cr, options);
    cairo_font_options_destroy(options);

    std::vector<Sheet> sheets;
    for (const auto& part : parts_) {
        if (const auto* doc = std::get_if<PrintDocument>(&part->content)) {
            lay_out_document(cr, *doc, sheets);
        } else if (const auto* picture = std::get_if<Picture>(&part->content)) {
            Sheet s;
            s.picture = picture;
            s.caption = &part->caption;
            sheets.push_back(s);
        } else {
            Sheet s;
            s.image = &std::get<Part::Image>(part->content);
            sheets.push_back(s);
        }
    }
    // An empty document still gives a page that says what it is.
    if (sheets.empty()) sheets.emplace_back();

    const int count = static_cast<int>(sheets.size());
    for (int i = 0; i < count; ++i) {
        const Sheet& sheet = sheets[static_cast<std::size_t>(i)];
        draw_header(cr, info_, i + 1, count);
        if (sheet.picture) {
            if (sheet.picture->draw && sheet.picture->width > 0 && sheet.picture->height > 0)
                draw_picture(cr, *sheet.picture, draw_caption(cr, sheet.caption));
        } else if (sheet.image) {
            const auto* image = static_cast<const Part::Image*>(sheet.image);
            cairo_surface_t* source = cairo_image_surface_create_for_data(
                const_cast<unsigned char*>(image->pixels.data()), CAIRO_FORMAT_ARGB32, image->width, image->height,
                image->stride);
            const double scale = std::min(body_width / image->width, (body_bottom - body_top) / image->height);
            cairo_save(cr);
            cairo_translate(cr, left_margin, body_top);
            cairo_scale(cr, scale, scale);
            cairo_set_source_surface(cr, source, 0, 0);
            cairo_paint(cr);
            cairo_restore(cr);
            cairo_surface_destroy(source);
        } else {
            draw_lines(cr, sheet);
        }
        cairo_show_page(cr);
    }
    const bool drawn = cairo_status(cr) == CAIRO_STATUS_SUCCESS;
    cairo_destroy(cr);
    cairo_surface_finish(surface);
    const cairo_status_t status = cairo_surface_status(surface);
    cairo_surface_destroy(surface);
    if (!drawn || status != CAIRO_STATUS_SUCCESS)
        return {false, {}, std::string("the PDF could not be made: ") + cairo_status_to_string(status)};
    return {true, std::move(bytes), {}};
}

RenderedFile render_document_pdf(const PrintDocument& doc, const DocumentInfo& info) {
    PdfBook book(info);
    book.add_document(doc);
    return book.render();
}

bool save_document_pdf(const PrintDocument& doc, const DocumentInfo& info, const std::string& path,
                       std::string& reason) {
    RenderedFile r = render_document_pdf(doc, info);
    if (!r.ok) {
        reason = path + ": " + r.reason;
        return false;
    }
    const ReplaceResult w = replace_file(path, r.bytes);
    if (!w.ok) reason = w.reason;
    return w.ok;
}

bool PdfPrintSink::print_document(const PrintDocument& doc) {
    RenderedFile r = render_document_pdf(doc, info_);
    bytes_ = std::move(r.bytes);
    reason_ = r.reason;
    return r.ok;
}

}  // namespace clearance
