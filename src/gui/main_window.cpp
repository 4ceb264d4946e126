#include "gui/main_window.h"

#include <QApplication>
#include <QCloseEvent>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QKeySequence>
#include <QActionGroup>
#include <QLabel>
#include <QLayout>
#include <QMenuBar>
#include <QPushButton>
#include <QSignalBlocker>
#include <QStyle>
#include <algorithm>
#include <optional>
#include <utility>

#include "entry/entry_progress.h"
#include "entry/save_target.h"
#include "gui/import_dialog.h"
#include "gui/dataset_editor_window.h"
#include "gui/distribution_window.h"
#include "gui/widget_sizing.h"
#include "gui/plot_window.h"
#include "gui/preprocessed_window.h"
#include "gui/regression_window.h"
#include "gui/wt_list_window.h"
#include "gui/printer_setup.h"
#include "gui/report_window.h"
#include "gui/study_report_export.h"
#include "gui/twips.h"
#include "model/outcome_text.h"
#include "reports/analysis_report.h"
#include "reports/data_listings.h"
#include "reports/document_titles.h"
#include "shell/file_commands.h"
#include "shell/unsaved_work.h"
#include "text/number_format.h"
#include "views/main_plot.h"
#include "model/shared_messages.h"

namespace clearance::gui {
namespace {

constexpr double window_width = 9435;
// Tall enough for the last row of the data panel (5520 + 240) and a margin below it.
constexpr double client_height = 5880;
constexpr double row_height = 240;

const QColor form_colour = bgr_colour(0x00E0E0E0);
const QColor plot_colour = bgr_colour(0x00C0C0C0);

// A box too narrow for its text shows the text's beginning, not its end.
// setText puts the cursor at the end even when the text does not change, so the cursor itself is
// watched; these boxes never take the focus, so no person moves it.
void show_from_start(QLineEdit* box) {
    QObject::connect(box, &QLineEdit::cursorPositionChanged, box, [box](int, int now) {
        if (now != 0) box->setCursorPosition(0);
    });
}

struct MenuItem {
    const char* name;
    const char* caption;
};

}  // namespace

MainWindow::MainWindow(Session& session, Ui& ui, QWidget* parent)
    : QMainWindow(parent), session_(session), ui_(ui) {
    setObjectName("Results");
    setWindowTitle("ZEV Results Window ");
    setWindowFlags((windowFlags() | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint |
                    Qt::WindowMinimizeButtonHint) &
                   ~Qt::WindowMaximizeButtonHint);

    setFont(sans_font(8.25, true));

    auto* central = new QWidget(this);
    central->setObjectName("ResultsClient");
    central->setAutoFillBackground(true);
    QPalette pal = central->palette();
    pal.setColor(QPalette::Window, form_colour);
    central->setPalette(pal);
    central->setFixedSize(px(window_width), px(client_height));
    setCentralWidget(central);

    build_panel(central);
    build_menus();

    ui_.on_status = [this](const std::string& text) { status_->setText(q(text)); };
    ui_.on_progress = [this](const std::string& text) { progress_->setText(q(text)); };

    browser_ = new FileBrowser(central);
    connect(browser_, &FileBrowser::file_chosen, this,
            [this](const QString&, const QString& name, const QByteArray& path) {
                command([&] { read_file(path.toStdString(), name); });
            });

    layout()->setSizeConstraint(QLayout::SetFixedSize);
    stretch_ = std::make_unique<ColumnStretch>(central);
    // Any new text in a box may need a wider column; the layout is worked out afresh each time.
    for (QLineEdit* b : central->findChildren<QLineEdit*>(QString(), Qt::FindDirectChildrenOnly))
        connect(b, &QLineEdit::textChanged, this, [this] { fit_panel(); });
    // The title bar names the file the Dataset box names, so the desktop's window list does too.
    connect(box("Text18"), &QLineEdit::textChanged, this, [this](const QString& name) {
        setWindowTitle(name.isEmpty() ? QStringLiteral("ZEV Results Window ") : "ZEV Results Window - " + name);
    });
    fit_panel();
}

MainWindow::~MainWindow() = default;

void MainWindow::fit_panel() {
    if (!stretch_) return;
    // The three columns of boxes of the data panel and the result panel, each widened to its widest
    // text; the widest result is a five-digit time with three decimals or one of the SCLR codes.
    struct BoxColumn {
        std::initializer_list<const char*> boxes;
        QStringList least;
    };
    QStringList widest_results;
    for (const std::string& t : widest_withdrawal_time_texts()) widest_results << QString::fromStdString(t);
    const BoxColumn columns[] = {{{"Text18", "Text10", "Text11", "Text12", "Text14"}, {}},
                                 {{"Text16", "Text4", "Text6", "Text7", "Text3"}, {}},
                                 {{"Text17", "Text15"}, widest_results}};
    std::vector<ColumnStretch::Column> extra;
    for (const BoxColumn& c : columns) {
        int needed = 0;
        QRect designed;
        for (const char* name : c.boxes) {
            QLineEdit* b = box(name);
            designed = stretch_->designed(b);
            needed = std::max(needed, box_width_for(b, QStringList(c.least) << b->text()));
        }
        extra.push_back({designed.left() + designed.width(), needed - designed.width()});
    }
    // While a file is chosen the folder and file lists show 15 entries each.
    std::vector<ColumnStretch::Column> rows;
    if (browser_ && browser_->visible()) {
        for (QListWidget* l : {browser_->directory_list(), browser_->file_list()}) {
            const int row = std::max(l->sizeHintForRow(0), std::max(QFontMetrics(l->font()).height(), l->iconSize().height()) + 2);
            const QRect designed = stretch_->designed(l);
            // A long folder name brings a scroll bar below the entries.
            const int bar = l->style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, l);
            rows.push_back({designed.top() + designed.height(), 15 * row + 2 * l->frameWidth() + bar - designed.height()});
        }
    }
    stretch_->apply(extra, rows);
}

