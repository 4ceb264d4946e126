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
constexpr double header_baseline = PdfBook::header_baseline;
constexpr double header_rule = PdfBook::header_rule;
constexpr double body_top = PdfBook::body_top;
constexpr double body_bottom = PdfBook::body_bottom;
constexpr double body_width = PdfBook::printable_width;

constexpr double document_points = 10.0;
constexpr double least_document_points = 7.0;
constexpr double header_points = PdfBook::header_points;
constexpr double caption_points = PdfBook::caption_points;
// Line spacing as a share of the font size.
constexpr double line_spacing = 1.25;

// Documents are set in character columns, so their type is of equal widths: the words sit at their
// columns either way, and the text reads as evenly as the text form. Headers and captions are in
// the sans-serif face.
const char* const document_face = PdfBook::document_face;
const char* const label_face = PdfBook::label_face;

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
    int part = -1;
};

struct DocumentFont {
    double points = document_points;
    double column = 6.0;
};

double lines_per_sheet_at(double points) { return std::floor((body_bottom - body_top) / (points * line_spacing) + 1e-9); }

// The lines a page takes at a font size whose column count is `columns`, wrapped lines counted.
std::size_t wrapped_count(const std::vector<ColumnLine>& lines, std::size_t columns) {
    std::size_t n = 0;
    for (const ColumnLine& line : lines) n += wrapped(line.text, columns).size();
    return n;
}

// The font size and column width of a document: the widest character of its words sets the
// column, and the widest table row and the longest page, wrapped lines counted, the size.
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
    auto columns_at = [&](double points) {
        return static_cast<std::size_t>(std::floor(body_width / (points * per_char_per_point) + 1e-9));
    };
    // A row too wide even for the least size wraps instead, and does not shrink the rest.
    const double most_columns = body_width / (least_document_points * per_char_per_point);
    std::size_t widest_table_row = 0;
    for (const auto& lines : pages)
        for (const ColumnLine& line : lines) {
            const std::size_t n = column_count(trimmed_right(line.text));
            if (line.tabulated && static_cast<double>(n) <= most_columns) widest_table_row = std::max(widest_table_row, n);
        }
    DocumentFont f;
    if (widest_table_row > 0)
        f.points = std::min(f.points, body_width / (static_cast<double>(widest_table_row) * per_char_per_point));
    f.points = std::clamp(f.points, least_document_points, document_points);
    // A page of the document stays one sheet where a smaller size allows it, also when long header
    // texts wrap onto more lines, so the document's own pages are those of the sheets; a page too
    // long even for the least size runs on and leaves the others their size.
    std::vector<const std::vector<ColumnLine>*> fitting;
    for (const auto& lines : pages)
        if (static_cast<double>(wrapped_count(lines, columns_at(least_document_points))) <=
            lines_per_sheet_at(least_document_points))
            fitting.push_back(&lines);
    auto all_fit = [&](double points) {
        for (const auto* lines : fitting)
            if (static_cast<double>(wrapped_count(*lines, columns_at(points))) > lines_per_sheet_at(points)) return false;
        return true;
    };
    while (f.points > least_document_points && !all_fit(f.points))
        f.points = std::max(least_document_points, f.points - 0.25);
    f.column = f.points * per_char_per_point;
    return f;
}

void lay_out_document(cairo_t* cr, const PrintDocument& doc, int part, std::vector<Sheet>& sheets) {
    std::vector<std::vector<ColumnLine>> pages;
    // Each sheet is headed by its page number, so the document's own page counts are left out.
    for (const PrintPage& page : doc.pages) pages.push_back(lay_out_columns(page, false));
    const DocumentFont font = document_font(cr, pages);
    const std::size_t columns = static_cast<std::size_t>(std::floor(body_width / font.column + 1e-9));
    const std::size_t lines_per_sheet = std::max<std::size_t>(1, static_cast<std::size_t>(lines_per_sheet_at(font.points)));
    for (const auto& lines : pages) {
        Sheet sheet;
        sheet.points = font.points;
        sheet.column = font.column;
        sheet.part = part;
        sheets.push_back(sheet);
        // The latest run of heading lines (only empty lines between them), repeated at the top of
        // a continuation sheet so that its rows keep their column titles and animal.
        std::vector<std::string> headings;
        bool in_heading_run = false;
        for (const ColumnLine& line : lines) {
            const bool blank = trimmed_right(line.text).empty();
            std::vector<std::string> pieces = wrapped(line.text, columns);
            if (line.heading) {
                if (!in_heading_run) headings.clear();
                headings.insert(headings.end(), pieces.begin(), pieces.end());
                in_heading_run = true;
            } else if (!blank) {
                in_heading_run = false;
            }
            // A heading at the foot of a sheet, with no room for a row under it, begins the next.
            if (line.heading && !sheets.back().lines.empty() &&
                sheets.back().lines.size() + pieces.size() >= lines_per_sheet && pieces.size() < lines_per_sheet / 3)
                sheets.push_back(sheet);
            for (std::string& piece : pieces) {
                if (sheets.back().lines.size() >= lines_per_sheet) {
                    sheets.push_back(sheet);
                    // Headings taking a third of the sheet would leave little room for the rows.
                    if (!line.heading && headings.size() <= lines_per_sheet / 3)
                        for (const std::string& h : headings) sheets.back().lines.push_back(h);
                }
                sheets.back().lines.push_back(std::move(piece));
            }
        }
    }
}

