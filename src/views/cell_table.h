#pragma once

#include <cstddef>
#include <string>
#include <vector>

namespace clearance {

// The contents of a grid control without the control: rows × columns of texts, counted from 0 as
// the grid's cells are, with the first fixed_rows rows and fixed_columns columns being headings.
// Column widths are in twips; 0 leaves a column at the toolkit's width.
//
// A cell or column outside the table is ignored on writing and reads as the empty text, as a grid
// skips an operation on a cell it does not have: the tables that fill a fixed-size grid rely on it.
class CellTable {
public:
    CellTable() = default;
    CellTable(int rows, int columns, int fixed_rows = 1, int fixed_columns = 1)
        : rows_(rows < 0 ? 0 : rows),
          columns_(columns < 0 ? 0 : columns),
          fixed_rows_(fixed_rows),
          fixed_columns_(fixed_columns),
          cells_(static_cast<std::size_t>(rows_) * static_cast<std::size_t>(columns_)),
          widths_(static_cast<std::size_t>(columns_), 0.0) {}

    int rows() const { return rows_; }
    int columns() const { return columns_; }
    int fixed_rows() const { return fixed_rows_; }
    int fixed_columns() const { return fixed_columns_; }

    bool contains(int row, int column) const { return row >= 0 && row < rows_ && column >= 0 && column < columns_; }

    const std::string& cell(int row, int column) const {
        static const std::string none;
        return contains(row, column) ? cells_[index(row, column)] : none;
    }
    // false, and nothing changed, for a cell outside the table.
    bool set(int row, int column, std::string text) {
        if (!contains(row, column)) return false;
        cells_[index(row, column)] = std::move(text);
        return true;
    }

    double column_width(int column) const {
        return column >= 0 && column < columns_ ? widths_[static_cast<std::size_t>(column)] : 0.0;
    }
    bool set_column_width(int column, double twips) {
        if (column < 0 || column >= columns_) return false;
        widths_[static_cast<std::size_t>(column)] = twips;
        return true;
    }

    // Empties every cell of rows first_row..rows()-1 from column first_column on; widths stay.
    void clear(int first_row = 0, int first_column = 0) {
        for (int r = first_row < 0 ? 0 : first_row; r < rows_; ++r)
            for (int c = first_column < 0 ? 0 : first_column; c < columns_; ++c) cells_[index(r, c)].clear();
    }

private:
    std::size_t index(int row, int column) const {
        return static_cast<std::size_t>(row) * static_cast<std::size_t>(columns_) + static_cast<std::size_t>(column);
    }

    int rows_ = 0;
    int columns_ = 0;
    int fixed_rows_ = 1;
    int fixed_columns_ = 1;
    std::vector<std::string> cells_;
    std::vector<double> widths_;
};

}  // namespace clearance