QLineEdit* MainWindow::add_box(QWidget* parent, const char* name, const char* label, double left, double top,
                               double width, double label_width) {
    auto* caption = new QLabel(QString::fromUtf8(label), parent);
    caption->setObjectName(QString("label_") + name);
    caption->setGeometry(twips_rect(left - label_width - 45, top, label_width, row_height));
    caption->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    auto* box = new QLineEdit(parent);
    box->setObjectName(name);
    box->setReadOnly(true);
    box->setFocusPolicy(Qt::NoFocus);
    box->setGeometry(twips_rect(left, top, width, row_height));
    show_from_start(box);
    caption->setBuddy(box);
    return box;
}

void MainWindow::build_panel(QWidget* central) {
    central->setStyleSheet(
        "QLineEdit { background: white; color: black; border: 1px solid #808080; padding: 0px 2px; }"
        "QLineEdit#Text5, QLineEdit#Text1 { background: black; color: white; font-style: italic; border: none; "
        "padding: 0px 4px; }"
        "QLineEdit#Text1 { border-left: 1px solid #606060; }"
        "QFrame#panel_settings, QFrame#panel_data, QFrame#panel_result, QFrame#panel_choices { background: #c0c0c0; "
        "border: 1px solid #a0a0a0; border-radius: 3px; }"
        );

    // The grey shapes the labels and boxes sit on.
    struct Panel {
        const char* name;
        double left, top, width, height;
    };
    for (const Panel& p : {Panel{"panel_settings", 225, 4470, 1530, 1350}, Panel{"panel_data", 1800, 4470, 4605, 1350},
                           Panel{"panel_result", 6420, 5190, 2955, 630}, Panel{"panel_choices", 6420, 4470, 2955, 630}}) {
        auto* shape = new QFrame(central);
        shape->setObjectName(p.name);
        shape->setGeometry(twips_rect(p.left, p.top, p.width, p.height));
    }

    status_ = new QLineEdit(central);
    status_->setObjectName("Text5");
    status_->setReadOnly(true);
    status_->setFocusPolicy(Qt::NoFocus);
    status_->setGeometry(twips_rect(-30, 0, window_width + 60, 285));
    progress_ = new QLineEdit(central);
    progress_->setObjectName("Text1");
    progress_->setReadOnly(true);
    progress_->setFocusPolicy(Qt::NoFocus);
    progress_->setGeometry(twips_rect(6840, 0, window_width - 6840, 285));
    show_from_start(status_);
    show_from_start(progress_);

    plot_ = new CanvasWidget(QSize(px(main_plot_width), px(main_plot_height)), plot_colour, central);
    plot_->setObjectName("Picture1");
    plot_->move(px(480), px(720));

    // Data panel: three columns of read-only boxes with their labels in front.
    add_box(central, "Text18", "Dataset:", 2835, 4560, 1500, 1000);
    add_box(central, "Text10", "Exp No:", 2835, 4800, 1500, 1000);
    add_box(central, "Text11", "Date:", 2835, 5040, 1500, 1000);
    add_box(central, "Text12", "Species:", 2835, 5280, 1500, 1000);
    add_box(central, "Text14", "Ntot:", 2835, 5520, 1500, 1000);
    add_box(central, "Text16", "MRL", 5520, 4560, 855, 1080);
    add_box(central, "Text4", "LOQ", 5520, 4800, 855, 1080);
    add_box(central, "Text6", "CVmethod", 5520, 5040, 855, 1080);
    add_box(central, "Text7", "An./tank", 5520, 5280, 855, 1080);
    add_box(central, "Text3", "Repl.", 5520, 5520, 855, 1080);
    add_box(central, "Text17", "Withdrawal time", 8040, 5280, 1275, 1560);
    add_box(central, "Text15", "Calc. Method", 8040, 5520, 1275, 1560);

    // How the results are computed: the Set menu's two choices, on the grey above the results.
    choices_ = new QLabel(central);
    choices_->setObjectName("Label_choices");
    choices_->setGeometry(twips_rect(6480, 4530, 2835, 510));
    choices_->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);

    monotonic_ = new QCheckBox("monotonic", central);
    monotonic_->setObjectName("Check1");
    monotonic_->setGeometry(twips_rect(360, 4560, 1365, row_height));
    lognormal_ = new QCheckBox("lognormal", central);
    lognormal_->setObjectName("Check2");
    lognormal_->setGeometry(twips_rect(360, 4800, 1365, row_height));
    conf95_ = new QRadioButton(" 95%", central);
    conf95_->setObjectName("Option1");
    conf95_->setGeometry(twips_rect(360, 5280, 1365, row_height));
    conf99_ = new QRadioButton(" 99%", central);
    conf99_->setObjectName("Option2");
    conf99_->setGeometry(twips_rect(360, 5520, 1365, row_height));
    for (QAbstractButton* b : std::initializer_list<QAbstractButton*>{monotonic_, lognormal_, conf95_, conf99_})
        b->setFocusPolicy(Qt::TabFocus);

    connect(monotonic_, &QCheckBox::clicked, this, [this] { toggle_monotonic(); });
    connect(lognormal_, &QCheckBox::clicked, this, [this] { toggle_lognormal(); });
    connect(conf95_, &QRadioButton::toggled, this, [this](bool on) {
        if (on) choose_confidence(1);
    });
    connect(conf99_, &QRadioButton::toggled, this, [this](bool on) {
        if (on) choose_confidence(2);
    });
}

