#pragma once

#include <array>
#include <string>

namespace clearance {

// A drawing surface measured in twips (1/1440 inch), origin at the top left, y downwards.
// Drawing commands use the current colour and line style; each primitive leaves the current
// position where it ended, and text is printed with its top left corner at that position, so a
// label is placed by drawing a point first.
class Canvas {
public:
    enum class LineStyle { solid, dotted };

    // Colour numbers are those of the classic 16-colour palette; foreground is the surface's own
    // text colour (the platform's window-text colour unless the surface says otherwise).
    static constexpr int foreground = -1;

    virtual ~Canvas() = default;

    virtual void clear() = 0;
    virtual void set_colour(int colour) = 0;
    virtual void set_line_style(LineStyle style) = 0;
    // Text size of the following text calls, in points.
    virtual void set_font(double points, bool bold) = 0;

    // Moves the current position without drawing.
    virtual void move_to(double x, double y) = 0;
    virtual void point(double x, double y) = 0;
    virtual void line(double x1, double y1, double x2, double y2) = 0;
    virtual void box(double x1, double y1, double x2, double y2, bool filled) = 0;
    virtual void circle(double cx, double cy, double radius) = 0;
    virtual void text(const std::string& utf8) = 0;

    // The size a text takes in the current font, in twips, for surfaces that know their fonts; 0
    // where the surface cannot tell (a recording), and the plots then keep their designed places.
    virtual double text_width(const std::string& /*utf8*/) const { return 0; }
    virtual double text_height() const { return 0; }
};

struct PaletteRgb {
    int r;
    int g;
    int b;
};

// RGB of the 16 palette colours, indexed by colour number.
inline constexpr std::array<PaletteRgb, 16> palette_rgb{{
    {0, 0, 0},        // 0 black
    {0, 0, 128},      // 1 dark blue
    {0, 128, 0},      // 2 dark green
    {0, 128, 128},    // 3 dark cyan
    {128, 0, 0},      // 4 dark red
    {128, 0, 128},    // 5 dark magenta
    {128, 128, 0},    // 6 dark yellow
    {192, 192, 192},  // 7 light grey
    {128, 128, 128},  // 8 dark grey
    {0, 0, 255},      // 9 blue
    {0, 255, 0},      // 10 green
    {0, 255, 255},    // 11 cyan
    {255, 0, 0},      // 12 red
    {255, 0, 255},    // 13 magenta
    {255, 255, 0},    // 14 yellow
    {255, 255, 255},  // 15 white
}};

namespace palette {
inline constexpr int black = 0;
inline constexpr int dark_blue = 1;
inline constexpr int dark_green = 2;
inline constexpr int dark_cyan = 3;
inline constexpr int dark_red = 4;
inline constexpr int dark_magenta = 5;
inline constexpr int dark_yellow = 6;
inline constexpr int light_grey = 7;
inline constexpr int dark_grey = 8;
inline constexpr int blue = 9;
inline constexpr int green = 10;
inline constexpr int cyan = 11;
inline constexpr int red = 12;
inline constexpr int magenta = 13;
inline constexpr int yellow = 14;
inline constexpr int white = 15;
}  // namespace palette

// Twips in one logical pixel of the screen surfaces (96 logical pixels per inch).
inline constexpr double twips_per_pixel = 15.0;

}  // namespace clearance
