#include "gui/screen_fit.h"

#include <QDialog>
#include <QEvent>
#include <QGuiApplication>
#include <QLayout>
#include <QMainWindow>
#include <QMenuBar>
#include <QPointer>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QStatusBar>
#include <QStyle>
#include <QVBoxLayout>
#include <algorithm>

#include "gui/twips.h"

namespace clearance::gui {
namespace {

constexpr const char* fitter_name = "screen_fitter";

bool fixed_size(const QWidget& w) {
    if (w.minimumSize() == w.maximumSize()) return true;
    const QLayout* l = w.layout();
    if (l && l->sizeConstraint() == QLayout::SetFixedSize) return true;
    // A main window around a central widget of fixed size cannot be made smaller than it either.
    const auto* mw = qobject_cast<const QMainWindow*>(&w);
    const QWidget* central = mw ? mw->centralWidget() : nullptr;
    return central && central->minimumSize() == central->maximumSize();
}

// Sizes the scroll area of one window whenever its content or the window changes size.
class ScreenFitter : public QObject {
public:
    ScreenFitter(QWidget& window, QScrollArea* scroll, QWidget* content)
        : QObject(&window), window_(&window), scroll_(scroll), content_(content) {
        setObjectName(fitter_name);
        if (content) content->installEventFilter(this);
        window.installEventFilter(this);
    }

    QScrollArea* scroll() const { return scroll_; }

    // Centres the window on its screen; it stays centred while the program changes its size, until
    // the user moves it.
    void centre() {
        if (!window_) return;
        QScreen* screen = window_->screen() ? window_->screen() : QGuiApplication::primaryScreen();
        if (!screen) return;
        const QRect whole = screen->geometry();
        const QRect area = screen->availableGeometry();
        QSize outer = window_->frameGeometry().size();
        if (outer.width() < window_->width() || outer.height() < window_->height()) outer = window_->size();
        int x = whole.left() + (whole.width() - outer.width()) / 2;
        int y = whole.top() + (whole.height() - outer.height()) / 2;
        // The desktop's panels may cover the middle of an edge; the window stays clear of them.
        x = std::clamp(x, area.left(), std::max(area.left(), area.right() + 1 - outer.width()));
        y = std::clamp(y, area.top(), std::max(area.top(), area.bottom() + 1 - outer.height()));
        window_->move(x, y);
        centred_at_ = window_->pos();
        centred_ = true;
    }

    void fit() {
        if (!window_ || !scroll_ || !content_ || fitting_) return;
        fitting_ = true;
        if (!fixed_size(*content_)) content_->adjustSize();
        const QSize content = content_->size();
        const QRect area = available_area(*window_);
        const QSize frame = window_->isVisible() ? window_->frameGeometry().size() - window_->geometry().size()
                                                 : QSize(0, 0);
        const int bar = scroll_->style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, scroll_);
        const int width_room = std::max(1, area.width() - frame.width());
        // The menu bar wraps its items when the window is narrower than they are, and takes the
        // height of the lines it then needs.
        const int width = std::min(content.width() + bar, width_room);
        int around = 0;
        if (auto* mw = qobject_cast<QMainWindow*>(window_.data())) {
            if (QWidget* menu = mw->menuWidget(); menu && !menu->isHidden()) {
                const int h = menu->heightForWidth(width);
                around += h > 0 ? h : menu->sizeHint().height();
            }
            if (auto* status = mw->findChild<QStatusBar*>(QString(), Qt::FindDirectChildrenOnly);
                status && !status->isHidden())
                around += status->sizeHint().height();
        }
        if (const QLayout* l = window_->layout()) {
            const QMargins m = l->contentsMargins();
            around += m.top() + m.bottom();
        }
        const QSize room(width_room, std::max(1, area.height() - frame.height() - around));
        const QSize size = scroll_area_size(content, room, bar);
        if (scroll_->size() != size || scroll_->minimumSize() != size) scroll_->setFixedSize(size);
        if (QLayout* l = window_->layout()) l->activate();
        fitting_ = false;
        keep_inside();
    }

