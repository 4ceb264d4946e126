#include "shell/show_commands.h"

#include "model/dataset_checks.h"
#include "model/shared_messages.h"
#include "preprocess/preprocess_samples.h"

namespace clearance {

bool prepare_preprocessed_data(Session& s, Ui& ui) {
    const Dataset& ds = s.dataset;
    if (ds.ntot < 2) {
        ui.message(select_data_file_message, program_message, MessageIcon::question);
        return false;
    }
    // Censoring at a LOQ of 0 or below leaves a mean of 0 without a logarithm; the methods refuse
    // such a dataset with the same words, and the window has nothing sound to show either.
    if (!has_loq(ds)) {
        ui.message(set_detection_limit_message, program_message, MessageIcon::question);
        return false;
    }
    const bool monotonic = s.controls.monotonic_checked;
    s.settings.use_monotonic = monotonic ? +1 : -1;
    preprocess_samples(ds, s.series, monotonic);
    return true;
}

}  // namespace clearance