void MainWindow::build_menus() {
    QMenuBar* bar = menuBar();
    // Menus keep the desktop's own font; the bold form font is for the panel.
    bar->setFont(desktop_font());
    auto add_menu = [&](const char* name, const char* caption, std::initializer_list<MenuItem> items) {
        QMenu* menu = bar->addMenu(caption);
        menu->setObjectName(name);
        menu->menuAction()->setObjectName(QString(name) + "_menu");
        for (const MenuItem& item : items) {
            QAction* a = menu->addAction(item.caption);
            a->setObjectName(item.name);
        }
        return menu;
    };
    add_menu("results_file", "File",
             {{"new_file", "new data file"},
              {"open_file", "open data file"},
              {"import_data", "import data (CSV or pasted)..."},
              {"file_list", "show/change raw data"},
              {"save_file", "save data file"},
              {"safe_as", "save data file as..."},
              {"Exit_prog", "Exit"}});
    add_menu("print", "Print",
             {{"print_setup", "print setup"},
              {"print_file", "print data file"},
              {"pripre", "print preprocessed data file"},
              {"report_print", "print analysis report"},
              {"study_report", "study report (PDF)..."}});
    add_menu("show1", "Show",
             {{"rep_pre", "report preview"},
              {"wt_list", "wt/mwt list for (T)TSC-method"},
              {"distr", "Plot of distribution (T)TSC"},
              {"predat1", "preprocessed data"},
              {"indivplots", "individual plots"},
              {"fitparm1", "fit parameters"},
              {"totplot1", "total plot"}});
    QMenu* set_menu = add_menu("set1", "Set",
                               {{"Tmax1", "Tmax"},
                                {"ceemax", "ScaleCmax"},
                                {"MRL1", "MRL"},
                                {"LOQ1", "LOQ"},
                                {"CV1", "CVmethod"},
                                {"animtank1", "Animal/Tank"}});
    // The two choices of how results are computed, each a pair of exclusive items.
    set_menu->addSeparator();
    auto add_choices = [&](const char* name, const char* caption,
                           std::initializer_list<MenuItem> items) {
        QMenu* sub = set_menu->addMenu(caption);
        sub->setObjectName(name);
        sub->menuAction()->setObjectName(QString(name) + "_menu");
        auto* group = new QActionGroup(sub);
        group->setExclusive(true);
        for (const MenuItem& item : items) {
            QAction* a = sub->addAction(item.caption);
            a->setObjectName(item.name);
            a->setCheckable(true);
            group->addAction(a);
        }
    };
    add_choices("fits1", "censored fits",
                {{"fits_ml", "maximum likelihood (ml)"}, {"fits_classic", "classic solver (classic)"}});
    add_choices("factor1", "tolerance factor",
                {{"factor_specified", "specified"}, {"factor_exact", "exact noncentral t (exact)"}});
    add_menu("Ana", "Analysis",
             {{"TT", "TTSC"}, {"SCP", "SCMP"}, {"SCL", "SCLR"}, {"TS", "TSC"}, {"tota", "Total Analysis"}});

    // The keys desktop programs use for these commands; the captions stay as they are.
    action("open_file")->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_O));
    action("save_file")->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_S));
    action("report_print")->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_P));
    action("Exit_prog")->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Q));

    auto on = [this](const char* name, std::function<void()> f) {
        connect(action(name), &QAction::triggered, this, [f = std::move(f)] { f(); });
    };
    on("new_file", [this] { new_data_file(); });
    on("open_file", [this] { open_data_file(); });
    on("import_data", [this] { import_data(); });
    on("file_list", [this] { show_raw_data(); });
    on("save_file", [this] { save_data_file(); });
    on("safe_as", [this] { save_data_file_as(); });
    on("Exit_prog", [this] { exit_application(); });
    on("print_setup", [this] { print_setup_command(); });
    on("print_file", [this] { print_data_listing(); });
    on("pripre", [this] { print_preprocessed_listing(); });
    on("report_print", [this] { print_analysis_report(); });
    on("study_report", [this] { command([this] { save_study_report(session_, this, ui_); }); });
    on("rep_pre", [this] { show_report_preview(); });
    on("Tmax1", [this] { run_setting(&clearance::set_tmax, nullptr); });
    on("ceemax", [this] { run_setting(&clearance::set_scale_cmax, nullptr); });
    on("MRL1", [this] { run_setting(&clearance::set_mrl, "Text16"); });
    on("LOQ1", [this] { run_setting(&clearance::set_loq, "Text4"); });
    on("CV1", [this] { run_setting(&clearance::set_cv_method, "Text6"); });
    on("animtank1", [this] { run_setting(&clearance::set_animals_per_tank, "Text7"); });
    on("fits_ml", [this] { choose_fits(Fits::ml); });
    on("fits_classic", [this] { choose_fits(Fits::classic); });
    on("factor_specified", [this] { choose_factor(Factor::specified); });
    on("factor_exact", [this] { choose_factor(Factor::exact); });
    on("TT", [this] { run_method(Method::ttsc); });
    on("SCP", [this] { run_method(Method::scpm); });
    on("SCL", [this] { run_method(Method::sclr); });
    on("TS", [this] { run_method(Method::tsc); });
    on("tota", [this] { open_total_analysis(); });

    on("wt_list", [this] { command([this] { show_wt_list(session_, ui_, this, &printer_sink_); }); });
    on("distr", [this] { command([this] { show_distribution_plot(session_, ui_, this); }); });
    on("predat1", [this] { command([this] { show_preprocessed_data(session_, ui_, this); }); });
    on("indivplots", [this] { command([this] { show_individual_plot(session_, ui_, this); }); });
    on("fitparm1", [this] { command([this] { show_regression_results(session_, this); }); });
    on("totplot1", [this] { command([this] { show_total_plot(session_, ui_, this); }); });
}

