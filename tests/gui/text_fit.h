#pragma once

// Finds every text on screen that its widget cannot show in full: labels, boxes, buttons, list and
// grid cells, header sections and the texts drawn on the canvases. A text is cut when its advance
// in the widget's own font is wider than the room the widget gives it, or when Qt elides it.

#include <QAbstractButton>
#include <QCheckBox>
#include <QFontMetrics>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QStyle>
#include <QStyleOptionFrame>
#include <QTableWidget>
#include <QTextDocument>
#include <cmath>
#include <QWidget>
#include <string>
#include <vector>

#include "gui/qt_canvas.h"
#include "gui/twips.h"

namespace clearance::testing {

struct CutText {
    QString where;  // window / widget (and the cell)
    QString text;
    int needed = 0;  // pixels the text takes
    int room = 0;    // pixels the widget gives it
};

inline QString widget_path(const QWidget* w) {
    const QWidget* top = w->window();
    return top->objectName() + "/" + w->objectName();
}

// The width QLineEdit draws its text in: the contents rectangle of its style less the text margins
// and the two pixels it keeps free on either side.
inline int line_edit_room(const QLineEdit* e) {
    QStyleOptionFrame opt;
    opt.initFrom(e);
    opt.rect = e->rect();
    opt.lineWidth = e->hasFrame() ? e->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, &opt, e) : 0;
    opt.midLineWidth = 0;
    opt.state |= QStyle::State_Sunken;
    if (e->isReadOnly()) opt.state |= QStyle::State_ReadOnly;
    QRect r = e->style()->subElementRect(QStyle::SE_LineEditContents, &opt, e);
    r = r.marginsRemoved(e->textMargins());
    return r.width() - 2 * 2;
}

// Room of a text in an item view cell: the default delegate keeps a focus margin and a pixel free
// on each side.
inline int cell_room(const QWidget* view, int cell_width) {
    const int margin = view->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, view) + 1;
    return cell_width - 2 * margin;
}

// Measured in fractional pixels, as the text is laid out at a scale of 2, and rounded up; Qt's own
// elision of the text into the room is a cut as well.
inline void check_fit(std::vector<CutText>& cuts, const QString& where, const QString& text, const QFont& font,
                      int room) {
    if (text.isEmpty()) return;
    const int needed = static_cast<int>(std::ceil(QFontMetricsF(font).horizontalAdvance(text)));
    if (needed > room || QFontMetrics(font).elidedText(text, Qt::ElideRight, room) != text)
        cuts.push_back({where, text, needed, room});
}

inline void check_list(std::vector<CutText>& cuts, const QListWidget* l) {
    const QRect viewport = l->viewport()->rect();
    for (int i = 0; i < l->count(); ++i) {
        const QListWidgetItem* item = l->item(i);
        if (item->isHidden() || item->text().isEmpty()) continue;
        const QRect r = l->visualItemRect(item);
        const QString where = widget_path(l) + QString(" row %1").arg(i + 1);
        // A row below the bottom of a list without a scroll bar cannot be reached at all.
        if (l->verticalScrollBarPolicy() == Qt::ScrollBarAlwaysOff && r.bottom() > viewport.bottom()) {
            cuts.push_back({where + " (below the list)", item->text(), r.bottom(), viewport.bottom()});
            continue;
        }
        const QFont font = item->data(Qt::FontRole).isValid() ? item->font() : l->font();
        // A list that scrolls sideways shows a long entry in full when scrolled.
        if (l->horizontalScrollBarPolicy() != Qt::ScrollBarAlwaysOff &&
            l->horizontalScrollBar()->maximum() + viewport.width() >= r.width())
            continue;
        check_fit(cuts, where, item->text(), font, cell_room(l, std::min(r.width(), viewport.width())));
    }
}

