#include "gui/wt_list_window.h"

#include <QLabel>
#include <QLayout>
#include <QMenuBar>
#include <algorithm>

#include "gui/twips.h"
#include "reports/wt_list_report.h"
#include "text/number_format.h"

namespace clearance::gui {
namespace {

constexpr double window_width = 9435;
// The lists end at 360 + 5700; a margin below them.
constexpr double client_height = 6150;
constexpr double title_top = 120;
constexpr double title_height = 240;
constexpr double button_left = 8760;
constexpr double button_width = 615;
constexpr double button_height = 375;

QFont list_font() {
    QFont f(QStringLiteral("Times New Roman"));
    f.setStyleHint(QFont::Serif);
    f.setPointSizeF(8.25);
    // Said explicitly, or the lists would take the window's bold.
    f.setBold(false);
    return f;
}

}  // namespace

WtListWindow::WtListWindow(const Session& session, Ui& ui, PrintSink* printer, QWidget* parent)
    : QMainWindow(parent), session_(session), ui_(ui) {
    setObjectName("wtlist");
    setWindowTitle("Tabular representation of T(T)SC outcome");
    setWindowFlags(Qt::Window | Qt::WindowTitleHint | Qt::WindowCloseButtonHint | Qt::WindowSystemMenuHint);
    setFont(sans_font(8.25, true));

    auto* central = new QWidget(this);
    central->setObjectName("wtlist_background");
    central->setAutoFillBackground(true);
    QPalette pal = central->palette();
    pal.setColor(QPalette::Window, QColor(192, 192, 192));
    central->setPalette(pal);
    central->setFixedSize(px(window_width), px(client_height));
    setCentralWidget(central);

    for (int n = 1; n <= wt_list_lists; ++n) {
        const double x = wt_list_x[static_cast<std::size_t>(n)];
        auto* title = new QLabel(wt_list_column_titles[static_cast<std::size_t>((n - 1) % 3 + 1)], central);
        title->setObjectName(QString("Label%1").arg(n));
        title->setAlignment(Qt::AlignHCenter | Qt::AlignBottom);
        title->setGeometry(twips_rect(x, title_top, wt_list_width, title_height));

        auto* l = new QListWidget(central);
        l->setObjectName(QString("List%1").arg(n));
        l->setFont(list_font());
        l->setUniformItemSizes(true);
        l->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        l->setGeometry(twips_rect(x, wt_list_top, wt_list_width, wt_list_height));
        l->hide();
    }

    auto* next = new QPushButton("Next", central);
    next->setObjectName("Command1");
    next->setGeometry(twips_rect(button_left, 4800, button_width, button_height));
    next->hide();
    connect(next, &QPushButton::clicked, this, &WtListWindow::next_page);
    auto* prev = new QPushButton("prev", central);
    prev->setObjectName("Command2");
    prev->setGeometry(twips_rect(button_left, 5280, button_width, button_height));
    prev->hide();
    connect(prev, &QPushButton::clicked, this, &WtListWindow::previous_page);

    QAction* print = menuBar()->addAction("print");
    print->setObjectName("print_wt");
    connect(print, &QAction::triggered, this, &WtListWindow::print_list);
    QAction* back = menuBar()->addAction("return");
    back->setObjectName("return_wt");
    connect(back, &QAction::triggered, this, &QWidget::close);
    menuBar()->setFont(desktop_font());
    layout()->setSizeConstraint(QLayout::SetFixedSize);
    stretch_ = std::make_unique<ColumnStretch>(central);

    set_printer(printer);
}

void WtListWindow::fit_columns() {
    const TtscRecord& t = session_.ttsc;
    // The widest each column must hold whatever the study: test concentrations of five digits to
    // four decimals, withdrawal times of five digits (beyond a Tmax of 5000) to three decimals;
    // wider values of the list itself widen it further (and the window then scrolls).
    QStringList conc{"99999.9999"};
    QStringList times{"99999.999"};
    const int n = std::clamp(t.n_test_conc, 0, TtscRecord::max_test_conc);
    for (int k = 1; k <= n; ++k) {
        conc << q(format_4(t.test_conc(k)));
        times << q(format_3(t.wt_raw(k))) << q(format_3(t.wt_mono(k)));
    }
    // The three lists of a group overlap by their frames (600 twips apart, 615 wide): a list's
    // extra width goes in where the next one begins, so the next moves right by it rather than
    // growing over the list before.
    std::vector<ColumnStretch::Column> columns;
    for (int i = 1; i <= wt_list_lists; ++i) {
        QListWidget* l = list(i);
        const QRect designed = stretch_->designed(l);
        const int needed = cell_width_for(l, l->font(), (i - 1) % 3 == 0 ? conc : times) + 2 * l->frameWidth();
        int at = designed.left() + designed.width();
        if (i < wt_list_lists) at = std::min(at, stretch_->designed(list(i + 1)).left());
        columns.push_back({at, needed - designed.width()});
    }
    stretch_->apply(columns);
}

void WtListWindow::set_printer(PrintSink* printer) {
    printer_ = printer;
    action("print_wt")->setEnabled(printer_ != nullptr);
}

QListWidget* WtListWindow::list(int n) const { return findChild<QListWidget*>(QString("List%1").arg(n)); }

void WtListWindow::show_view() {
    for (int n = 1; n <= wt_list_lists; ++n) {
        QListWidget* l = list(n);
        l->clear();
        // 27 rows fill the list's height exactly, so a page never needs a scroll bar.
        const int row_height = (l->height() - 2 * l->frameWidth()) / wt_list_rows_per_group;
        for (const std::string& text : view_.list[static_cast<std::size_t>(n)]) {
            auto* item = new QListWidgetItem(q(text), l);
            item->setSizeHint(QSize(l->width() - 2 * l->frameWidth(), row_height));
        }
        l->setVisible(view_.list_visible[static_cast<std::size_t>(n)]);
    }
    button("Command1")->setVisible(view_.next_visible);
    button("Command2")->setVisible(view_.prev_visible);
}

void WtListWindow::open_wt_list() {
    clearance::open_wt_list(session_.ttsc, view_);
    fit_columns();
    show_view();
    show();
    centre_on_screen(*this);
    raise();
    activateWindow();
}

void WtListWindow::next_page() {
    wt_list_next(session_.ttsc, view_);
    show_view();
}

void WtListWindow::previous_page() {
    wt_list_prev(session_.ttsc, view_);
    show_view();
}

void WtListWindow::print_list() {
    if (!printer_) return;
    const std::optional<PrintDocument> doc = print_wt_list(session_, ui_);
    // An empty list prints no page; an empty job would only waste a sheet.
    if (!doc || doc->empty()) return;
    printer_->print_document(*doc);
}

WtListWindow* show_wt_list(const Session& session, Ui& ui, QWidget* main_window, PrintSink* printer) {
    auto* w = main_window ? main_window->findChild<WtListWindow*>(QString(), Qt::FindDirectChildrenOnly) : nullptr;
    if (w) {
        w->set_printer(printer);
    } else {
        w = new WtListWindow(session, ui, printer, main_window);
        if (!main_window) w->setAttribute(Qt::WA_DeleteOnClose);
    }
    w->open_wt_list();
    return w;
}

}  // namespace clearance::gui
