/*
 * Checks the SVG text a canvas produces from drawing calls, mostly by looking for exact fragments
 * in document(). Input coordinates are twips, 15 to a pixel, so the expected numbers are the input
 * plus pixel-grid offsets. Each test builds its own canvas, sets colour, line style or font first
 * and then draws, because those settings apply to the calls after them. The last test compares a
 * saved file with the document byte for byte.
 */
#include "views/svg_canvas.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <limits>
#include <sstream>
#include <string>

namespace clearance {
namespace {

int occurrences(const std::string& text, const std::string& part) {
    int n = 0;
    // The search resumes one character after each hit, so overlapping matches count too.
    for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++n;
    return n;
}

TEST(SvgCanvas, TwipsAreTheUserUnitsAndPixelsTheSize) {
    SvgCanvas c(9465, 5820);
    const std::string doc = c.document();
    // 9465 / 15 = 631 and 5820 / 15 = 388, while the viewBox keeps the twips.
    EXPECT_NE(doc.find(R"(width="631" height="388" viewBox="0 0 9465 5820")"), std::string::npos) << doc;
    EXPECT_NE(doc.find(R"(fill="#ffffff")"), std::string::npos);  // the white background
}

TEST(SvgCanvas, PrimitivesInPaletteColoursOnThePixelGrid) {
    SvgCanvas c(1000, 1000);
    c.set_colour(palette::dark_blue);
    c.line(100, 200, 300, 200);
    c.set_line_style(Canvas::LineStyle::dotted);
    c.set_colour(palette::dark_red);
    c.line(100, 300, 100, 900);
    c.set_line_style(Canvas::LineStyle::solid);
    c.set_colour(Canvas::foreground);
    c.point(45, 60);
    c.circle(500, 500, 10);
    c.set_colour(palette::dark_red);
    c.box(450, 400, 550, 900, false);
    const std::string doc = c.document();
    // Strokes are centred on a pixel, half of 15 twips further on: 100 becomes 107.5 and 200
    // becomes 207.5.
    EXPECT_NE(doc.find(R"(<line x1="107.5" y1="207.5" x2="307.5" y2="207.5" stroke="#000080"/>)"), std::string::npos)
        << doc;
    EXPECT_NE(doc.find(R"(stroke="#800000" stroke-dasharray="15 30")"), std::string::npos);
    // A point is a filled pixel-sized square, so it takes no half-pixel shift.
    EXPECT_NE(doc.find(R"(<rect x="45" y="60" width="15" height="15" fill="#000000"/>)"), std::string::npos);
    // A data circle of 10 twips keeps the two-pixel radius the screen gives it.
    EXPECT_NE(doc.find(R"(<circle cx="507.5" cy="507.5" r="30" fill="none" stroke="#000000"/>)"), std::string::npos);
    // The outline loses one pixel in each direction: 550 - 450 - 15 = 85 and 900 - 400 - 15 = 485.
    EXPECT_NE(doc.find(R"(<rect x="457.5" y="407.5" width="85" height="485" fill="none" stroke="#800000"/>)"),
              std::string::npos);
}

TEST(SvgCanvas, TextHangsFromTheCurrentPositionAndIsEscaped) {
    SvgCanvas c(1000, 1000);
    c.set_font(8.25, true);
    c.move_to(100, 200);
    c.text(" WT= <12> & \"x\"");
    const std::string doc = c.document();
    // 8.25 points at 20 twips each give 165; the baseline lies 0.9 of that, 148.5, below the
    // current y of 200.
    EXPECT_NE(doc.find(R"(x="100" y="348.5" font-size="165" font-weight="bold")"), std::string::npos) << doc;
    EXPECT_NE(doc.find(">" " WT= &lt;12&gt; &amp; &quot;x&quot;</text>"), std::string::npos) << doc;
    EXPECT_NE(doc.find(R"(xml:space="preserve")"), std::string::npos);
}

TEST(SvgCanvas, BytesThatAreNotUtf8AndControlCharactersNeverBreakTheFile) {
    SvgCanvas c(1000, 1000);
    c.move_to(0, 0);
    // The literal is split because b and c are hex digits and would otherwise join the escape
    // before them.
    c.text(std::string("a\xe9" "b\x01" "c\xc3\xa9"));  // a lone Latin-1 byte, a control character, a real é
    const std::string doc = c.document();
    // The lone byte becomes U+FFFD (EF BF BD), the control character disappears and the valid pair
    // passes unchanged.
    EXPECT_NE(doc.find("a\xEF\xBF\xBD" "bc\xc3\xa9</text>"), std::string::npos) << doc;
}

TEST(SvgCanvas, PointsWithoutAPlaceAreLeftOutAndClearEmptiesThePicture) {
    SvgCanvas c(1000, 1000);
    const double nan = std::numeric_limits<double>::quiet_NaN();
    c.point(nan, 10);
    c.line(0, 0, std::numeric_limits<double>::infinity(), 5);
    c.circle(10, nan, 30);
    EXPECT_EQ(occurrences(c.document(), "<line"), 0);
    EXPECT_EQ(occurrences(c.document(), "<circle"), 0);
    c.line(0, 0, 1e30, 5);  // far outside, still drawn within a band viewers handle
    EXPECT_NE(c.document().find("x2=\"15000000\""), std::string::npos) << c.document();
    c.clear();
    EXPECT_EQ(occurrences(c.document(), "<line"), 0);
}

TEST(SvgCanvas, SavesTheDocumentAndSaysWhyWhenItCannot) {
    SvgCanvas c(300, 300);
    c.line(0, 0, 100, 100);
    const auto path = std::filesystem::temp_directory_path() / "clearance_svg_canvas_test.svg";
    std::string reason;
    ASSERT_TRUE(save_svg(c, path.string(), reason)) << reason;
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    EXPECT_EQ(text.str(), c.document());
    std::filesystem::remove(path);

    EXPECT_FALSE(save_svg(c, "/nonexistent-folder/x.svg", reason));
    EXPECT_NE(reason.find("/nonexistent-folder/x.svg"), std::string::npos);
}

}  // namespace
}  // namespace clearance