struct HeaderText {
    std::string left, right;
    double left_points = header_points;
};

HeaderText header_text(cairo_t* cr, const DocumentInfo& info, int number, int count) {
    HeaderText h;
    use_font(cr, header_points);
    h.right = "page " + std::to_string(number) + " of " + std::to_string(count);
    const double right_width = advance(cr, h.right);
    h.left = drawable_text(info.title);
    if (!info.file_name.empty()) h.left += (h.left.empty() ? "" : "  -  ") + drawable_text(info.file_name);
    // A long file name gives way: the left text is shrunk to leave the page number room.
    const double room = body_width - right_width - 12;
    const double left_width = advance(cr, h.left);
    if (left_width > room && left_width > 0) h.left_points = header_points * room / left_width;
    return h;
}

void draw_header(cairo_t* cr, const HeaderText& h) {
    cairo_set_source_rgb(cr, 0, 0, 0);
    use_font(cr, h.left_points);
    cairo_move_to(cr, left_margin, header_baseline);
    cairo_show_text(cr, h.left.c_str());
    use_font(cr, header_points);
    cairo_move_to(cr, page_width - right_margin - advance(cr, h.right), header_baseline);
    cairo_show_text(cr, h.right.c_str());
    cairo_set_line_width(cr, 0.5);
    cairo_move_to(cr, left_margin, header_rule);
    cairo_line_to(cr, page_width - right_margin, header_rule);
    cairo_stroke(cr);
}

// The words of a sheet's lines where they are drawn: each at its column, on its line's baseline.
std::vector<PageWord> placed_words(cairo_t* cr, const Sheet& sheet) {
    use_font(cr, sheet.points, false, document_face);
    cairo_font_extents_t fe;
    cairo_font_extents(cr, &fe);
    std::vector<PageWord> out;
    double top = body_top;
    for (const std::string& line : sheet.lines) {
        for (const ColumnWord& w : column_words(line)) {
            std::string t = drawable_text(w.text);
            if (t.empty()) continue;
            out.push_back({left_margin + w.column * sheet.column, top + fe.ascent, std::move(t)});
        }
        top += sheet.points * line_spacing;
    }
    return out;
}

void draw_words(cairo_t* cr, const PagePlan& plan) {
    use_font(cr, plan.points, false, document_face);
    cairo_set_source_rgb(cr, 0, 0, 0);
    for (const PageWord& w : plan.words) {
        cairo_move_to(cr, w.x, w.baseline);
        cairo_show_text(cr, w.text.c_str());
    }
    cairo_new_path(cr);
}

