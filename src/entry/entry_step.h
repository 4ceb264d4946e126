#pragma once

namespace clearance {

// What a data-entry dialog does after one of its commands; the window carries it out.
enum class EntryStep {
    stay,                 // the dialog stays open as it is (also after a refusal)
    open_milking_times,   // open the milking-times dialog; the caller stays open behind it
    open_single_input,    // open the single-replicate data input
    open_multiple_input,  // open the multiple-replicate data input
    back_to_general,      // close this dialog and bring the general parameters dialog to the front
    open_editor,          // open the dataset editor over this dialog
    close,                // close this dialog and bring the main window to the front
    end_entry,            // close every data-entry dialog and bring the main window to the front
};

// How the "Milking:" column of a new dataset is filled: milking numbers or typed times in hours.
enum class TimeUnit { milkings, hours };

}  // namespace clearance
