/*
 * Renders small pictures to memory and checks what came out: pixel colours for PNG, leading bytes
 * or the view box for PDF and SVG. Most PNG tests hand a drawing lambda to `picture_of`, pass the
 * result to `render_picture`, decode the bytes with `Pixels` and compare single pixels with
 * palette entries through `same`. Coordinates in the lambdas are twips, 15 to a screen pixel, and
 * the PNG has two pixels for each screen pixel, so one PNG pixel covers 7.5 twips. The remaining
 * tests check text repair, the choice of format by extension, and the results and reasons of
 * rendering and saving that must fail.
 */
#include <cairo.h>
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <limits>
#include <sstream>

#include "render/cairo_canvas.h"
#include "render/output_format.h"
#include "render/picture_file.h"

namespace clearance {
namespace {

// A PNG read back into pixels, to see what the canvas drew where.
class Pixels {
public:
    // Cairo pulls the PNG through `read` while this constructor runs, with `this` as closure.
    // `png_` and `at_` must therefore be initialised before the call, which holds because members
    // are set up ahead of the body. If decoding fails, Cairo returns a surface in an error state,
    // not null, so callers check `ok()` before they look at pixels.
    explicit Pixels(const std::string& png) : png_(png) {
        surface_ = cairo_image_surface_create_from_png_stream(&Pixels::read, this);
    }
    ~Pixels() { cairo_surface_destroy(surface_); }
    bool ok() const { return cairo_surface_status(surface_) == CAIRO_STATUS_SUCCESS; }
    int width() const { return cairo_image_surface_get_width(surface_); }
    int height() const { return cairo_image_surface_get_height(surface_); }
    // Does no range check: x and y must lie inside the image. Rows are found by stride, which may
    // exceed four bytes times the width. Cairo keeps a pixel as one 32-bit value in native byte
    // order, so shifting the copied value gives the channels on any endianness; the top byte is
    // ignored.
    PaletteRgb at(int x, int y) const {
        const unsigned char* row = cairo_image_surface_get_data(surface_) + y * cairo_image_surface_get_stride(surface_);
        std::uint32_t v;
        std::memcpy(&v, row + 4 * x, 4);
        return {static_cast<int>((v >> 16) & 0xFF), static_cast<int>((v >> 8) & 0xFF), static_cast<int>(v & 0xFF)};
    }
    // The pixel at a point given in twips (png_pixel_ratio pixels a screen pixel of 15 twips).
    PaletteRgb at_twips(double x, double y) const {
        // The cast truncates, so a probe finds the pixel that contains it: 1205 twips give 1205 /
        // 15 * 2 = 160.67, pixel 160. Probes a few twips off a coordinate avoid landing exactly on
        // a pixel border.
        return at(static_cast<int>(x / twips_per_pixel * png_pixel_ratio), static_cast<int>(y / twips_per_pixel * png_pixel_ratio));
    }

private:
    // Cairo asks for an exact number of bytes, and `at_` remembers how far it has read. A request
    // beyond the end is refused whole, which turns a truncated PNG into a failed `ok()` instead of
    // a partial picture.
    static cairo_status_t read(void* closure, unsigned char* data, unsigned int length) {
        auto* self = static_cast<Pixels*>(closure);
        if (self->at_ + length > self->png_.size()) return CAIRO_STATUS_READ_ERROR;
        std::memcpy(data, self->png_.data() + self->at_, length);
        self->at_ += length;
        return CAIRO_STATUS_SUCCESS;
    }
    std::string png_;
    std::size_t at_ = 0;
    cairo_surface_t* surface_ = nullptr;
};

// `colour` indexes `palette_rgb` directly, so it must be a real palette entry. The comparison is
// exact, hence the probes aim at solid areas and not at smoothed edges.
bool same(PaletteRgb a, int colour) {
    const PaletteRgb& b = palette_rgb[colour];
    return a.r == b.r && a.g == b.g && a.b == b.b;
}

// The default size of 3000 by 1500 twips gives a PNG of 400 by 200 pixels.
Picture picture_of(std::function<void(Canvas&)> draw, double w = 3000, double h = 1500, int background = palette::white) {
    return Picture{std::move(draw), w, h, background};
}

// Draws one of each basic shape on a light grey ground and probes inside, on and beside them, so
// that a shift by a single screen pixel shows.
TEST(CairoCanvas, PrimitivesInPaletteColoursOnTheScreensPixelGrid) {
    const RenderedFile png = render_picture(picture_of([](Canvas& c) {
                                                c.set_colour(palette::red);
                                                c.box(300, 300, 900, 600, true);
                                                c.set_colour(palette::dark_blue);
                                                c.box(1200, 300, 1800, 900, false);
                                                c.set_colour(palette::dark_green);
                                                c.line(300, 1200, 2700, 1200);
                                                c.set_colour(Canvas::foreground);
                                                c.point(2400, 300);
                                            }, 3000, 1500, palette::light_grey),
                                            OutputFormat::png);
    ASSERT_TRUE(png.ok) << png.reason;
    Pixels p(png.bytes);
    ASSERT_TRUE(p.ok());
    EXPECT_EQ(p.width(), 400);  // 3000 twips are 200 screen pixels, twice over
    EXPECT_EQ(p.height(), 200);
    EXPECT_TRUE(same(p.at_twips(100, 100), palette::light_grey));
    EXPECT_TRUE(same(p.at_twips(600, 450), palette::red));
    // An outline lies inside its box, one screen pixel wide; the inside stays empty.
    EXPECT_TRUE(same(p.at_twips(1205, 600), palette::dark_blue));
    // The right edge belongs to the box up to, but not including, 1800: 1795 twips fall in pixel
    // 239, and pixel 240 would already be outside.
    EXPECT_TRUE(same(p.at_twips(1795, 600), palette::dark_blue));
    EXPECT_TRUE(same(p.at_twips(1500, 600), palette::light_grey));
    EXPECT_TRUE(same(p.at_twips(1500, 1180), palette::light_grey));
    // A line fills the screen pixel below and right of its coordinates.
    EXPECT_TRUE(same(p.at_twips(1500, 1205), palette::dark_green));
    EXPECT_TRUE(same(p.at_twips(2405, 305), palette::black));  // the foreground of files is black
}

// The texts are a plain one, one with invalid bytes, a control and markup characters, and one that
// is only the start of a three-byte UTF-8 sequence. Each must leave ink, so broken bytes may
// neither fail the rendering nor blank the text.
TEST(CairoCanvas, TextHangsFromTheCurrentPositionAndAnyBytesDraw) {
    for (const std::string& text : {std::string("WT= 12.5"), std::string("bad \xff\xfe bytes\x01 and <&>"),
                                    std::string("\xE2\x82")}) {
        SCOPED_TRACE(text);
        const RenderedFile png = render_picture(picture_of([&](Canvas& c) {
                                                    c.set_font(12, true);
                                                    c.move_to(300, 600);
                                                    c.text(text);
                                                }),
                                                OutputFormat::png);
        ASSERT_TRUE(png.ok) << png.reason;
        Pixels p(png.bytes);
        bool ink_above = false, ink_below = false;
        // Row y starts at y * 7.5 twips, so row 80 is the first at 600 and row 79, at 592.5, still
        // counts as above. The conditional picks which of the two flags is set.
        for (int y = 0; y < p.height(); ++y)
            for (int x = 0; x < p.width(); ++x)
                if (!same(p.at(x, y), palette::white)) (y * 15.0 / png_pixel_ratio < 600 ? ink_above : ink_below) = true;
        EXPECT_FALSE(ink_above);
        EXPECT_TRUE(ink_below);
    }
}

// The plots place labels by the measured size of their texts; in a file the measure must be that
// of the ink the canvas then draws.
TEST(CairoCanvas, MeasuredTextIsTheTextDrawn) {
    // The lambda fills these by reference while `render_picture` runs, so they hold measurements
    // only after that call. The 24-point font is set after the text is drawn and affects only
    // `larger`.
    double width = 0, height = 0, wider = 0, larger = 0;
    const RenderedFile png = render_picture(picture_of([&](Canvas& c) {
                                                c.set_font(12, false);
                                                width = c.text_width("1111.327 h");
                                                height = c.text_height();
                                                wider = c.text_width("1111.327 h and more");
                                                c.move_to(300, 300);
                                                c.text("1111.327 h");
                                                c.set_font(24, false);
                                                larger = c.text_width("1111.327 h");
                                            }),
                                            OutputFormat::png);
    ASSERT_TRUE(png.ok) << png.reason;
    EXPECT_GT(height, 12 * 20 * 0.9) << "a 12-point line is at least about 240 twips high";
    EXPECT_GT(wider, width);
    EXPECT_NEAR(larger, 2 * width, 0.1 * width);
    Pixels p(png.bytes);
    double right = 0, bottom = 0;
    for (int y = 0; y < p.height(); ++y)
        for (int x = 0; x < p.width(); ++x)
            if (!same(p.at(x, y), palette::white)) {
                // Uses x + 1 and y + 1 because the far edge of a pixel counts, not its near
                // corner.
                right = std::max(right, (x + 1) * 15.0 / png_pixel_ratio);
                bottom = std::max(bottom, (y + 1) * 15.0 / png_pixel_ratio);
            }
    // The lower bound leaves room for blank space beside the last glyph; the upper one allows a
    // screen pixel, 15 twips, for smoothing. A picture without ink fails here, since `right` would
    // stay 0.
    EXPECT_GT(right, 300 + 0.85 * width);
    EXPECT_LE(right, 300 + width + 15);
    EXPECT_LE(bottom, 300 + height + 15);
}

// A Cairo context that has met an error ignores all later drawing. The last line, drawn after the
// shapes with NaN or infinite coordinates, therefore also shows that none of them left the context
// in that state.
TEST(CairoCanvas, PointsWithoutAPlaceAreLeftOut) {
    const double nan = std::numeric_limits<double>::quiet_NaN(), inf = std::numeric_limits<double>::infinity();
    const RenderedFile png = render_picture(picture_of([&](Canvas& c) {
                                                c.set_colour(palette::red);
                                                c.line(nan, 0, 100, 100);
                                                c.box(0, 0, inf, 100, true);
                                                c.circle(500, nan, 100);
                                                c.point(nan, nan);
                                                c.move_to(nan, 10);
                                                c.text("x");
                                                // Far outside: still drawn where it falls, no error.
                                                c.line(-1e300, 750, 1e300, 750);
                                            }),
                                            OutputFormat::png);
    ASSERT_TRUE(png.ok) << png.reason;
    Pixels p(png.bytes);
    EXPECT_TRUE(same(p.at_twips(100, 100), palette::white));
    EXPECT_TRUE(same(p.at_twips(1500, 755), palette::red));
}

TEST(CairoCanvas, DrawableTextRepairsBytesAndDropsControls) {
    EXPECT_EQ(drawable_text("plain"), "plain");
    // A tab turns into a space while other controls vanish. The literal is split before "c"
    // because a hex escape would otherwise take that letter as another digit.
    EXPECT_EQ(drawable_text("a\tb\x01\x7f" "c"), "a bc");
    EXPECT_EQ(drawable_text("\xC3\xBC"), "\xC3\xBC");                 // ü stays
    EXPECT_EQ(drawable_text("x\xff"), "x\xEF\xBF\xBD");               // a stray byte becomes U+FFFD
    // These three bytes would encode the surrogate U+D800, which UTF-8 forbids; each byte gets its
    // own replacement character.
    EXPECT_EQ(drawable_text("\xED\xA0\x80"), "\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD");  // no surrogates
    EXPECT_EQ(drawable_text("\xC2\x85" "y"), "y");                    // a C1 control
}

TEST(OutputFormat, TheExtensionChoosesInAnyCase) {
    EXPECT_EQ(output_format_of("a/b.txt"), OutputFormat::text);
    EXPECT_EQ(output_format_of("b.PDF"), OutputFormat::pdf);
    EXPECT_EQ(output_format_of("b.Png"), OutputFormat::png);
    EXPECT_EQ(output_format_of("b.svg"), OutputFormat::svg);
    // Only the last extension counts, and a bare "pdf" without a dot has none.
    EXPECT_EQ(output_format_of("b.pdf.bak"), std::nullopt);
    EXPECT_EQ(output_format_of("pdf"), std::nullopt);
    EXPECT_EQ(output_format_of(""), std::nullopt);
}

TEST(PictureFile, SvgIsPixelSizedAndFailuresSayWhy) {
    const Picture pic = picture_of([](Canvas& c) { c.line(0, 0, 300, 300); }, 9465, 5820);
    const RenderedFile svg = render_picture(pic, OutputFormat::svg);
    ASSERT_TRUE(svg.ok);
    // 9465 / 15 = 631 and 5820 / 15 = 388: the SVG is measured in screen pixels, without the
    // doubling of the PNG.
    EXPECT_NE(svg.bytes.find(R"(viewBox="0 0 631 388")"), std::string::npos) << svg.bytes.substr(0, 300);
    const RenderedFile pdf = render_picture(pic, OutputFormat::pdf, {"Total plot", "cows.zev"});
    ASSERT_TRUE(pdf.ok);
    EXPECT_EQ(pdf.bytes.rfind("%PDF-", 0), 0u);

    // An empty drawing function, a zero width and the text format must each come back as a result
    // that is not ok.
    EXPECT_FALSE(render_picture(picture_of({}), OutputFormat::png).ok);
    EXPECT_FALSE(render_picture(picture_of([](Canvas&) {}, 0, 100), OutputFormat::png).ok);
    EXPECT_FALSE(render_picture(pic, OutputFormat::text).ok);

    const auto dir = std::filesystem::temp_directory_path() / "clearance_picture_file_test";
    std::filesystem::create_directories(dir);
    std::string reason;
    ASSERT_TRUE(save_picture(pic, (dir / "p.png").string(), reason)) << reason;
    std::ifstream in(dir / "p.png", std::ios::binary);
    std::stringstream bytes;
    bytes << in.rdbuf();
    // Byte 0 of the PNG signature is not a letter; the name follows in bytes 1 to 3.
    EXPECT_EQ(bytes.str().substr(1, 3), "PNG");
    EXPECT_FALSE(save_picture(pic, (dir / "p.bmp").string(), reason));
    EXPECT_NE(reason.find("p.bmp"), std::string::npos);
    // Saving must not create the directory, and the reason has to name the path so the user sees
    // which one failed.
    EXPECT_FALSE(save_picture(pic, (dir / "missing" / "p.svg").string(), reason));
    EXPECT_NE(reason.find("missing"), std::string::npos) << reason;
    EXPECT_FALSE(std::filesystem::exists(dir / "missing"));
    std::filesystem::remove_all(dir);
}

}  // namespace
}  // namespace clearance
