#include "gui/plot_window.h"

#include <QCloseEvent>
#include <QFileInfo>
#include <QLayout>
#include <QMenuBar>

#include "gui/detailed_plot_window.h"
#include "gui/plot_export.h"
#include "gui/printer_setup.h"
#include "gui/qt_ui.h"
#include "gui/widget_sizing.h"
#include "gui/twips.h"
#include "gui/window_printing.h"
#include "shell/plot_window_commands.h"

namespace clearance::gui {
namespace {

QPointer<PlotWindow>& instance() {
    static QPointer<PlotWindow> w;
    return w;
}

// The Ui the window draws through: questions and the status line go to the Ui it was given, the
// drawing progress into its own Text1.
class PlotWindowUi : public Ui {
public:
    PlotWindowUi(Ui& inner, QLineEdit*& progress_box) : inner_(inner), box_(progress_box) {}

    void message(const std::string& text, const std::string& title, MessageIcon icon) override {
        inner_.message(text, title, icon);
    }
    bool ask_ok_cancel(const std::string& text, const std::string& title, MessageIcon icon) override {
        return inner_.ask_ok_cancel(text, title, icon);
    }
    bool ask_yes_no(const std::string& text, const std::string& title, MessageIcon icon) override {
        return inner_.ask_yes_no(text, title, icon);
    }
    bool ask_yes_no_default_no(const std::string& text, const std::string& title, MessageIcon icon) override {
        return inner_.ask_yes_no_default_no(text, title, icon);
    }
    Answer ask_yes_no_cancel(const std::string& text, const std::string& title, MessageIcon icon) override {
        return inner_.ask_yes_no_cancel(text, title, icon);
    }
    std::string input(const std::string& prompt, const std::string& title, const std::string& default_text,
                      ScreenPosition position) override {
        return inner_.input(prompt, title, default_text, position);
    }
    void status(const std::string& text) override { inner_.status(text); }
    void progress(const std::string& text) override {
        if (box_) box_->setText(q(text));
        let_windows_repaint();
    }

