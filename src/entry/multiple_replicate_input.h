#pragma once

#include <array>
#include <string>
#include <vector>

#include "entry/data_input.h"

namespace clearance {

// Background of a row's replicate list.
enum class ListColour {
    light_red,    // fewer values than repl: 255, 192, 192
    light_green,  // repl values: 192, 255, 192
    green,        // a stored sample shown while a milking is appended: 0, 128, 0
};

// What Enter in a row's list did with the typed text.
enum class EnterResult {
    ignored,   // the list was full already (or the row cannot take values)
    appended,  // the text became the list's last value; the typing field is emptied
    filled,    // as appended, and the list now holds repl values: the focus moves to the next control
};

// "ZEV Multiple Data Input Window": up to repl replicate values a milking, animal by animal, for a
// dataset with repl = 2 or 3. "*" as a value marks a missing replicate; a row of repl "*" values
// marks a sample that was not taken.
class MultipleReplicateInputPresenter : public DataInputPresenter {
public:
    MultipleReplicateInputPresenter(Session& s, Ui& ui, TimeUnit unit);

    // The values of row k's list, in list order.
    const std::vector<std::string>& values(int k) const { return values_[k]; }
    ListColour colour(int k) const;
    // The number of replicates a list takes.
    int replicates() const;

    // Enter in row k's list with the text in its typing field.
    EnterResult enter_value(int k, const std::string& text);
    // A value chosen in row k's list (index from 0): asks "enter correct concentration"; a
    // non-empty answer replaces it and goes to the end of the list.
    void choose_value(int k, int index);

protected:
    void clear_values() override;
    void show_stored_values(int a) override;
    int store_rows() override;

private:
    bool row_editable(int k) const { return k >= 1 && k <= rows_shown() && !row_locked(k); }

    std::array<std::vector<std::string>, row_count + 1> values_{};
};

}  // namespace clearance
