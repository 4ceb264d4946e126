#pragma once

#include <QAction>
#include <QLineEdit>
#include <QMainWindow>
#include <QPointer>
#include <memory>

#include "gui/qt_canvas.h"
#include "model/session.h"
#include "model/ui.h"
#include "views/plot_window_plot.h"

namespace clearance::gui {

// "ZEV Plot Window" (Plot1): the results plot at a larger scale, of one animal or of all, with the
// three free texts, its own scales, printing and saving. It holds nothing of its own: each opening
// and each change of scale draws it again from the records.
class PlotWindow : public QMainWindow {
    Q_OBJECT
public:
    // main_window is brought to the front by Return; ui asks the questions and shows the status
    // line, while the window's own Text1 shows the drawing progress.
    PlotWindow(Session& session, Ui& ui, QWidget* main_window);
    ~PlotWindow() override;

    // The opening steps: centre the window, offer "plot analysis" after TTSC only, clear the
    // picture and the boxes, and draw the plot that plot_mode selects.
    void open_plot_window();
    // Clears the picture and draws the current plot again.
    void redraw();

    // The menu commands.
    void edit_text(PlotText which);
    void set_xmax();
    void set_ymax();
    void print_setup_command();
    void print_plot();
    void save_plot_as_command();
    void return_to_main();
    void plot_analysis();

    QtCanvas& canvas() { return picture_->canvas(); }
    QWidget& drawing_area() { return *client_; }
    QLineEdit* box(const char* name) const;
    QAction* action(const char* name) const;

protected:
    void closeEvent(QCloseEvent* e) override;

private:
    void build_menus();
    void fit_heading(QLineEdit* box, const QRect& designed);
    // The drawing area as wide as the picture, or as its headings where they run further.
    void fit_client();
    void fit_headings();
    // Runs f unless a command of this window is still running.
    void command(const std::function<void()>& f);

    Session& session_;
    std::unique_ptr<Ui> ui_;  // the given Ui with Text1 as its progress box
    QPointer<QWidget> main_window_;
    QWidget* client_ = nullptr;
    CanvasWidget* picture_ = nullptr;
    QLineEdit* text1_ = nullptr;
    QLineEdit* text2_ = nullptr;
    QLineEdit* text3_ = nullptr;
    bool busy_ = false;
    bool leaving_for_analysis_ = false;
};

// The plot window that is shown, or null.
PlotWindow* open_plot_window_instance();

// Opens the plot window with the opening steps, or brings the open one to the front without
// drawing it again.
void show_plot_window(Session& session, Ui& ui, QWidget* main_window);

// Show > "individual plots": asks for the animal and shows the plot window for it.
void show_individual_plot(Session& session, Ui& ui, QWidget* main_window);
// Show > "total plot": shows the plot window with every animal and the last method's result.
void show_total_plot(Session& session, Ui& ui, QWidget* main_window);

}  // namespace clearance::gui
