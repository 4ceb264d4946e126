#include "gui/accessible_names.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAbstractScrollArea>
#include <QAbstractSlider>
#include <QAbstractSpinBox>
#include <QAccessible>
#include <QComboBox>
#include <QEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTextDocumentFragment>
#include <QTextEdit>
#include <QWidget>
#include <cstdlib>
#include <limits>
#include <tuple>

#include "gui/qt_canvas.h"

namespace clearance::gui {
namespace {

// Controls that show no caption of their own: the window (by object name, or "" for any) and the
// control's name.
struct KnownName {
    const char* window;
    const char* control;
    const char* name;
};
const KnownName known_names[] = {
    {"Results", "Text5", "status line"},
    {"Results", "Text1", "plot progress"},
    {"Results", "Picture1", "main results plot"},
    {"Results", "Drive1", "drive list"},
    {"Results", "Dir1", "directory list"},
    {"Results", "File1", "file list"},
    {"Form1", "start_picture", "start picture"},
    {"plot5", "plot5Picture", "distribution of the safe times"},
    {"mon", "Text2", "pre-processing"},
    {"mon", "Text1", "dataset"},
    {"mon", "Grid1", "pre-processed data"},
    {"Regresult", "Grid1", "regression results"},
    {"Plot1", "Plot1Picture", "plot"},
    {"Plot1", "Text1", "plot progress"},
    {"Plot1", "Text2", "plot title"},
    {"Plot1", "Text3", "method"},
    {"Form4", "Form4Picture", "detailed TTSC-mono plot"},
};

// The parts a composite control is built of (the text field of a combo box, the scroll bars of a
// list) are announced as part of it.
bool part_of_composite(const QWidget* w) {
    for (const QWidget* p = w->parentWidget(); p && !p->isWindow(); p = p->parentWidget()) {
        if (qobject_cast<const QComboBox*>(p) || qobject_cast<const QAbstractSpinBox*>(p) ||
            qobject_cast<const QAbstractScrollArea*>(p))
            return true;
        if (p->isWindow()) break;
    }
    return false;
}

bool is_control(const QWidget* w) {
    if (!w || w->isWindow() || part_of_composite(w)) return false;
    return qobject_cast<const QLineEdit*>(w) || qobject_cast<const QTextEdit*>(w) ||
           qobject_cast<const QPlainTextEdit*>(w) || qobject_cast<const QComboBox*>(w) ||
           qobject_cast<const QAbstractItemView*>(w) || qobject_cast<const QAbstractSpinBox*>(w) ||
           qobject_cast<const QAbstractSlider*>(w) || qobject_cast<const QAbstractButton*>(w) ||
           qobject_cast<const CanvasWidget*>(w);
}

QString caption_of(const QLabel* label) {
    QString text = label->text();
    if (label->textFormat() == Qt::RichText || (label->textFormat() == Qt::AutoText && Qt::mightBeRichText(text)))
        text = QTextDocumentFragment::fromHtml(text).toPlainText();
    text = text.simplified();
    while (text.endsWith(':')) text.chop(1);
    return text.trimmed();
}

QRect in_window(const QWidget* w) {
    return QRect(w->mapTo(w->window(), QPoint(0, 0)), w->size());
}

// The caption a window placed in front of a box (on its row, ending just left of it) or, failing
// that, just above it. The nearest one counts, and of captions at the same distance the one best
// lined up with the box (columns of lists may overlap their neighbours' titles); a label that is
// another control's buddy does not count.
QString placed_caption(const QWidget* w) {
    const QRect box = in_window(w);
    const int reach = std::max(12, 8 * box.height());
    const QLabel* best = nullptr;
    std::tuple<int, int, int> best_key{std::numeric_limits<int>::max(), 0, 0};
    for (const QLabel* label : w->window()->findChildren<QLabel*>()) {
        if (label->isHidden() || label->buddy() || caption_of(label).isEmpty()) continue;
        const QRect c = in_window(label);
        const int middle = c.center().y();
        const bool same_row = middle >= box.top() && middle <= box.bottom();
        const bool in_front = same_row && c.right() <= box.left() + 2 && box.left() - c.right() <= reach;
        const bool above = !same_row && c.bottom() <= box.top() + 2 && box.top() - c.bottom() <= 2 * box.height() &&
                           c.right() >= box.left() && c.left() <= box.right();
        if (!in_front && !above) continue;
        const std::tuple<int, int, int> key =
            in_front ? std::tuple{0, box.left() - c.right(), std::abs(middle - box.center().y())}
                     : std::tuple{1, box.top() - c.bottom(), std::abs(c.center().x() - box.center().x())};
        if (!best || key < best_key) {
            best = label;
            best_key = key;
        }
    }
    return best ? caption_of(best) : QString();
}

QString known_name(const QWidget* w) {
    const QString window = w->window()->objectName();
    for (const KnownName& k : known_names)
        if ((!*k.window || window == k.window) && w->objectName() == k.control) return k.name;
    return {};
}

}  // namespace

QString announced_name(QWidget* w) {
    QAccessibleInterface* iface = QAccessible::queryAccessibleInterface(w);
    return iface ? iface->text(QAccessible::Name) : QString();
}

void name_control(QWidget* w) {
    if (!is_control(w) || !w->accessibleName().isEmpty()) return;
    QString name = known_name(w);
    if (name.isEmpty() && !announced_name(w).isEmpty()) return;  // its caption or its buddy's
    if (name.isEmpty()) name = placed_caption(w);
    if (name.isEmpty()) return;
    w->setAccessibleName(name);
    // A combo box announces its current entry as its name; what it is for goes in the description.
    if (qobject_cast<QComboBox*>(w) && w->accessibleDescription().isEmpty()) w->setAccessibleDescription(name);
}

AccessibleNames::AccessibleNames(QObject* parent) : QObject(parent) {}

bool AccessibleNames::eventFilter(QObject* watched, QEvent* event) {
    // By the time a widget is shown its window has placed it and its captions.
    if (event->type() == QEvent::Show && watched->isWidgetType()) name_control(static_cast<QWidget*>(watched));
    return QObject::eventFilter(watched, event);
}

}  // namespace clearance::gui
