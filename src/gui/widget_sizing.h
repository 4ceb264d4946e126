#pragma once

#include <QFont>
#include <QLineEdit>
#include <QPointer>
#include <QRect>
#include <QString>
#include <QStringList>
#include <QWidget>
#include <vector>

namespace clearance::gui {

// Pixels a text takes in a font.
int text_advance(const QFont& font, const QString& text);
// The width a box needs to show the widest of the texts in full: its frame, padding and the
// margins the line edit keeps free.
int box_width_for(const QLineEdit* box, const QStringList& texts);
// The width a list or grid cell needs for the widest of the texts in the font.
int cell_width_for(const QWidget* view, const QFont& font, const QStringList& texts);

// The windows are laid out in twips for the fonts they were designed with; a wider font, a larger
// system font or a longer text would cut what a box, list or caption shows. A ColumnStretch keeps
// the designed geometry of a window's widgets and widens the window at given places (columns):
// everything right of a column moves right by the extra width, a widget across it grows by it.
// The designed layout is the least the window ever gets, and each apply starts from it again.
class ColumnStretch {
public:
    // Records the current geometry of every widget under client (and the client's size) as the
    // design; call it once the window is built.
    explicit ColumnStretch(QWidget* client);

    struct Column {
        int x = 0;      // designed x (or y, for a row), in pixels, where the extra space goes in
        int extra = 0;  // pixels added there (none when 0 or less)
    };
    // Lays the window out as designed plus the extra widths of the columns and the extra heights
    // of the rows. A widget whose size is fixed keeps its size and only moves.
    void apply(const std::vector<Column>& columns, const std::vector<Column>& rows = {});
    // The designed geometry of a widget under the client (an empty rectangle for another).
    QRect designed(const QWidget* w) const;
    // The x of a designed x after the last apply.
    int map_x(int designed_x) const;

private:
    struct Item {
        QPointer<QWidget> widget;
        QRect rect;
        bool fixed = false;
    };
    QPointer<QWidget> client_;
    QSize client_size_;
    std::vector<Item> items_;
    std::vector<Column> columns_;
    std::vector<Column> rows_;
};

}  // namespace clearance::gui