    Ui& inner() { return inner_; }

private:
    Ui& inner_;
    QLineEdit*& box_;
};

QLineEdit* caption_box(QWidget* parent, const char* name, double left, double top, double width, double height) {
    auto* box = new QLineEdit(parent);
    box->setObjectName(name);
    box->setReadOnly(true);
    box->setFrame(false);
    box->setFocusPolicy(Qt::NoFocus);
    box->setFont(sans_font(8.25, true));
    box->setGeometry(twips_rect(left, top, width, height));
    box->setStyleSheet(QStringLiteral("QLineEdit { background: white; color: black; border: none; }"));
    return box;
}

}  // namespace

// A heading longer than its box grows to the left over the white of the picture, keeping its right
// edge, but never over the y-axis, its labels or the y-axis text; what is still too long widens the
// window to the right (on the picture's white), so the whole heading shows, on screen and in the
// printed window alike.
void PlotWindow::fit_heading(QLineEdit* box, const QRect& designed) {
    const int width = std::max(designed.width(), box_width_for(box, {box->text()}));
    const int right = designed.left() + designed.width();
    canvas().set_font(8.25, true);
    const int lowest = px(plot_caption_left_limit(session_.shell, canvas()) - (caption_designed_left - 5550));
    box->setGeometry(std::max(lowest, right - width), designed.top(), width, designed.height());
    box->setCursorPosition(0);
}

void PlotWindow::fit_client() {
    // The designed boxes reach a little past the picture; only a text that runs further widens it.
    int right = 0;
    for (QLineEdit* b : {text2_, text3_})
        if (!b->text().isEmpty()) right = std::max(right, b->x() + box_width_for(b, {b->text()}));
    client_->setFixedSize(std::max(px(plot_window_width), right), px(plot_window_height));
}

PlotWindow::PlotWindow(Session& session, Ui& ui, QWidget* main_window)
    : QMainWindow(main_window), session_(session), main_window_(main_window) {
    ui_ = std::make_unique<PlotWindowUi>(ui, text1_);
    setObjectName("Plot1");
    setWindowTitle("ZEV Plot Window");
    setAttribute(Qt::WA_DeleteOnClose);
    // No control box and no minimise or maximise button: Return is the way out.
    setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    setFont(sans_font(8.25, true));

    client_ = new QWidget(this);
    client_->setObjectName("Plot1Client");
    client_->setFixedSize(px(plot_window_width), px(plot_window_height));
    // White where a long heading widens the window beyond the picture.
    client_->setAutoFillBackground(true);
    QPalette white = client_->palette();
    white.setColor(QPalette::Window, Qt::white);
    client_->setPalette(white);
    setCentralWidget(client_);

    picture_ = new CanvasWidget(client_->size(), Qt::white, client_, false);
    picture_->setObjectName("Plot1Picture");
    picture_->move(0, 0);

    text1_ = caption_box(client_, "Text1", 7650, 0, 1875, 285);
    text2_ = caption_box(client_, "Text2", 5550, 300, 3945, 345);
    text3_ = caption_box(client_, "Text3", 5550, 660, 3915, 255);

    build_menus();
    layout()->setSizeConstraint(QLayout::SetFixedSize);
}

PlotWindow::~PlotWindow() = default;

void PlotWindow::build_menus() {
    QMenuBar* bar = menuBar();
    bar->setFont(desktop_font());
    auto add_item = [&](QMenu* menu, const char* name, const char* caption, void (PlotWindow::*f)()) {
        QAction* a = menu->addAction(caption);
        a->setObjectName(name);
        connect(a, &QAction::triggered, this, [this, f] { command([this, f] { (this->*f)(); }); });
    };
    auto add_text_item = [&](QMenu* menu, const char* name, const char* caption, PlotText which) {
        QAction* a = menu->addAction(caption);
        a->setObjectName(name);
        connect(a, &QAction::triggered, this, [this, which] { command([this, which] { edit_text(which); }); });
    };

    QMenu* text = bar->addMenu("Text");
    text->setObjectName("plot_text");
    add_text_item(text, "text_x", "text x-axis", PlotText::x_axis);
    add_text_item(text, "text_y", "text y-axis", PlotText::y_axis);
    add_text_item(text, "text_c", "text centre", PlotText::centre);

    QMenu* print = bar->addMenu("Print");
    print->setObjectName("plot_print");
    add_item(print, "print_setup", "print setup", &PlotWindow::print_setup_command);
    add_item(print, "print_plot", "print plot", &PlotWindow::print_plot);
    add_item(print, "save_plot", "save plot as...", &PlotWindow::save_plot_as_command);

    QMenu* scales = bar->addMenu("Scales");
    scales->setObjectName("plot_scales");
    add_item(scales, "plot_xmax", "x-max", &PlotWindow::set_xmax);
    add_item(scales, "plot_ymax", "y-max ", &PlotWindow::set_ymax);

    QAction* back = bar->addAction("Return");
    back->setObjectName("back_form2");
    connect(back, &QAction::triggered, this, [this] { command([this] { return_to_main(); }); });

    QAction* dev = bar->addAction("plot analysis");
    dev->setObjectName("dev");
    connect(dev, &QAction::triggered, this, [this] { command([this] { plot_analysis(); }); });
}

QLineEdit* PlotWindow::box(const char* name) const { return findChild<QLineEdit*>(name); }

QAction* PlotWindow::action(const char* name) const { return findChild<QAction*>(name); }

void PlotWindow::command(const std::function<void()>& f) {
    if (busy_) return;
    busy_ = true;
    struct Release {
        bool& flag;
        ~Release() { flag = false; }
    } release{busy_};
    begin_long_work();
    f();
}

void PlotWindow::open_plot_window() {
    show();
    centre_on_screen(*this);
    raise();
    activateWindow();
    action("dev")->setVisible(plot_analysis_offered(session_));
    text1_->clear();
    text2_->clear();
    text3_->clear();
    redraw();
}

void PlotWindow::redraw() {
    QtCanvas& c = canvas();
    c.clear();
    c.set_font(8.25, true);
    text2_->setText(q(plot_window_title(session_)));
    text3_->setText(q(plot_window_method_caption(session_)));
    fit_headings();
    draw_plot_window(session_, c, *ui_);
}

void PlotWindow::fit_headings() {
    fit_heading(text2_, QRect(px(5550), px(300), px(3945), px(345)));
    fit_heading(text3_, QRect(px(5550), px(660), px(3915), px(255)));
    fit_client();
}

void PlotWindow::edit_text(PlotText which) {
    edit_plot_text(session_, canvas(), *ui_, which);
    // A y-axis text lies in the rows of the headings: they keep clear of it.
    if (which == PlotText::y_axis) fit_headings();
    // The screen smooths its letters, so the picture is drawn again without the wiped text rather
    // than left with the white print's fringes.
    const RecordingCanvas kept = without_wiped_texts(canvas().recording());
    canvas().clear();
    kept.replay(canvas());
}

void PlotWindow::set_xmax() {
    if (plot_set_tmax(session_, *ui_)) redraw();
}

void PlotWindow::set_ymax() {
    if (plot_set_scale_cmax(session_, *ui_)) redraw();
}

void PlotWindow::print_setup_command() { print_setup(this); }

void PlotWindow::print_plot() { print_window_image(*client_, this, ui_.get(), session_.dataset.data_name); }

void PlotWindow::save_plot_as_command() {
    PlotPicture picture;
    picture.width = plot_window_width;
    picture.height = plot_window_height;
    picture.background = palette::white;
    picture.draw = [this](Canvas& c) {
        c.set_font(8.25, true);
        draw_plot_window(session_, c, *ui_);
        draw_plot_window_captions(session_, c);
    };
    QString base = QFileInfo(q(session_.dataset.data_name)).completeBaseName();
    if (base.isEmpty()) base = QStringLiteral("plot");
    picture.suggested_name = session_.shell.plot_mode == 1
                                 ? base + QStringLiteral(" total plot.png")
                                 : base + QStringLiteral(" animal %1.png").arg(session_.shell.plot_animal);
    save_plot_as(picture, this, *ui_);
}

void PlotWindow::return_to_main() {
    session_.shell.plot_mode = -1;
    leaving_for_analysis_ = false;
    close();
    if (main_window_) {
        main_window_->raise();
        main_window_->activateWindow();
    }
}

void PlotWindow::plot_analysis() {
    Session& session = session_;
    Ui& ui = static_cast<PlotWindowUi&>(*ui_).inner();
    QWidget* main_window = main_window_;
    leaving_for_analysis_ = true;
    close();
    show_detailed_plot(session, ui, main_window);
}

void PlotWindow::closeEvent(QCloseEvent* e) {
    // Closed by the window manager: the same as Return, so the next opening starts afresh.
    if (!leaving_for_analysis_) {
        session_.shell.plot_mode = -1;
        if (main_window_) main_window_->raise();
    }
    QMainWindow::closeEvent(e);
}

PlotWindow* open_plot_window_instance() {
    PlotWindow* w = instance().data();
    return w && w->isVisible() ? w : nullptr;
}

void show_plot_window(Session& session, Ui& ui, QWidget* main_window) {
    if (PlotWindow* w = open_plot_window_instance()) {
        w->raise();
        w->activateWindow();
        return;
    }
    auto* w = new PlotWindow(session, ui, main_window);
    instance() = w;
    w->open_plot_window();
}

void show_individual_plot(Session& session, Ui& ui, QWidget* main_window) {
    if (!choose_plot_animal(session, ui)) return;
    // A window that opens now shows the animal asked for, even when the last plot window was a
    // total plot left through "plot analysis".
    if (!open_plot_window_instance()) session.shell.plot_mode = -1;
    show_plot_window(session, ui, main_window);
}

void show_total_plot(Session& session, Ui& ui, QWidget* main_window) {
    if (!choose_total_plot(session, ui)) return;
    show_plot_window(session, ui, main_window);
}

}  // namespace clearance::gui