bool MainWindow::PrinterSink::print_document(const PrintDocument& doc) {
    // The WT list window prints through here.
    return gui::print_document(doc, &window_, &window_.ui_, {wt_list_title, window_.session_.dataset.data_name});
}

QAction* MainWindow::action(const char* name) const { return findChild<QAction*>(name); }

QLineEdit* MainWindow::box(const char* name) const { return findChild<QLineEdit*>(name); }

void MainWindow::command(const std::function<void()>& f) {
    if (busy_) return;
    busy_ = true;
    struct Release {
        bool& flag;
        ~Release() { flag = false; }
    } release{busy_};
    begin_long_work();
    f();
    update_file_items();
}

void MainWindow::open_main_window() {
    // Every opening starts from the controls as designed: both check boxes ticked, the result boxes
    // and the status line empty, no picture.
    session_.controls = MainControls{};
    session_.shell.clear_result_texts();
    session_.outcome = Outcome{};
    status_->clear();
    progress_->clear();
    plot().clear();
    browser_->hide_browser();
    fit_panel();

    show();
    centre_on_screen(*this);
    raise();
    activateWindow();

    {
        QSignalBlocker b1(conf95_), b2(conf99_);
        conf95_->setChecked(session_.settings.conf_option != 2);
        conf99_->setChecked(session_.settings.conf_option == 2);
    }
    show_check_boxes();
    show_result_boxes();
    show_choices();
    if (session_.shell.file_browsing == 0 && session_.shell.plot_ready == 1) draw_main_plot(session_, plot(), ui_);
    fill_panel_on_open();
    session_.shell.plot_mode = -1;
    update_file_items();
}

