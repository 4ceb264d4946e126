#pragma once

#include <array>
#include <string>

#include "entry/data_input.h"

namespace clearance {

// "ZEV Data Input Window": one concentration a milking, animal by animal, for a dataset with
// repl = 1. "*" in a "Conc:" box marks a sample that was not taken.
class SingleReplicateInputPresenter : public DataInputPresenter {
public:
    // Opens in the mode the entry state gives; unit is the general parameters dialog's time option.
    SingleReplicateInputPresenter(Session& s, Ui& ui, TimeUnit unit);

    // The "Conc:" box of row k.
    const std::string& conc_text(int k) const { return concs_[k]; }
    // Typing into a row that is hidden or locked changes nothing.
    void type_conc(int k, const std::string& text);

protected:
    void clear_values() override;
    void show_stored_values(int a) override;
    int store_rows() override;

private:
    std::array<std::string, row_count + 1> concs_{};
};

}  // namespace clearance
