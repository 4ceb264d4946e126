#include "gui/widget_sizing.h"

#include <QFontMetrics>
#include <QStyle>
#include <QStyleOptionFrame>
#include <algorithm>
#include <cmath>

namespace clearance::gui {

// Fractional advances rounded up: at a scale of 2 a text is laid out in half pixels.
int text_advance(const QFont& font, const QString& text) {
    return static_cast<int>(std::ceil(QFontMetricsF(font).horizontalAdvance(text)));
}

int box_width_for(const QLineEdit* box, const QStringList& texts) {
    int widest = 0;
    for (const QString& t : texts) widest = std::max(widest, text_advance(box->font(), t));
    // What the box keeps around its text: frame and padding (the style's contents rectangle
    // against the whole box), the text margins and two pixels a side of its own, and the cursor.
    QStyleOptionFrame opt;
    opt.initFrom(box);
    opt.rect = QRect(0, 0, 200, 30);
    opt.lineWidth = box->hasFrame() ? box->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, &opt, box) : 0;
    opt.state |= QStyle::State_Sunken | QStyle::State_ReadOnly;
    const QRect inner = box->style()->subElementRect(QStyle::SE_LineEditContents, &opt, box);
    const QMargins m = box->textMargins();
    const int around = (opt.rect.width() - inner.width()) + m.left() + m.right() + 2 * 2 + 1;
    return widest + around;
}

int cell_width_for(const QWidget* view, const QFont& font, const QStringList& texts) {
    int widest = 0;
    for (const QString& t : texts) widest = std::max(widest, text_advance(font, t));
    // The item delegate keeps a focus margin and a pixel free on either side; one more for the
    // grid line.
    const int margin = view->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, view) + 1;
    return widest + 2 * margin + 1;
}

ColumnStretch::ColumnStretch(QWidget* client) : client_(client), client_size_(client->size()) {
    for (QWidget* w : client->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly)) {
        if (w->isWindow()) continue;
        items_.push_back({w, w->geometry(), w->minimumSize() == w->maximumSize()});
    }
}

namespace {

// Where a designed edge lies once the extra space of the stretches before it is added.
int shifted(const std::vector<ColumnStretch::Column>& stretches, int designed) {
    int at = designed;
    for (const ColumnStretch::Column& c : stretches)
        if (c.extra > 0 && c.x <= designed) at += c.extra;
    return at;
}

// The designed span [start, start + length) once stretched: it moves with every stretch at or
// before its start and grows by every stretch inside it or at its far edge.
std::pair<int, int> stretched(const std::vector<ColumnStretch::Column>& stretches, int start, int length, bool fixed) {
    const int new_start = shifted(stretches, start);
    if (fixed) return {new_start, length};
    int grown = length;
    for (const ColumnStretch::Column& c : stretches)
        if (c.extra > 0 && c.x > start && c.x <= start + length) grown += c.extra;
    return {new_start, grown};
}

int total(const std::vector<ColumnStretch::Column>& stretches) {
    int sum = 0;
    for (const ColumnStretch::Column& c : stretches) sum += std::max(c.extra, 0);
    return sum;
}

}  // namespace

int ColumnStretch::map_x(int designed_x) const { return shifted(columns_, designed_x); }

QRect ColumnStretch::designed(const QWidget* w) const {
    for (const Item& item : items_)
        if (item.widget == w) return item.rect;
    return {};
}

void ColumnStretch::apply(const std::vector<Column>& columns, const std::vector<Column>& rows) {
    columns_ = columns;
    rows_ = rows;
    for (const Item& item : items_) {
        if (!item.widget) continue;
        const auto [x, w] = stretched(columns_, item.rect.left(), item.rect.width(), item.fixed);
        const auto [y, h] = stretched(rows_, item.rect.top(), item.rect.height(), item.fixed);
        if (item.fixed)
            item.widget->move(x, y);
        else
            item.widget->setGeometry(x, y, w, h);
    }
    if (client_) client_->setFixedSize(client_size_.width() + total(columns_), client_size_.height() + total(rows_));
}

}  // namespace clearance::gui