void MainWindow::fill_panel_on_open() {
    const Dataset& ds = session_.dataset;
    const AnalysisSettings& st = session_.settings;
    box("Text7")->setText(q(blank_led_number(st.animals_per_tank)));
    box("Text10")->setText(q(ds.exp_no));
    box("Text11")->setText(q(ds.exp_date));
    box("Text12")->setText(q(ds.species));
    box("Text14")->setText(q(blank_led_number(ds.ntot)));
    box("Text18")->setText(q(ds.data_name));
    // Before any dataset has been read or typed in, the limits have no values to show.
    const bool have_dataset = ds.ntot >= 1 || !ds.data_name.empty();
    box("Text16")->setText(have_dataset ? q(plain_number(ds.mrl)) : QString());
    box("Text4")->setText(have_dataset ? q(plain_number(ds.loq)) : QString());
    box("Text6")->setText(have_dataset ? q(plain_number(ds.cv_method)) : QString());
    box("Text3")->setText(have_dataset ? q(plain_number(ds.repl)) : QString());
}

void MainWindow::fill_panel_after_read() {
    const Dataset& ds = session_.dataset;
    box("Text10")->setText(q(ds.exp_no));
    box("Text11")->setText(q(ds.exp_date));
    box("Text12")->setText(q(ds.species));
    box("Text14")->setText(q(plain_number(ds.ntot)));
    box("Text18")->setText(q(ds.data_name));
    box("Text16")->setText(q(plain_number(ds.mrl)));
    box("Text4")->setText(q(plain_number(ds.loq)));
    box("Text6")->setText(q(plain_number(ds.cv_method)));
    box("Text3")->setText(q(plain_number(ds.repl)));
}