void draw_picture(cairo_t* cr, const Picture& picture, const PageArea& area) {
    cairo_save(cr);
    cairo_translate(cr, area.x, area.y);
    cairo_scale(cr, area.width / picture.width, area.height / picture.height);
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

namespace {

void unhinted(cairo_t* cr) {
    // Metrics unhinted, so positions measured here are those of the file.
    cairo_font_options_t* options = cairo_font_options_create();
    cairo_font_options_set_hint_metrics(options, CAIRO_HINT_METRICS_OFF);
    cairo_font_options_set_hint_style(options, CAIRO_HINT_STYLE_NONE);
    cairo_set_font_options(cr, options);
    cairo_font_options_destroy(options);
}

cairo_status_t discard(void*, const unsigned char*, unsigned int) { return CAIRO_STATUS_SUCCESS; }

}  // namespace

std::vector<PagePlan> PdfBook::plan_with(void* context) const {
    auto* cr = static_cast<cairo_t*>(context);
    std::vector<Sheet> sheets;
    for (std::size_t i = 0; i < parts_.size(); ++i) {
        const Part& part = *parts_[i];
        const int index = static_cast<int>(i);
        if (const auto* doc = std::get_if<PrintDocument>(&part.content)) {
            lay_out_document(cr, *doc, index, sheets);
        } else if (const auto* picture = std::get_if<Picture>(&part.content)) {
            Sheet s;
            s.picture = picture;
            s.caption = &part.caption;
            s.part = index;
            sheets.push_back(s);
        } else {
            Sheet s;
            s.image = &std::get<Part::Image>(part.content);
            s.caption = &part.caption;
            s.part = index;
            sheets.push_back(s);
        }
    }
    // An empty document still gives a page that says what it is.
    if (sheets.empty()) sheets.emplace_back();

    std::vector<PagePlan> plans;
    const int count = static_cast<int>(sheets.size());
    for (int i = 0; i < count; ++i) {
        const Sheet& sheet = sheets[static_cast<std::size_t>(i)];
        PagePlan p;
        const HeaderText h = header_text(cr, info_, i + 1, count);
        p.header_left = h.left;
        p.header_right = h.right;
        p.header_left_points = h.left_points;
        p.part = sheet.part;
        p.points = sheet.points;
        if (sheet.picture || sheet.image) {
            p.kind = sheet.picture ? PagePlan::Kind::picture : PagePlan::Kind::image;
            double top = body_top;
            if (sheet.caption && !sheet.caption->empty()) {
                p.caption = drawable_text(*sheet.caption);
                top = body_top + caption_points * 2;
            }
            double w = 0, h2 = 0;
            if (sheet.picture) {
                w = sheet.picture->width / 20;
                h2 = sheet.picture->height / 20;
            } else {
                const auto* image = static_cast<const Part::Image*>(sheet.image);
                w = image->width;
                h2 = image->height;
            }
            if (w > 0 && h2 > 0) {
                const double scale = std::min(body_width / w, (body_bottom - top) / h2);
                p.area = {left_margin, top, w * scale, h2 * scale};
            }
        } else {
            p.words = placed_words(cr, sheet);
        }
        plans.push_back(std::move(p));
    }
    return plans;
}

std::vector<PagePlan> PdfBook::plan() const {
    cairo_surface_t* surface = cairo_pdf_surface_create_for_stream(discard, nullptr, page_width, page_height);
    cairo_t* cr = cairo_create(surface);
    unhinted(cr);
    std::vector<PagePlan> plans = plan_with(cr);
    cairo_destroy(cr);
    cairo_surface_destroy(surface);
    return plans;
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
    unhinted(cr);

    for (const PagePlan& p : plan_with(cr)) {
        HeaderText h;
        h.left = p.header_left;
        h.right = p.header_right;
        h.left_points = p.header_left_points;
        draw_header(cr, h);
        if (p.kind == PagePlan::Kind::text) {
            draw_words(cr, p);
        } else {
            if (!p.caption.empty()) {
                use_font(cr, caption_points, true);
                cairo_font_extents_t fe;
                cairo_font_extents(cr, &fe);
                cairo_set_source_rgb(cr, 0, 0, 0);
                cairo_move_to(cr, left_margin, body_top + fe.ascent);
                cairo_show_text(cr, p.caption.c_str());
            }
            const Part& part = *parts_[static_cast<std::size_t>(p.part)];
            if (const auto* picture = std::get_if<Picture>(&part.content)) {
                if (picture->draw && p.area.width > 0) draw_picture(cr, *picture, p.area);
            } else if (const auto* image = std::get_if<Part::Image>(&part.content)) {
                if (p.area.width > 0) {
                    cairo_surface_t* source = cairo_image_surface_create_for_data(
                        const_cast<unsigned char*>(image->pixels.data()), CAIRO_FORMAT_ARGB32, image->width,
                        image->height, image->stride);
                    cairo_save(cr);
                    cairo_translate(cr, p.area.x, p.area.y);
                    cairo_scale(cr, p.area.width / image->width, p.area.height / image->height);
                    cairo_set_source_surface(cr, source, 0, 0);
                    cairo_paint(cr);
                    cairo_restore(cr);
                    cairo_surface_destroy(source);
                }
            }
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
