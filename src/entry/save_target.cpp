/*
 * Decides whether a save may write to a path and keeps the dataset's path and name in step with
 * the file written. confirm_replace() compares the target with data_path, which take_saved_file()
 * sets, so saving again to the same file asks nothing.
 */
#include "entry/save_target.h"

#include <filesystem>
#include <system_error>

namespace clearance {
namespace {

namespace fs = std::filesystem;

bool same_file(const std::string& a, const std::string& b) {
    // A dataset without a file has an empty data_path and must match no target.
    if (a.empty() || b.empty()) return false;
    std::error_code ec;
    if (fs::equivalent(fs::path(a), fs::path(b), ec) && !ec) return true;
    // When the files on disk are not confirmed as one, the normalised paths decide.
    return fs::weakly_canonical(fs::path(a), ec) == fs::weakly_canonical(fs::path(b), ec);
}

}  // namespace

bool confirm_replace(const Dataset& ds, const std::string& path, Ui& ui) {
    std::error_code ec;
    if (!fs::exists(fs::path(path), ec) || same_file(path, ds.data_path)) return true;
    // Replacing cannot be undone: Enter keeps the file.
    return ui.ask_yes_no_default_no("replace " + path + "?", program_message, MessageIcon::question);
}

void take_saved_file(Dataset& ds, const std::string& path) {
    ds.data_path = path;
    ds.data_name = fs::path(path).filename().string();
}

std::string offered_name(const Dataset& ds) {
    if (!ds.data_name.empty()) return ds.data_name;
    std::error_code ec;
    const fs::path here = fs::current_path(ec);
    if (ec) return {};
    // Joining an empty name adds the trailing separator, so a typed name lands inside the folder.
    return (here / "").string();
}

bool dataset_incomplete(const Dataset& ds) {
    if (ds.ntot < 1) return true;
    for (int a = 1; a <= ds.ntot && a <= Dataset::L::max_animals; ++a) {
        if (ds.n_samples(a) < 1) return true;
        for (int i = 1; i <= ds.n_samples(a) && i <= Dataset::L::max_samples; ++i)
            if (ds.n_repl(a, i) < 1) return true;
    }
    return false;
}

}  // namespace clearance