void MainWindow::show_result_boxes() {
    box("Text17")->setText(q(session_.shell.wt_text));
    box("Text15")->setText(q(session_.shell.method_text));
}

void MainWindow::show_check_boxes() {
    monotonic_->setChecked(session_.controls.monotonic_checked);
    lognormal_->setChecked(session_.controls.lognormal_checked);
}

void MainWindow::redraw_plot() {
    plot().clear();
    draw_main_plot(session_, plot(), ui_);
}

void MainWindow::refresh_ntot() { box("Text14")->setText(q(blank_led_number(session_.dataset.ntot))); }

bool MainWindow::may_drop_dataset() {
    // While an entry dialog is open the typed values are the work; only the data-input dialog's own
    // "Save Dataset" can write them.
    // Once "Save Dataset" has written the whole entry the dialogs may stay open with nothing more
    // in them; the file then answers as for any other dataset.
    const Dataset& ds = session_.dataset;
    if (entry_dialogs_open() &&
        (entry_in_progress(session_) || dataset_incomplete(ds) || session_.entry.new_dataset_unsaved == 1)) {
        const std::string question = session_.entry.new_dataset_unsaved == 1 || ds.data_name.empty()
                                         ? std::string("save changes to the new dataset?")
                                         : save_changes_question(ds);
        switch (ui_.ask_yes_no_cancel(question, program_message, MessageIcon::question)) {
            case Ui::Answer::no: return true;
            case Ui::Answer::cancel: return false;
            case Ui::Answer::yes: break;
        }
        QPushButton* save = nullptr;
        for (EntryDialog d : {EntryDialog::single_input, EntryDialog::multiple_input})
            if (QWidget* w = entry_dialog(d)) save = w->findChild<QPushButton*>("save_dataset");
        if (!save || !save->isEnabled()) {
            ui_.message("there is nothing to save!!!", program_message, MessageIcon::question);
            return false;
        }
        save->click();
        return !dataset_unsaved(session_);
    }
    return keep_unsaved_work(session_, ui_);
}

void MainWindow::open_data_file() {
    command([this] {
        if (!may_drop_dataset()) return;
        // The dataset is replaced: no dialog or editor left open may write into the one read.
        close_entry_dialogs();
        close_editor();
        session_.shell.file_browsing = 1;
        open_main_window();
        browser_->show_browser();
        fit_panel();
        // The lists make the window taller: it is centred for the size it now has.
        centre_on_screen(*this);
    });
}

void MainWindow::read_file(const std::string& path, const QString& name) {
    browser_->hide_browser();
    fit_panel();
    const ReadResult r = open_dataset_file(session_, ui_, path, name.toStdString());
    if (r.ok) fill_panel_after_read();
    show_result_boxes();
    redraw_plot();
}

void MainWindow::read_file_as_chosen(const QString& path) {
    // In the browser the file's directory is chosen first, which makes it the current directory,
    // so a name typed later without a directory lands beside this file.
    const QFileInfo file(path);
    browser_->choose_directory(file.absolutePath());
    command([&] { read_file(QFile::encodeName(file.absoluteFilePath()).toStdString(), file.fileName()); });
}

void MainWindow::import_data() {
    command([this] {
        if (!may_drop_dataset()) return;
        auto* dialog = new ImportDialog(ui_, this);
        dialog->setAttribute(Qt::WA_DeleteOnClose);
        dialog->setModal(true);
        // The saved file is opened as the browser opens one, so the dataset is the file's.
        dialog->on_saved = [this, dialog](const std::string& path) {
            session_.units_of_files[path] = dialog->saved_units;
            close_entry_dialogs();
            close_editor();
            read_file_as_chosen(QString::fromStdString(path));
        };
        dialog->show();
    });
}

void MainWindow::new_data_file() {
    command([this] {
        if (!may_drop_dataset()) return;
        // The editor shows the dataset that is about to be emptied.
        close_editor();
        start_new_data_file(session_, ui_, this, entry_hooks());
    });
}

