#include "gui/report_window.h"

#include <QCloseEvent>
#include <QMenuBar>
#include <QPainter>
#include <QScrollBar>
#include <algorithm>
#include <cmath>

#include "gui/qt_print_sink.h"
#include "gui/twips.h"
#include "reports/analysis_report.h"

namespace clearance::gui {
namespace {

// The client area below the menu bar: the window of 9390 x 5775 twips less its frame, caption and
// menu bar.
constexpr double client_width = 9270;
constexpr double client_height = 4995;

const QColor picture_colour = bgr_colour(0x00E0E0E0);
const QColor workspace_colour = bgr_colour(0x00808080);

// 96 logical pixels per inch, the density the window layouts are made for, so a point size gives
// the same pixel size at every pixel ratio.
QImage blank_image(QSize logical, qreal ratio) {
    QImage image(QSize(std::max(1, int(std::ceil(logical.width() * ratio))),
                       std::max(1, int(std::ceil(logical.height() * ratio)))),
                 QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(ratio);
    image.setDotsPerMeterX(3780);
    image.setDotsPerMeterY(3780);
    image.fill(picture_colour);
    return image;
}

PrintDocument one_page(const PrintPage& page) {
    PrintDocument doc;
    doc.pages.push_back(page);
    return doc;
}

}  // namespace

ReportPicture::ReportPicture(QFont font, QWidget* parent) : QWidget(parent), font_(std::move(font)) {
    setObjectName("Picture1");
    setAttribute(Qt::WA_OpaquePaintEvent);
    render();
}

void ReportPicture::set_minimum_picture_size(QSize size) {
    minimum_ = size;
    render();
}

void ReportPicture::clear() {
    page_ = PrintPage{};
    render();
}

void ReportPicture::draw_page(const PrintPage& page) {
    page_ = page;
    render();
}

void ReportPicture::render() {
    const PrintDocument doc = one_page(page_);
    const QImage probe = blank_image(QSize(1, 1), 1);
    const QFontMetricsF metrics(font_, &probe);
    const std::vector<LaidOutPage> laid_out = lay_out_document(doc, metrics);
    content_height_ = laid_out.empty() ? 0 : laid_out.front().height;
    content_width_ = 0;
    if (!laid_out.empty())
        for (const PlacedText& t : laid_out.front().texts)
            content_width_ = std::max(content_width_, t.x + metrics.horizontalAdvance(t.text));

    // A line longer than the window's width (a long species or experiment text) widens the
    // picture rather than running off its edge.
    const QSize size(std::max(minimum_.width(), int(std::ceil(content_width_)) + px(240)),
                     std::max(minimum_.height(), int(std::ceil(content_height_)) + px(120)));
    setFixedSize(size);
    image_ = blank_image(size, devicePixelRatioF());
    QtPrintSink(image_, font_).print_document(doc);
    update();
}

void ReportPicture::paintEvent(QPaintEvent*) {
    // The picture follows the pixel density of the screen the window is on.
    if (image_.devicePixelRatio() != devicePixelRatioF()) render();
    QPainter painter(this);
    painter.drawImage(QPointF(0, 0), image_);
}

ReportWindow::ReportWindow(const Session& session, QWidget* parent) : QMainWindow(parent), session_(session) {
    setObjectName("report");
    setWindowTitle("ZEV Report Form");
    setWindowFlag(Qt::Window, true);
    setAttribute(Qt::WA_DeleteOnClose);

    scroll_ = new QScrollArea(this);
    scroll_->setObjectName("report_workspace");
    scroll_->setFrameShape(QFrame::NoFrame);
    scroll_->setWidgetResizable(false);
    scroll_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    QPalette pal = scroll_->palette();
    pal.setColor(QPalette::Window, workspace_colour);
    scroll_->setPalette(pal);
    scroll_->setBackgroundRole(QPalette::Window);
    scroll_->setFixedSize(px(client_width), px(client_height));
    setCentralWidget(scroll_);

    // The pages are laid out in character columns with every word at its column; type of equal
    // widths keeps them as compact as the printout.
    QFont type = default_print_font();
    type.setPointSizeF(8.25);
    type.setBold(true);
    picture_ = new ReportPicture(type);
    scroll_->setWidget(picture_);
    fit_picture();

    QMenuBar* bar = menuBar();
    bar->setFont(desktop_font());
    struct Item {
        const char* name;
        const char* caption;
        void (ReportWindow::*command)();
    };
    for (const Item& item : {Item{"ret", "Return", &ReportWindow::return_to_main},
                             Item{"nextpage", "NextPage", &ReportWindow::next_page},
                             Item{"prev", "Previous page", &ReportWindow::previous_page}}) {
        QAction* a = bar->addAction(item.caption);
        a->setObjectName(item.name);
        connect(a, &QAction::triggered, this, [this, c = item.command] { (this->*c)(); });
    }
}

void ReportWindow::fit_picture() {
    // A page taller than the window is scrolled; the scroll bar then takes its width from the
    // picture rather than hiding the ends of the lines.
    const int client_h = px(client_height);
    const bool tall = picture_->content_height() + px(120) > client_h;
    const int bar = tall ? scroll_->verticalScrollBar()->sizeHint().width() : 0;
    picture_->set_minimum_picture_size(QSize(px(client_width) - bar, client_h));
    // The window grows with a picture widened for a long line, so every line is seen whole.
    scroll_->setFixedSize(std::max(px(client_width), picture_->width() + bar), client_h);
    adjustSize();
}

QAction* ReportWindow::action(const char* name) const { return findChild<QAction*>(name); }

void ReportWindow::open_report(const PrintDocument& preview) {
    action("prev")->setEnabled(false);
    action("nextpage")->setEnabled(true);
    page_ = 1;
    picture_->clear();
    if (!preview.empty()) picture_->draw_page(preview.pages.front());
    fit_picture();
    scroll_->verticalScrollBar()->setValue(0);
    show();
    centre_on_screen(*this);
    raise();
    activateWindow();
}

void ReportWindow::show_report_page(int page) {
    page_ = page == 2 ? 2 : 1;
    picture_->clear();
    const PrintDocument doc =
        build_analysis_report(session_, page_ == 2 ? ReportForm::preview_page2 : ReportForm::preview_page1);
    if (!doc.empty()) picture_->draw_page(doc.pages.front());
    fit_picture();
    scroll_->verticalScrollBar()->setValue(0);
}

void ReportWindow::next_page() {
    action("nextpage")->setEnabled(false);
    action("prev")->setEnabled(true);
    show_report_page(2);
}

void ReportWindow::previous_page() {
    action("prev")->setEnabled(false);
    action("nextpage")->setEnabled(true);
    show_report_page(1);
}

void ReportWindow::return_to_main() { close(); }

void ReportWindow::closeEvent(QCloseEvent* e) {
    QMainWindow::closeEvent(e);
    if (e->isAccepted()) emit returned();
}

}  // namespace clearance::gui
