/*
 * Paints a fixed block of text line by line in a small borderless window. The text comes from one
 * static list, and paintEvent() draws background, lines and edge itself. The window's button only
 * emits return_requested() and leaves the closing to whoever is connected.
 */
#include "gui/disclaimer_window.h"

#include <QFontMetrics>
#include <QPainter>

#include "gui/twips.h"

namespace clearance::gui {

// Built on the first call and kept, so the returned reference stays valid. Lines are broken by
// hand and headings are centred with spaces, because the painter neither wraps nor aligns them.
const QStringList& DisclaimerWindow::lines() {
    static const QStringList text{
        "                           ************ DISCLAIMER ************",
        "",
        " This program is a computerised version of the method",
        " for calculating withdrawal times for milk as developed",
        " by its scientific author and described in the published",
        " guidance on that calculation. Like that guidance, the",
        " program has no legal status; it can only be considered",
        " an aid in the calculation of withdrawal times for milk.",
        "",
        "                                           WARRANTY ",
        " The publishers and the authors make no representations",
        " about the suitability of this software for any purpose.",
        " It is provided \"as is\", without express or implied",
        " warranty. They disclaim all warranties, including the",
        " implied warranties of fitness for a particular purpose,",
        " and do not warrant that the software meets your needs",
        " or that it will run uninterrupted or free of errors.",
        "",
        "                                           LIABILITY ",
        " The publishers and the authors are not responsible or",
        " liable for any problems or damage that the software",
        " causes, including damage to computer hardware, other",
        " software, operating systems and accessories. In no event",
        " are they liable for any special, indirect or consequential",
        " loss of use, data or profits arising out of or in",
        " connection with the use or performance of the software.",
        " The user agrees to hold the publishers and the authors",
        " harmless for any problems arising from its use.",
    };
    return text;
}

DisclaimerWindow::DisclaimerWindow(QWidget* parent) : QWidget(parent, Qt::Tool | Qt::FramelessWindowHint) {
    setObjectName("Form3");
    setWindowTitle("ZEV Disclaimer");
    // The size does not follow the text, so extra or longer lines could run past the edges.
    setFixedSize(px(6105), px(5745));
    // Tells Qt not to erase the background first, so paintEvent() must cover every pixel; its
    // fillRect() does that.
    setAttribute(Qt::WA_OpaquePaintEvent, true);

    setFont(sans_font(8.25, true));

    // The Return button lies beyond the right edge, where nobody can reach it; the Disclaimer command
    // of the start window closes the disclaimer.
    auto* back = new QPushButton("Return", this);
    back->setObjectName("Command1");
    back->setFont(sans_font(8.25, false));
    // The left edge at 8640 lies past the window's width of 6105.
    back->setGeometry(twips_rect(8640, 5640, 975, 195));
    connect(back, &QPushButton::clicked, this, &DisclaimerWindow::return_requested);
}

void DisclaimerWindow::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.fillRect(rect(), bgr_colour(0x00C0C0C0));
    p.setPen(Qt::black);
    p.setFont(font());
    const QFontMetrics m(font());
    // drawText() takes the baseline, so the first line starts one ascent down plus a margin of 2.
    // With an ascent of 11 and a height of 14 the baselines fall at 13, 27 and 41.
    int y = m.ascent() + 2;
    for (const QString& line : lines()) {
        p.drawText(QPoint(2, y), line);
        y += m.height();
    }
    // Without a border of its own the window needs an edge to stand apart from the one behind it.
    p.setPen(bgr_colour(0x00808080));
    // An outline one pixel wide reaches one pixel beyond its rectangle on the right and bottom;
    // without the adjustment those two sides would be cut off.
    p.drawRect(rect().adjusted(0, 0, -1, -1));
}

}  // namespace clearance::gui