EntryHooks MainWindow::entry_hooks() {
    EntryHooks hooks;
    hooks.clear_plot = [this] {
        plot().clear();
        // The results in the records belong to the dataset just given up. Until the new one has
        // been read or analysed there is nothing of its own to draw, so no later redraw (a Set
        // command, the window opening again) may put the old curves over the new data.
        session_.shell.plot_ready = 0;
    };
    hooks.show_panel = [this](const PanelTexts& p) {
        const std::pair<const std::optional<std::string>*, const char*> boxes[] = {
            {&p.dataset, "Text18"}, {&p.exp_no, "Text10"}, {&p.date, "Text11"},     {&p.species, "Text12"},
            {&p.ntot, "Text14"},    {&p.mrl, "Text16"},    {&p.loq, "Text4"},       {&p.cv_method, "Text6"},
            {&p.animals_per_tank, "Text7"}};
        for (const auto& [text, name] : boxes)
            if (*text) box(name)->setText(q(**text));
        if (p.dataset && editor_) editor_->refresh_title();
    };
    hooks.main_window_to_front = [this] { come_to_front(); };
    hooks.open_editor = [this] { open_editor(); };
    hooks.entry_changed = [this] { update_file_items(); };
    return hooks;
}

void MainWindow::update_file_items() {
    // Only while an entry dialog is open is the dataset in the middle of being typed; at any other
    // time the commands answer for themselves (an entry given up half way has nothing to save).
    const bool entering = entry_dialogs_open();
    for (const char* name : {"save_file", "safe_as", "file_list"}) action(name)->setEnabled(!entering);
}

void MainWindow::come_to_front() {
    if (!isVisible()) {
        open_main_window();
        return;
    }
    raise();
    activateWindow();
    update_file_items();
}

void MainWindow::show_raw_data() {
    command([this] {
        // What an entry given up half way left is no dataset to show.
        if (dataset_incomplete(session_.dataset) && !editor_) {
            ui_.message(select_data_file_message, program_message, MessageIcon::question);
            return;
        }
        open_editor();
    });
}

void MainWindow::open_editor() {
    // One editor at a time: a second one would show the dataset as the first had not yet changed it.
    if (editor_) {
        editor_->raise();
        editor_->activateWindow();
        return;
    }
    editor_ = open_dataset_editor(session_, ui_, this, [this](const EditorOutcome& outcome) { follow_editor(outcome); });
}

void MainWindow::close_editor() {
    if (!editor_) return;
    DatasetEditorWindow* editor = editor_;
    editor_ = nullptr;
    editor->close();
}

void MainWindow::follow_editor(const EditorOutcome& outcome) {
    editor_ = nullptr;
    switch (outcome.exit) {
        case EditorExit::stay: break;
        case EditorExit::open_main_window:
            // Closed and opened again: the opening steps refill every box from the records.
            open_main_window();
            break;
        case EditorExit::return_to_entry:
            if (outcome.close_main_window) hide();
            // The dialog may have gone meanwhile; the program must not be left without a window.
            if (!return_to_data_input()) open_main_window();
            break;
        case EditorExit::open_entry: open_data_input(session_, ui_, this, entry_hooks()); break;
    }
    update_file_items();
}

void MainWindow::print_setup_command() {
    command([this] { print_setup(this); });
}

void MainWindow::print_data_listing() {
    command([this] {
        if (const auto doc = clearance::print_data_file(session_, ui_))
            print_document(*doc, this, &ui_, {data_listing_title, session_.dataset.data_name});
    });
}

void MainWindow::print_preprocessed_listing() {
    command([this] {
        if (const auto doc = clearance::print_preprocessed_data(session_, ui_))
            print_document(*doc, this, &ui_, {preprocessed_listing_title, session_.dataset.data_name});
    });
}

void MainWindow::print_analysis_report() {
    command([this] {
        if (const auto doc = clearance::print_report(session_, ui_))
            print_document(*doc, this, &ui_,
                           {analysis_report_title(session_.shell.method_text), session_.dataset.data_name});
    });
}

