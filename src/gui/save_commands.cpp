#include "gui/save_commands.h"

#include <filesystem>
#include <system_error>

#include "dataset/zev_file.h"

namespace clearance {
namespace {

bool nothing_to_save(const Session& s, Ui& ui) {
    if (s.dataset.ntot >= 1) return false;
    ui.message("there is nothing to save!!!", program_message, MessageIcon::question);
    return true;
}

// The writer changes the dataset (the newest milking moved into order) only when the file has been
// written, so a failed save leaves everything as it was.
bool write_to(Session& s, Ui& ui, const std::string& path, Writer writer) {
    WriteResult r = write_dataset(path, writer, s.entry.adding_milking, s.dataset);
    if (!r.ok) {
        std::string text = "the dataset could not be saved as " + path;
        if (!r.reason.empty()) text += ": " + r.reason;
        ui.message(text, program_message, MessageIcon::question);
        return false;
    }
    s.dataset.data_path = path;
    s.entry.new_dataset_pending = 0;
    s.entry.new_dataset_unsaved = 0;
    s.entry.editor_from_entry = 0;
    return true;
}

// The current directory can change later through the file browser; the name keeps pointing at the
// file that was written.
std::string absolute_path(const std::string& name) {
    std::error_code ec;
    std::filesystem::path p = std::filesystem::absolute(std::filesystem::path(name), ec);
    return ec ? name : p.string();
}

}  // namespace

bool has_dataset_extension(const std::string& name) {
    if (name.size() < 4) return false;
    const std::string tail = name.substr(name.size() - 4);
    return tail == ".zev" || tail == ".ZEV";
}

bool save_data_file(Session& s, Ui& ui) {
    if (nothing_to_save(s, ui)) return false;
    if (s.entry.new_dataset_pending == 1 || s.entry.new_dataset_unsaved == 1 || s.dataset.data_path.empty())
        return save_data_file_as(s, ui);
    return write_to(s, ui, s.dataset.data_path, Writer::save_file);
}

bool save_data_file_as(Session& s, Ui& ui) {
    if (nothing_to_save(s, ui)) return false;
    for (;;) {
        const std::string answer = ui.input("enter datasetname", "name", s.dataset.data_name);
        if (answer.empty()) return false;
        if (has_dataset_extension(answer)) return write_to(s, ui, absolute_path(answer), Writer::save_as);
        ui.message("extension must be (.zev) !!!", program_message, MessageIcon::question);
    }
}

}  // namespace clearance