    // A window that grew past an edge of the screen is moved back inside it; one still where it was
    // centred is centred again for its new size.
    void keep_inside() {
        if (!window_ || !window_->isVisible()) return;
        if (centred_ && window_->pos() == centred_at_) {
            centre();
            return;
        }
        const QRect area = available_area(*window_);
        const QRect frame = window_->frameGeometry();
        const int x = std::clamp(frame.x(), area.left(), std::max(area.left(), area.right() + 1 - frame.width()));
        const int y = std::clamp(frame.y(), area.top(), std::max(area.top(), area.bottom() + 1 - frame.height()));
        if (x != frame.x() || y != frame.y()) window_->move(x, y);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* e) override {
        if (content_ && watched == content_ && (e->type() == QEvent::Resize || e->type() == QEvent::LayoutRequest)) {
            fit();
        } else if (watched == window_ && (e->type() == QEvent::Resize || e->type() == QEvent::Show)) {
            limit_free_size();
            keep_inside();
        }
        return false;
    }

public:
    // A window that sizes freely is only kept from growing past the screen.
    void set_free_size() { free_size_ = true; }
    void limit_free_size() {
        if (!window_ || !free_size_) return;
        const QRect area = available_area(*window_);
        const QSize frame = window_->isVisible() ? window_->frameGeometry().size() - window_->geometry().size()
                                                 : QSize(0, 0);
        const QSize most(std::max(1, area.width() - frame.width()), std::max(1, area.height() - frame.height()));
        if (window_->width() > most.width() || window_->height() > most.height())
            window_->resize(window_->size().boundedTo(most));
    }

private:
    QPointer<QWidget> window_;
    QPointer<QScrollArea> scroll_;
    QPointer<QWidget> content_;
    bool fitting_ = false;
    bool free_size_ = false;
    bool centred_ = false;
    QPoint centred_at_;
};

QScrollArea* new_scroll_area(const QWidget& window) {
    auto* scroll = new QScrollArea;
    scroll->setObjectName(window.objectName() + "_screen_area");
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(false);
    scroll->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    // The window's own widgets take the keyboard; the scroll area in between takes none, or it
    // would hold the focus the menu bar hands back after keyboard navigation.
    scroll->setFocusPolicy(Qt::NoFocus);
    return scroll;
}

ScreenFitter* wrap_main_window(QMainWindow& mw) {
    QWidget* content = mw.centralWidget();
    if (!content) return nullptr;
    QScrollArea* scroll = new_scroll_area(mw);
    mw.takeCentralWidget();
    scroll->setWidget(content);
    mw.setCentralWidget(scroll);
    // The window takes the size of the scroll area, which follows the content.
    if (mw.layout()) mw.layout()->setSizeConstraint(QLayout::SetFixedSize);
    return new ScreenFitter(mw, scroll, content);
}

ScreenFitter* wrap_dialog(QDialog& d) {
    QLayout* layout = d.layout();
    if (!layout) return nullptr;
    auto* content = new QWidget;
    content->setObjectName(d.objectName() + "_content");
    // The layout moves with every widget it holds; widgets placed without it follow by hand.
    const QList<QWidget*> loose = d.findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly);
    content->setLayout(layout);
    for (QWidget* w : loose)
        if (!w->isWindow() && w->parentWidget() == &d) {
            const QRect at = w->geometry();
            const bool shown = !w->isHidden();
            w->setParent(content);
            w->setGeometry(at);
            w->setVisible(shown);
        }
    QScrollArea* scroll = new_scroll_area(d);
    scroll->setWidget(content);
    auto* outer = new QVBoxLayout(&d);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->addWidget(scroll);
    outer->setSizeConstraint(QLayout::SetFixedSize);
    return new ScreenFitter(d, scroll, content);
}

ScreenFitter* fitter_of(const QWidget& window) {
    return window.findChild<ScreenFitter*>(fitter_name, Qt::FindDirectChildrenOnly);
}

}  // namespace

QSize scroll_area_size(QSize content, QSize room, int scroll_bar) {
    bool across = content.width() > room.width();
    const bool down = content.height() + (across ? scroll_bar : 0) > room.height();
    if (down && !across) across = content.width() + scroll_bar > room.width();
    const int w = std::min(content.width() + (down ? scroll_bar : 0), room.width());
    const int h = std::min(content.height() + (across ? scroll_bar : 0), room.height());
    return {std::max(w, 1), std::max(h, 1)};
}

QRect available_area(const QWidget& window) {
    QScreen* screen = window.screen() ? window.screen() : QGuiApplication::primaryScreen();
    return screen ? screen->availableGeometry() : QRect(0, 0, 1 << 14, 1 << 14);
}

QScrollArea* screen_scroll_area(const QWidget& window) {
    ScreenFitter* f = fitter_of(window);
    return f ? f->scroll() : nullptr;
}

void keep_within_screen(QWidget& window) {
    ScreenFitter* f = fitter_of(window);
    if (!f) {
        if (auto* mw = qobject_cast<QMainWindow*>(&window); mw && fixed_size(*mw)) f = wrap_main_window(*mw);
        else if (auto* d = qobject_cast<QDialog*>(&window); d && fixed_size(*d)) f = wrap_dialog(*d);
        if (!f) {
            f = new ScreenFitter(window, nullptr, nullptr);
            f->set_free_size();
        }
    }
    f->fit();
    f->limit_free_size();
}

void centre_on_screen(QWidget& w) {
    keep_within_screen(w);
    fitter_of(w)->centre();
}

}  // namespace clearance::gui