inline void check_table(std::vector<CutText>& cuts, const QTableWidget* t) {
    for (int r = 0; r < t->rowCount(); ++r) {
        if (t->isRowHidden(r)) continue;
        for (int c = 0; c < t->columnCount(); ++c) {
            if (t->isColumnHidden(c)) continue;
            const QTableWidgetItem* item = t->item(r, c);
            if (!item || item->text().isEmpty()) continue;
            const QFont font = item->data(Qt::FontRole).isValid() ? item->font() : t->font();
            // A shown grid takes the last pixel of every column.
            check_fit(cuts, widget_path(t) + QString(" cell (%1,%2)").arg(r).arg(c), item->text(), font,
                      cell_room(t, t->columnWidth(c) - (t->showGrid() ? 1 : 0)));
            if (QFontMetrics(font).height() > t->rowHeight(r))
                cuts.push_back({widget_path(t) + QString(" cell (%1,%2) height").arg(r).arg(c), item->text(),
                                QFontMetrics(font).height(), t->rowHeight(r)});
        }
    }
    const QHeaderView* headers[] = {t->horizontalHeader(), t->verticalHeader()};
    for (const QHeaderView* h : headers) {
        if (!h->isVisible()) continue;
        const int margin = h->style()->pixelMetric(QStyle::PM_HeaderMargin, nullptr, h);
        for (int s = 0; s < h->count(); ++s) {
            const QString text = t->model()->headerData(s, h->orientation()).toString();
            const int size = h->orientation() == Qt::Horizontal ? h->sectionSize(s) : h->width();
            check_fit(cuts, widget_path(h) + QString(" section %1").arg(s), text, h->font(), size - 2 * margin);
        }
    }
}

// Texts drawn on a canvas: the ink of each must lie inside the picture, and none may be printed
// over another text or have a data circle drawn over it.
inline void check_canvas(std::vector<CutText>& cuts, const gui::CanvasWidget* w) {
    const gui::QtCanvas& canvas = w->canvas();
    const QRectF picture(QPointF(0, 0), QSizeF(canvas.logical_size()));
    std::vector<std::pair<QRectF, QString>> placed;
    const QString where = widget_path(w) + " drawn text";
    for (const RecordingCanvas::Op& op : canvas.recording().ops()) {
        if (op.kind != RecordingCanvas::Kind::text || op.text.empty()) continue;
        const QFont font = gui::sans_font(op.font_points > 0 ? op.font_points : 8.25, op.font_bold);
        const QFontMetricsF fm(font);
        const QString text = QString::fromStdString(op.text);
        if (text.trimmed().isEmpty()) continue;
        const QRectF ink = fm.tightBoundingRect(text).translated(op.x1 / twips_per_pixel,
                                                                 op.y1 / twips_per_pixel + fm.ascent());
        if (!picture.contains(ink))
            cuts.push_back({where + QString(" (outside the picture at %1,%2 %3x%4)")
                                        .arg(ink.left()).arg(ink.top()).arg(ink.width()).arg(ink.height()),
                            text, static_cast<int>(ink.right()), static_cast<int>(picture.width())});
        for (const auto& [other, other_text] : placed)
            if (ink.intersects(other)) cuts.push_back({where + " (printed over \"" + other_text + "\")", text, 0, 0});
        placed.push_back({ink, text});
    }
    for (const RecordingCanvas::Op& op : canvas.recording().ops()) {
        if (op.kind != RecordingCanvas::Kind::circle) continue;
        const double r = op.radius / twips_per_pixel;
        const QRectF ring(op.x1 / twips_per_pixel - r, op.y1 / twips_per_pixel - r, 2 * r, 2 * r);
        for (const auto& [ink, text] : placed)
            if (ring.intersects(ink)) {
                cuts.push_back({widget_path(w) + " (data drawn over a text)", text, 0, 0});
                break;
            }
    }
}

// A box or list whose texts a sibling drawn after it covers in part shows only what lies outside
// the sibling, however wide the widget itself is. `reach` is how far from the widget's left edge
// its (left-aligned) texts run.
inline void check_covered(std::vector<CutText>& cuts, const QWidget* w, int reach, const QString& text) {
    const QWidget* parent = w->parentWidget();
    if (!parent || w->isWindow() || reach <= 0) return;
    const QRect inked(w->geometry().topLeft(), QSize(std::min(reach, w->width()), w->height()));
    const QObjectList& siblings = parent->children();
    const int at = siblings.indexOf(const_cast<QWidget*>(w));
    for (int i = at + 1; i < siblings.size(); ++i) {
        const auto* s = qobject_cast<const QWidget*>(siblings[i]);
        if (!s || s->isWindow() || s->isHidden()) continue;
        const QRect overlap = s->geometry().intersected(inked);
        if (!overlap.isEmpty())
            cuts.push_back({widget_path(w) + " (covered by " + s->objectName() + ")", text, overlap.width(), 0});
    }
}

