#pragma once

#include <functional>
#include <string>

#include "entry/entry_step.h"
#include "model/session.h"
#include "model/ui.h"

namespace clearance {

// The texts of the general parameters dialog's boxes.
struct GeneralParametersBoxes {
    std::string exp_no;    // "Exp No:"
    std::string date;      // "Date:"
    std::string ntot;      // "NTOT:"
    std::string species;   // "Species:"
    std::string max_data;  // "Max. no of data/animal:"
    std::string mrl;       // "MRL:"
    std::string loq;       // "LOQ:"
    std::string cv;        // "CVmeth:"
};

// Replicate check boxes, numbered as the replicate mode they choose.
enum class ReplicateBox { single = 1, duplicate = 2, triplicate = 3 };

struct GeneralNextResult {
    EntryStep step = EntryStep::stay;
    // The header reached the main window's data panel (entered_header_texts); this happens before
    // the checks of the milking count and the limits, so also when one of them refuses.
    bool header_shown = false;
};

// "ZEV General Parameters Input Window": the header of a new dataset. The header fields of the
// Dataset change as the boxes are typed into; the milking count, the replicate mode and the time
// unit are taken by "next".
class GeneralParametersPresenter {
public:
    // The opening steps: the Exp No, Date, Species, NTOT and milking-count boxes emptied (so the
    // header texts are empty and ntot is 0), "single" and "Milkings" chosen.
    GeneralParametersPresenter(Session& s, Ui& ui);

    const GeneralParametersBoxes& boxes() const { return boxes_; }
    bool max_data_visible() const { return max_data_visible_; }
    bool cv_visible() const { return cv_visible_; }
    bool replicate_checked(ReplicateBox box) const { return checked_[static_cast<int>(box)]; }
    TimeUnit time_unit() const { return time_unit_; }

    // Each runs the box's change rule with the whole new text of the box.
    void type_exp_no(const std::string& text);
    void type_date(const std::string& text);
    void type_ntot(const std::string& text);
    void type_species(const std::string& text);
    void type_max_data(const std::string& text);
    void type_mrl(const std::string& text);
    void type_loq(const std::string& text);
    void type_cv(const std::string& text);

    // A click on a replicate check box that leaves it checked or unchecked. Checking one unchecks
    // the other two.
    void set_replicate(ReplicateBox box, bool checked);
    void choose_time_unit(TimeUnit unit) { time_unit_ = unit; }

    GeneralNextResult next();
    EntryStep cancel() { return EntryStep::close; }

    // Called by "next" once the header is in the dataset, before the checks that may refuse the
    // other boxes, so the main window shows the header while their messages are open.
    void on_header_stored(std::function<void()> hook) { header_hook_ = std::move(hook); }

private:
    void refuse(const std::string& text);

    Session& s_;
    Ui& ui_;
    GeneralParametersBoxes boxes_;
    bool max_data_visible_ = true;
    bool cv_visible_ = true;
    bool checked_[4] = {false, true, false, false};
    TimeUnit time_unit_ = TimeUnit::milkings;
    std::function<void()> header_hook_;
};

}  // namespace clearance
