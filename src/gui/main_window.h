#pragma once

#include <QAction>
#include <QCheckBox>
#include <QLineEdit>
#include <QMainWindow>
#include <QMenu>
#include <QPointer>
#include <QRadioButton>
#include <functional>
#include <memory>

#include "entry/dataset_editor.h"
#include "shell/analysis_commands.h"
#include "gui/dataset_editor_window.h"
#include "gui/entry_flow.h"
#include "gui/file_browser.h"
#include "gui/widget_sizing.h"
#include "gui/qt_canvas.h"
#include "gui/qt_ui.h"
#include "gui/report_window.h"
#include "reports/print_document.h"
#include "model/session.h"
#include "shell/settings_commands.h"

namespace clearance::gui {

// The main window "Results": the data panel, the settings, the result boxes, the status line, the
// main results plot and every command of the menu bar. It holds no data of its own; its boxes show
// the records of the Session, and each opening rebuilds them.
class MainWindow : public QMainWindow {
    Q_OBJECT
public:
    // ui answers every question the commands ask (message and input boxes); the window adds its
    // status line and progress box to it.
    MainWindow(Session& session, Ui& ui, QWidget* parent = nullptr);
    ~MainWindow() override;

    // Shows the window and runs its opening steps, as each opening of the window does.
    void open_main_window();
    // Reads the file as a click on it in the file browser does (the file named when the program
    // was started).
    void read_file_as_chosen(const QString& path);

    // The menu commands. Each is refused while another command of this window is still running.
    void new_data_file();
    void open_data_file();
    // File > "import data (CSV or pasted)...": the import dialog; its saved file is then opened.
    void import_data();
    void show_raw_data();
    void save_data_file();
    void save_data_file_as();
    void print_setup_command();
    void print_data_listing();
    void print_preprocessed_listing();
    void print_analysis_report();
    void show_report_preview();
    void exit_application();
    // box_name is the data-panel box the command writes its new value into.
    void run_setting(SettingResult (*command)(Session&, Ui&), const char* box_name);
    void run_method(Method method);
    void open_total_analysis();
    void choose_confidence(int option);
    // Set > censored fits / tolerance factor; kept while the program runs.
    void choose_fits(Fits fits);
    void choose_factor(Factor factor);
    // The two choices in the panel's choice box and as the checked Set items.
    void show_choices();
    void toggle_monotonic();
    void toggle_lognormal();
    // Puts ntot into the Ntot box; runs whenever the window itself gets the focus.
    void refresh_ntot();

    // Clears the plot area and draws the main plot from the records.
    void redraw_plot();

    bool busy() const { return busy_; }
    QtCanvas& plot() { return plot_->canvas(); }
    FileBrowser& browser() { return *browser_; }
    QAction* action(const char* name) const;
    QLineEdit* box(const char* name) const;
    // The report preview and the dataset editor while they are open; null otherwise.
    ReportWindow* report_window() const { return report_; }
    DatasetEditorWindow* editor_window() const { return editor_; }

    // While a dataset is being entered the dataset in memory is incomplete: it can be neither
    // saved nor edited until the entry has ended.
    void update_file_items();

signals:
    // File > Exit, once unsaved work has been saved or given up: the application ends.
    void exit_requested();
    // Total Analysis finished and its overview is to be shown.
    void overview_requested();

protected:
    bool event(QEvent* e) override;
    void closeEvent(QCloseEvent* e) override;

private:
    void build_panel(QWidget* central);
    void build_menus();
    // Widens the box columns to their texts and makes room for the file lists while they show.
    void fit_panel();
    // The Dataset box (and an open editor's title) show the file just written.
    void show_saved_name();
    QLineEdit* add_box(QWidget* parent, const char* name, const char* label, double left, double top, double width,
                       double label_width);
    void fill_panel_on_open();
    void fill_panel_after_read();
    void show_result_boxes();
    void show_check_boxes();
    // path in the file system's bytes; name as the browser lists it.
    void read_file(const std::string& path, const QString& name);
    // What the data-entry dialogs may ask of this window.
    EntryHooks entry_hooks();
    void open_editor();
    // Carries out where the dataset editor leads once it has closed.
    void follow_editor(const EditorOutcome& outcome);
    // An entry dialog is done: the window comes back, running its opening steps when it had been
    // closed.
    void come_to_front();
    void close_editor();
    // Before the dataset in memory is given up: asks whether to save unsaved work (the typed values
    // of an entry dialog, or a dataset that differs from its file). False when the command is to
    // be called off.
    bool may_drop_dataset();
    // Runs f unless a command is already running.
    void command(const std::function<void()>& f);

    Session& session_;
    WindowUi ui_;
    bool busy_ = false;
    bool exit_confirmed_ = false;

    CanvasWidget* plot_ = nullptr;
    FileBrowser* browser_ = nullptr;
    QLineEdit* status_ = nullptr;    // Text5
    QLineEdit* progress_ = nullptr;  // Text1
    QCheckBox* monotonic_ = nullptr;
    QCheckBox* lognormal_ = nullptr;
    QRadioButton* conf95_ = nullptr;
    QRadioButton* conf99_ = nullptr;
    QLabel* choices_ = nullptr;  // Label_choices: the censored fits and the tolerance factor
    QPointer<ReportWindow> report_;

    // Sends a document to the shared printer (or its PDF stand-in), for windows that print
    // through the PrintSink port.
    class PrinterSink : public PrintSink {
    public:
        explicit PrinterSink(MainWindow& window) : window_(window) {}
        bool print_document(const PrintDocument& doc) override;

    private:
        MainWindow& window_;
    };
    PrinterSink printer_sink_{*this};
    QPointer<DatasetEditorWindow> editor_;
    std::unique_ptr<ColumnStretch> stretch_;
};

}  // namespace clearance::gui
