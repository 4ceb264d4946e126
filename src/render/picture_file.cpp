/*
 * Turns a plot's drawing callback into PNG, SVG or PDF bytes held in memory, and optionally saves
 * them under a path whose name picks the format. Each format makes its own cairo surface, runs the
 * same callback on it through a canvas scaled from twips to the surface's unit, then closes the
 * surface to collect the bytes. Failures come back as a reason text, and a file is replaced only
 * after rendering has succeeded.
 */
#include "render/picture_file.h"

#include <cairo-pdf.h>
#include <cairo-svg.h>
#include <cairo.h>

#include <cmath>
#include <ctime>

#include "dataset/file_replace.h"
#include "render/cairo_canvas.h"
#include "render/cairo_stream.h"

namespace clearance {

namespace render_detail {
// A time of 0 stands for "not set" and becomes the current time. The result is in UTC, as the
// closing Z says: one second after the epoch gives 1970-01-01T00:00:01Z.
std::string iso_time_utc(std::time_t t) {
    if (t == 0) t = std::time(nullptr);
    std::tm tm{};
    gmtime_r(&t, &tm);
    char buf[32];
    std::strftime(buf, sizeof buf, "%Y-%m-%dT%H:%M:%SZ", &tm);
    return buf;
}
}  // namespace render_detail

namespace {

using render_detail::append_bytes;

// Draws the picture on a fresh context of the surface, with user units scaled to twips.
bool draw_on(cairo_surface_t* surface, const Picture& picture, double twips_to_device) {
    cairo_t* cr = cairo_create(surface);
    cairo_scale(cr, twips_to_device, twips_to_device);
    CairoCanvas canvas(cr, palette::black);
    canvas.fill_background(picture.width, picture.height, picture.background);
    picture.draw(canvas);
    // A cairo context keeps its first error, so one check after the drawing covers the calls
    // before it. It must be read before the context is destroyed.
    const bool ok = cairo_status(cr) == CAIRO_STATUS_SUCCESS;
    cairo_destroy(cr);
    return ok;
}

// Takes ownership of the surface and destroys it on success and failure alike. Finishing comes
// first because the PDF and SVG surfaces write their remaining output to the stream then; moving
// the bytes earlier would cut the file short.
RenderedFile finish(cairo_surface_t* surface, bool drawn, std::string& bytes) {
    cairo_surface_finish(surface);
    const bool ok = drawn && cairo_surface_status(surface) == CAIRO_STATUS_SUCCESS;
    const std::string why = ok ? "" : cairo_status_to_string(cairo_surface_status(surface));
    cairo_surface_destroy(surface);
    if (!ok) return {false, {}, "the picture could not be drawn: " + why};
    return {true, std::move(bytes), {}};
}

}  // namespace

RenderedFile render_picture(const Picture& picture, OutputFormat format, const DocumentInfo& info) {
    // Written as !(x > 0) so that NaN is refused along with zero and negative sizes; infinity
    // needs the separate test.
    if (!picture.draw || !(picture.width > 0) || !(picture.height > 0) || !std::isfinite(picture.width) ||
        !std::isfinite(picture.height))
        return {false, {}, "nothing to draw"};
    std::string bytes;
    const double width_px = picture.width / twips_per_pixel, height_px = picture.height / twips_per_pixel;
    switch (format) {
        case OutputFormat::png: {
            // Rounded to whole pixels and kept at 1 or more, so a tiny picture still gets a valid
            // surface: 100.3 screen pixels become 200.6, hence 201.
            const int w = std::max(1, static_cast<int>(std::lround(width_px * png_pixel_ratio)));
            const int h = std::max(1, static_cast<int>(std::lround(height_px * png_pixel_ratio)));
            cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_RGB24, w, h);
            const bool drawn = draw_on(surface, picture, png_pixel_ratio / twips_per_pixel);
            cairo_surface_flush(surface);
            const bool written = drawn && cairo_surface_write_to_png_stream(surface, append_bytes, &bytes) ==
                                              CAIRO_STATUS_SUCCESS;
            return finish(surface, written, bytes);
        }
        case OutputFormat::svg: {
            cairo_surface_t* surface = cairo_svg_surface_create_for_stream(append_bytes, &bytes, width_px, height_px);
            // The sizes given to the surface are in pixels, so the unit must be set to match.
            cairo_svg_surface_set_document_unit(surface, CAIRO_SVG_UNIT_PX);
            const bool drawn = draw_on(surface, picture, 1.0 / twips_per_pixel);
            return finish(surface, drawn, bytes);
        }
        case OutputFormat::pdf: {
            // One page the size of the window's drawing area; a point is 20 twips.
            cairo_surface_t* surface =
                cairo_pdf_surface_create_for_stream(append_bytes, &bytes, picture.width / 20, picture.height / 20);
            std::string title = info.title;
            // Title "Plot" with file "a.zev" gives "Plot - a.zev"; without a title the file name
            // stands alone, with no dash.
            if (!info.file_name.empty()) title += (title.empty() ? "" : " - ") + info.file_name;
            if (!title.empty()) cairo_pdf_surface_set_metadata(surface, CAIRO_PDF_METADATA_TITLE, title.c_str());
            cairo_pdf_surface_set_metadata(surface, CAIRO_PDF_METADATA_CREATOR, program_name_and_version().c_str());
            cairo_pdf_surface_set_metadata(surface, CAIRO_PDF_METADATA_CREATE_DATE,
                                           render_detail::iso_time_utc(info.created).c_str());
            const bool drawn = draw_on(surface, picture, 1.0 / 20);
            return finish(surface, drawn, bytes);
        }
        case OutputFormat::text: break;
    }
    return {false, {}, "a picture is written as .png, .svg or .pdf"};
}

// On success the reason is left as the caller passed it. An unsuitable name is refused before
// anything is drawn or written.
bool save_picture(const Picture& picture, const std::string& path, std::string& reason, const DocumentInfo& info) {
    const std::optional<OutputFormat> format = output_format_of(path);
    if (!format || *format == OutputFormat::text) {
        reason = path + ": the picture can be saved as .png, .svg or .pdf";
        return false;
    }
    RenderedFile r = render_picture(picture, *format, info);
    if (!r.ok) {
        reason = path + ": " + r.reason;
        return false;
    }
    const ReplaceResult w = replace_file(path, r.bytes);
    if (!w.ok) reason = w.reason;
    return w.ok;
}

}  // namespace clearance
