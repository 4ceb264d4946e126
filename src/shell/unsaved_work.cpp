#include "shell/unsaved_work.h"

#include <memory>

#include "dataset/zev_file.h"
#include "entry/save_target.h"
#include "shell/file_commands.h"

namespace clearance {

bool dataset_unsaved(const Session& s) {
    const Dataset& ds = s.dataset;
    if (dataset_incomplete(ds)) return false;
    if (s.entry.new_dataset_unsaved == 1 || ds.data_path.empty()) return true;
    // Both sides as the writer puts them, so header texts encoded for the file, numbers in their
    // written form and a milking the editor appended compare as a save would leave them.
    auto in_memory = std::make_unique<Dataset>(ds);
    const FormatResult now = format_dataset(Writer::save_file, s.entry.adding_milking, *in_memory);
    if (!now.ok) return true;
    auto on_disk = std::make_unique<Dataset>();
    if (!read_dataset(ds.data_path, ds.data_name, *on_disk).ok) return true;
    const FormatResult stored = format_dataset(Writer::save_file, 0, *on_disk);
    return !stored.ok || stored.bytes != now.bytes;
}

std::string save_changes_question(const Dataset& ds) {
    const std::string name = ds.data_name.empty() ? std::string("the new dataset") : ds.data_name;
    return "save changes to " + name + "?";
}

bool keep_unsaved_work(Session& s, Ui& ui) {
    if (!dataset_unsaved(s)) return true;
    const std::string question =
        s.entry.new_dataset_unsaved == 1 ? std::string("save changes to the new dataset?") : save_changes_question(s.dataset);
    switch (ui.ask_yes_no_cancel(question, program_message, MessageIcon::question)) {
        case Ui::Answer::no: return true;
        case Ui::Answer::cancel: return false;
        case Ui::Answer::yes: break;
    }
    return save_data_file(s, ui);
}

}  // namespace clearance
