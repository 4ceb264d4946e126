/*
 * Draws a fixed example plot with a title block and shows it in a small tool window with a
 * two-item menu. The constructor paints the picture once onto the canvas of its widget, and the
 * drawing helpers share one ExampleFrame, so axes, dots and curve agree on scale. Nothing in the
 * picture comes from a dataset; the numbers are constants here. Closing takes two paths:
 * close_for_continue marks the close as intended, while another accepted or refused close request
 * makes closeEvent emit closed_by_user.
 */
#include "gui/start_window.h"

#include <QApplication>
#include <QCloseEvent>
#include <QLayout>
#include <QMenuBar>
#include <cmath>
#include <iterator>
#include <string>

#include "gui/twips.h"
#include "text/number_format.h"

namespace clearance::gui {
namespace {

// The example plot of the start picture: six animals sampled at eight milkings, a TTSC curve
// reaching the MRL, on the same kind of frame as the main results plot.
struct ExampleFrame {
    // Canvas units, with y growing downwards, so bottom is the larger number and higher
    // concentrations get smaller y.
    double left = 1000, right = 5500, top = 700, bottom = 5100;
    double tmax = 120;
    double log_low = -1, log_high = 3;
    // Linear in time: 37.5 units per hour, so 24 h lands at 1000 + 24 * 37.5 = 1900.
    double x(double t) const { return left + t * (right - left) / tmax; }
    // Logarithmic, 1100 units per decade: 10 gives 5100 - (1 + 1) * 1100 = 2900. The concentration
    // must be above zero, as log10 has no finite value there.
    double y(double c) const { return bottom - (std::log10(c) - log_low) * (bottom - top) / (log_high - log_low); }
};

void draw_example_axes(Canvas& c, const ExampleFrame& f) {
    c.set_font(8.25, false);
    c.set_colour(palette::dark_blue);
    c.line(f.left, f.top, f.left, f.bottom);
    c.line(f.left, f.bottom, f.right, f.bottom);
    // Ten steps of 12 h, the same spacing as the milkings; only even steps get a number, giving 0,
    // 24, 48 up to 120.
    for (int i = 0; i <= 10; ++i) {
        const double x = f.left + i * (f.right - f.left) / 10;
        c.set_colour(palette::dark_blue);
        c.line(x, f.bottom, x, f.bottom + 60);
        c.set_colour(Canvas::foreground);
        c.move_to(x - 120, f.bottom + 120);
        if (i % 2 == 0) c.text(plain_number(f.tmax * i / 10));
    }
    for (int d = 0; d <= 4; ++d) {
        // Even quarters match f.y() only because log_low to log_high spans exactly four decades;
        // another span needs the loop limit and this divisor changed too.
        const double y = f.bottom - d * (f.bottom - f.top) / 4;
        c.set_colour(palette::dark_blue);
        c.line(f.left - 90, y, f.left, y);
        c.set_colour(Canvas::foreground);
        c.move_to(200, y - 100);
        c.text(format_scientific(std::pow(10.0, f.log_low + d), 0));
        // The minor ticks belong to the decade below d, for example 0.2 and 0.5 for d = 1, so the
        // lowest label has none.
        if (d > 0)
            for (double m : {2.0, 5.0}) {
                const double ym = f.y(std::pow(10.0, f.log_low + d - 1) * m);
                c.set_colour(palette::dark_blue);
                c.line(f.left - 45, ym, f.left, ym);
            }
    }
    c.set_colour(Canvas::foreground);
    c.move_to(f.right - 900, f.bottom + 330);
    c.text("time (h)");
    c.move_to(f.left - 150, f.top - 330);
    c.text("concentration");
}

void draw_example_data(Canvas& c, const ExampleFrame& f) {
    const double c0[] = {380, 520, 300, 650, 450, 260};
    const double k[] = {0.062, 0.058, 0.070, 0.055, 0.064, 0.075};
    c.set_colour(palette::dark_red);
    for (int a = 0; a < 6; ++a)
        for (int s = 1; s <= 8; ++s) {
            const double t = 12.0 * s;
            // A fixed scatter around each animal's depletion line, so the picture never changes.
            const double scatter = std::exp(0.18 * std::sin(7.1 * a + 3.3 * s));
            // The scatter factor stays between exp(-0.18) and exp(0.18), about 0.84 to 1.20, so
            // the dots stay within the 0.1 to 1000 range of the axis.
            c.circle(f.x(t), f.y(c0[a] * std::exp(-k[a] * t) * scatter), 30);
        }
}

// The smoothed list of an example run: withdrawal time (h) for each test concentration, never
// rising as the concentration rises.
struct ExamplePoint {
    double conc;
    double wt;
};
// Ordered by falling concentration: neighbours are joined by lines, and the last entry supplies
// the withdrawal time that is marked.
constexpr ExamplePoint example_curve[] = {{120, 36}, {90, 38.5}, {60, 44}, {35, 52},   {22, 61},
                                          {14, 69},  {9, 76},    {6, 84.5}, {4, 93.9}};
// Equals the concentration of the last curve point, so the curve ends where the two dotted lines
// cross; change both together.
constexpr double example_mrl = 4;

void draw_example_curve(Canvas& c, const ExampleFrame& f) {
    bool first = true;
    double px = 0, py = 0;
    for (const ExamplePoint& p : example_curve) {
        const double x = f.x(p.wt), y = f.y(p.conc);
        c.set_colour(palette::dark_blue);
        // The first point has no predecessor, so it gets a circle but no line.
        if (!first) c.line(px, py, x, y);
        c.circle(x, y, 22);
        px = x;
        py = y;
        first = false;
    }

    const double wt = example_curve[std::size(example_curve) - 1].wt;
    c.set_colour(palette::dark_cyan);
    c.set_line_style(Canvas::LineStyle::dotted);
    c.line(f.left, f.y(example_mrl), f.right, f.y(example_mrl));
    c.set_colour(palette::dark_red);
    // Starts one decade above the MRL, at 40, and drops to the time axis at 93.9 h, passing
    // through the curve's end.
    c.line(f.x(wt), f.y(10 * example_mrl), f.x(wt), f.bottom);
    // Back to solid before the title block draws its rule on the same canvas.
    c.set_line_style(Canvas::LineStyle::solid);

    c.set_font(8.25, true);
    c.set_colour(palette::dark_red);
    c.move_to(f.x(wt) + 90, f.y(10 * example_mrl) - 90);
    c.text("WT " + format_1(wt));
    c.set_colour(palette::dark_cyan);
    c.move_to(f.right - 500, f.y(example_mrl) - 250);
    c.text("MRL");
}

void draw_title_block(Canvas& c) {
    const double left = 6000;
    c.set_colour(palette::dark_blue);
    c.set_font(24, true);
    c.move_to(left, 800);
    c.text("Clearance");
    c.set_colour(Canvas::foreground);
    c.set_font(10, true);
    c.move_to(left + 30, 1700);
    c.text("withdrawal times for milk");
    c.set_font(9, false);
    c.move_to(left + 30, 2050);
    c.text(std::string("version ") + CLEARANCE_VERSION);
    c.set_colour(palette::dark_blue);
    c.line(left + 30, 2550, 9200, 2550);
    c.set_colour(Canvas::foreground);
    c.set_font(9, true);
    c.move_to(left + 30, 2750);
    c.text("TTSC   TSC   SCPM   SCLR");
    c.set_font(8.25, false);
    const char* credits[] = {"Tolerance limits of the time to a",
                             "safe concentration and of the",
                             "residue concentration in tank",
                             "milk, from one residue-depletion",
                             "study.",
                             "",
                             "An aid for the assessor: it",
                             "decides nothing on its own."};
    double y = 3200;
    for (const char* line : credits) {
        c.move_to(left + 30, y);
        c.text(line);
        // Eight lines from 3200 put the last at 4775, clear of the hint at 5430; a longer list
        // must keep that gap.
        y += 225;
    }
    c.set_font(8.25, true);
    c.move_to(left + 30, 5430);
    c.text("Continue: to the results");
}

}  // namespace

void draw_start_picture(Canvas& c) {
    const ExampleFrame f;
    c.set_colour(palette::dark_grey);
    c.box(90, 90, start_picture_width - 90, start_picture_height - 90, false);
    draw_example_axes(c, f);
    draw_example_data(c, f);
    draw_example_curve(c, f);
    draw_title_block(c);
}

StartWindow::StartWindow(QWidget* parent) : QMainWindow(parent, Qt::Tool) {
    setObjectName("Form1");
    setWindowTitle("ZEV start window");
    // Replaces the flags given to the base constructor; with CustomizeWindowHint the title bar has
    // only the hints listed.
    setWindowFlags(Qt::Tool | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);

    setFont(sans_font(12, true));

    picture_ = new CanvasWidget(QSize(633, 409), bgr_colour(0x00C0C0C0), this, false);
    picture_->setObjectName("start_picture");
    setCentralWidget(picture_);
    draw_start_picture(picture_->canvas());

    menuBar()->setFont(desktop_font());
    continue_ = menuBar()->addAction("Continue");
    continue_->setObjectName("Cont");
    disclaimer_ = menuBar()->addAction("Disclaimer");
    disclaimer_->setObjectName("Discl");
    // Ties the window to its layout's size hint, so the user cannot resize it away from the
    // picture.
    layout()->setSizeConstraint(QLayout::SetFixedSize);
}

void StartWindow::close_for_continue() {
    // Must be set before close(), which delivers closeEvent before it returns; otherwise Continue
    // would also be reported as closed by the user.
    leaving_ = true;
    close();
}

void StartWindow::closeEvent(QCloseEvent* event) {
    QMainWindow::closeEvent(event);
    if (!leaving_) emit closed_by_user();
}

}  // namespace clearance::gui