void MainWindow::show_report_preview() {
    command([this] {
        const auto doc = clearance::preview_report(session_, ui_);
        if (!doc) return;
        if (!report_) {
            report_ = new ReportWindow(session_, this);
            connect(report_, &ReportWindow::returned, this, [this] {
                if (!isVisible()) return;
                raise();
                activateWindow();
            });
        }
        report_->open_report(*doc);
    });
}

void MainWindow::save_data_file() {
    command([this] {
        if (clearance::save_data_file(session_, ui_)) show_saved_name();
    });
}

void MainWindow::save_data_file_as() {
    command([this] {
        if (clearance::save_data_file_as(session_, ui_)) show_saved_name();
    });
}

void MainWindow::show_saved_name() {
    box("Text18")->setText(q(session_.dataset.data_name));
    if (editor_) editor_->refresh_title();
}

void MainWindow::exit_application() {
    // Refused while a command runs, but not run as one: ending the program closes this window,
    // which a running command would keep open, and the quit would be called off.
    if (busy_) return;
    busy_ = true;
    const bool go_on = may_drop_dataset();
    busy_ = false;
    if (!go_on) return;
    // Answered once: the closing of the windows that follows asks no more.
    exit_confirmed_ = true;
    emit exit_requested();
    exit_confirmed_ = false;
}

void MainWindow::run_setting(SettingResult (*setting)(Session&, Ui&), const char* box_name) {
    command([&] {
        const SettingResult r = setting(session_, ui_);
        if (r.box_changed && box_name) box(box_name)->setText(q(r.box_text));
        show_result_boxes();
        if (r.redraw_plot) redraw_plot();
    });
}

void MainWindow::run_method(Method method) {
    command([&] {
        if (analysis_menu_command(method, session_, ui_)) redraw_plot();
        show_result_boxes();
        show_check_boxes();
    });
}

void MainWindow::open_total_analysis() {
    command([this] {
        const bool show_overview = total_analysis_command(session_, ui_, [this] {
            show_check_boxes();
            show_result_boxes();
            redraw_plot();
        });
        show_check_boxes();
        show_result_boxes();
        if (show_overview) emit overview_requested();
    });
}

void MainWindow::choose_confidence(int option) {
    clearance::choose_confidence(session_, confidence_of_option(option));
}

void MainWindow::choose_fits(Fits fits) {
    clearance::choose_fits(session_, fits);
    show_choices();
    show_result_boxes();
}

void MainWindow::choose_factor(Factor factor) {
    clearance::choose_factor(session_, factor);
    show_choices();
    show_result_boxes();
}

void MainWindow::show_choices() {
    const AnalysisSettings& st = session_.settings;
    choices_->setText(q("censored fits: " + std::string(fits_text(st.fits)) + "\ntolerance factor: " +
                        std::string(factor_text(st.factor))));
    action(st.fits == Fits::ml ? "fits_ml" : "fits_classic")->setChecked(true);
    action(st.factor == Factor::exact ? "factor_exact" : "factor_specified")->setChecked(true);
}

void MainWindow::toggle_monotonic() {
    clearance::toggle_monotonic(session_);
    show_check_boxes();
    show_result_boxes();
}

void MainWindow::toggle_lognormal() {
    clearance::toggle_lognormal(session_);
    show_check_boxes();
    show_result_boxes();
}

bool MainWindow::event(QEvent* e) {
    if (e->type() == QEvent::WindowActivate && !busy_) {
        refresh_ntot();
        update_file_items();
    }
    return QMainWindow::event(e);
}

void MainWindow::closeEvent(QCloseEvent* e) {
    // A command still running owns the records it works on; the window goes when it has finished.
    if (busy_) {
        e->ignore();
        return;
    }
    // Closing the main window ends the program (it is the last window) unless the overview
    // replaces it, which hides it instead; the work in it is asked for as Exit asks.
    if (!exit_confirmed_) {
        busy_ = true;
        const bool go_on = may_drop_dataset();
        busy_ = false;
        if (!go_on) {
            e->ignore();
            return;
        }
    }
    QMainWindow::closeEvent(e);
}

}  // namespace clearance::gui
