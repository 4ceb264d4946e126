#pragma once

#include <QAction>
#include <QFont>
#include <QImage>
#include <QMainWindow>
#include <QScrollArea>
#include <QWidget>

#include "reports/print_document.h"
#include "model/session.h"

namespace clearance::gui {

// The picture box of the report window: keeps the page drawn last as an image, laid out by the
// printing code in the box's font. The box is as wide as the window and as tall as the page
// needs, at least as tall as the window, so a long page can be scrolled to.
class ReportPicture : public QWidget {
    Q_OBJECT
public:
    ReportPicture(QFont font, QWidget* parent = nullptr);

    // Clears the picture and draws the page on it from the top.
    void draw_page(const PrintPage& page);
    void clear();
    // The smallest size the picture takes, in logical pixels (the client area of the window).
    void set_minimum_picture_size(QSize size);

    const PrintPage& page() const { return page_; }
    const QImage& image() const { return image_; }
    // The height, in logical pixels, the drawn page takes from the top, and the width from the left
    // to the end of its longest line.
    double content_height() const { return content_height_; }
    double content_width() const { return content_width_; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void render();

    QFont font_;
    PrintPage page_;
    QImage image_;
    QSize minimum_{0, 0};
    double content_height_ = 0;
    double content_width_ = 0;
};

// "ZEV Report Form": the two preview pages of the analysis report. A page shows the records as
// they were when it was drawn; later runs change nothing in it until a page is drawn again.
class ReportWindow : public QMainWindow {
    Q_OBJECT
public:
    explicit ReportWindow(const Session& session, QWidget* parent = nullptr);

    // Shows the window centred, as on its first opening: page 1 of the preview, "Previous page"
    // disabled and "NextPage" enabled.
    void open_report(const PrintDocument& preview);
    // Clears the picture and draws page 1 or 2 from the records as they are now.
    void show_report_page(int page);

    // The menu commands.
    void next_page();
    void previous_page();
    // Closes the window; the main window comes to the front.
    void return_to_main();

    int current_page() const { return page_; }
    ReportPicture* picture() const { return picture_; }
    QAction* action(const char* name) const;

signals:
    // The window has gone (Return, or its close box); the main window is to come to the front.
    void returned();

protected:
    void closeEvent(QCloseEvent* e) override;

private:
    void fit_picture();

    const Session& session_;
    QScrollArea* scroll_ = nullptr;
    ReportPicture* picture_ = nullptr;
    int page_ = 1;
};

}  // namespace clearance::gui
