#pragma once

#include <QAction>
#include <QListWidget>
#include <QMainWindow>
#include <QPushButton>
#include <memory>

#include "gui/widget_sizing.h"

#include "reports/print_document.h"
#include "model/session.h"
#include "model/ui.h"
#include "views/wt_list_view.h"

namespace clearance::gui {

// "Tabular representation of T(T)SC outcome": the TTSC list of the last TTSC or TSC run, 108
// entries a page in four groups of MRL / WT / MWT lists, with Next and prev, and its print-out.
class WtListWindow : public QMainWindow {
    Q_OBJECT
public:
    // ui tells why nothing is printed; printer receives the print-out (without one "print" is
    // disabled).
    WtListWindow(const Session& session, Ui& ui, PrintSink* printer, QWidget* parent = nullptr);

    void set_printer(PrintSink* printer);

    // Empties the lists, fills page 1 from the records, shows the window and centres it.
    void open_wt_list();
    void next_page();
    void previous_page();
    // The print-out of the whole list, 50 entries a page.
    void print_list();

    QListWidget* list(int n) const;  // List1 .. List12
    QPushButton* button(const char* name) const { return findChild<QPushButton*>(name); }
    QAction* action(const char* name) const { return findChild<QAction*>(name); }
    const WtListView& view() const { return view_; }

private:
    void show_view();
    // Widens each column to the widest text the list holds on any page, and at least to the
    // widest value of four digits before the point the list can show, so no value is cut.
    void fit_columns();

    const Session& session_;
    Ui& ui_;
    PrintSink* printer_ = nullptr;
    WtListView view_;  // the state of the controls, rebuilt at each opening
    std::unique_ptr<ColumnStretch> stretch_;
};

// Show > "wt/mwt list for (T)TSC-method": opens the window without any check (an empty list
// before the first run). The window is a child of main_window and is reused by later openings.
WtListWindow* show_wt_list(const Session& session, Ui& ui, QWidget* main_window, PrintSink* printer);

}  // namespace clearance::gui