inline int advance(const QFont& font, const QString& text) {
    return static_cast<int>(std::ceil(QFontMetricsF(font).horizontalAdvance(text)));
}

// Every cut text of the visible widgets of the window.
inline std::vector<CutText> cut_texts(QWidget* window) {
    std::vector<CutText> cuts;
    QList<QWidget*> widgets = window->findChildren<QWidget*>();
    widgets.prepend(window);
    for (QWidget* w : widgets) {
        if (!w->isVisibleTo(window) && w != window) continue;
        if (auto* e = qobject_cast<QLineEdit*>(w); e && !e->text().isEmpty()) {
            check_covered(cuts, e, e->width() - line_edit_room(e) + advance(e->font(), e->text()), e->text());
        } else if (auto* l = qobject_cast<QListWidget*>(w)) {
            int widest = 0;
            QString widest_text;
            for (int i = 0; i < l->count(); ++i)
                if (const int a = advance(l->font(), l->item(i)->text()); a > widest) {
                    widest = a;
                    widest_text = l->item(i)->text();
                }
            if (widest > 0) check_covered(cuts, l, l->width() - cell_room(l, l->viewport()->width()) + widest, widest_text);
        }
        if (auto* e = qobject_cast<QLineEdit*>(w)) {
            check_fit(cuts, widget_path(e), e->text(), e->font(), line_edit_room(e));
            // A box that fits but shows its end has scrolled its beginning out of sight.
            if (!e->text().isEmpty() && e->cursorPosition() != 0 && e->isReadOnly() &&
                QFontMetrics(e->font()).horizontalAdvance(e->text()) > line_edit_room(e))
                cuts.push_back({widget_path(e) + " (shows its end)", e->text(), 0, 0});
        } else if (auto* l = qobject_cast<QLabel*>(w)) {
            if (l->wordWrap()) continue;
            const int room = l->contentsRect().width() - 2 * l->margin() - std::max(l->indent(), 0);
            const bool rich = l->textFormat() == Qt::RichText ||
                              (l->textFormat() == Qt::AutoText && Qt::mightBeRichText(l->text()));
            if (rich) {
                // Marked-up text is measured as the label lays it out.
                QTextDocument doc;
                doc.setDefaultFont(l->font());
                doc.setDocumentMargin(0);
                doc.setHtml(l->text());
                const int needed = static_cast<int>(std::ceil(doc.idealWidth()));
                if (needed > room) cuts.push_back({widget_path(l), doc.toPlainText(), needed, room});
                continue;
            }
            for (const QString& line : l->text().split('\n')) check_fit(cuts, widget_path(l), line, l->font(), room);
        } else if (auto* b = qobject_cast<QPushButton*>(w)) {
            const int margin = b->style()->pixelMetric(QStyle::PM_ButtonMargin, nullptr, b);
            check_fit(cuts, widget_path(b), b->text().remove('&'), b->font(), b->width() - margin);
        } else if (auto* c = qobject_cast<QAbstractButton*>(w); c && (qobject_cast<QCheckBox*>(w) ||
                                                                      qobject_cast<QRadioButton*>(w))) {
            if (c->sizeHint().width() > c->width())
                cuts.push_back({widget_path(c), c->text(), c->sizeHint().width(), c->width()});
        } else if (auto* lw = qobject_cast<QListWidget*>(w)) {
            check_list(cuts, lw);
        } else if (auto* t = qobject_cast<QTableWidget*>(w)) {
            check_table(cuts, t);
        } else if (auto* cw = qobject_cast<gui::CanvasWidget*>(w)) {
            check_canvas(cuts, cw);
        }
    }
    return cuts;
}

inline std::string describe(const std::vector<CutText>& cuts) {
    std::string out;
    for (const CutText& c : cuts)
        out += (c.where + ": \"" + c.text + "\" needs " + QString::number(c.needed) + " px, has " +
                QString::number(c.room) + "\n")
                   .toStdString();
    return out;
}

}  // namespace clearance::testing
