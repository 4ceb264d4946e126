#pragma once

#include <string>

#include "model/dataset.h"

namespace clearance {

// Longest line a .zev file may hold, without its line end. Real files have short lines; the bound
// keeps a wrong file (a binary, a device) from being read into memory whole.
inline constexpr std::size_t zev_max_line_bytes = 4096;

// Outcome of reading a .zev file. On failure the dataset passed in is left exactly as it was.
struct ReadResult {
    bool ok = false;
    std::string reason;  // line number and what was wrong, for the command line and logs
    int line = 0;        // 1-based line of the failure, 0 when the file could not be opened
};

// Reads the file at path into ds: header, counts, replicates, derived fields, max_time and
// max_log_conc; data_path = path made absolute (the file browser changes the current directory, so
// a relative path would later name another file), data_name = name. Header texts are decoded from
// Windows-1252 into UTF-8 and trimmed of blanks at both ends. LF-only line ends are accepted.
// Besides the failures of a short file, a count line without a number and a concentration <= 0,
// these fail: a count that is not a whole number, outside its capacity (ntot 0..50, repl and
// n_repl 1..3, n_samples 1..50, n_milkings 0..50), a number that is not finite or larger in
// magnitude than 1.79769313486231E+308 (its 15-digit text would not read back), a time <= 0 and a
// line longer than zev_max_line_bytes, and a last value without its line end ("the file ends inside its
// last value": the file was cut, and the part of a number left would read as a shorter number).
// Lines after the last concentration are ignored.
ReadResult read_dataset(const std::string& path, const std::string& name, Dataset& ds);

// Parses file contents (the bytes of a .zev file) into ds; the same rules as read_dataset, except
// that data_path and data_name are left as they are.
ReadResult parse_dataset(const std::string& bytes, Dataset& ds);

// Which command writes: they differ in reordering and in the replicates written.
enum class Writer { save_file, save_as, editor_return, single_replicate_entry, multiple_replicate_entry };

struct WriteResult {
    bool ok = false;
    std::string reason;
};

// Writes ds to path with CR LF line ends. The file is written to a temporary file in the same folder
// and renamed over the target, so a failed write leaves any previous file untouched and no temporary
// file behind. adding_milking is the entry state's flag: when 1, every writer but the editor's first
// moves the appended milking into order; the single-replicate entry writer sets every n_repl to 1.
// Those changes and the recomputed n_milkings reach ds only when the file has been written.
// A dataset the reader would refuse is not written (the reason says why), so a save never replaces
// a good file with one that cannot be opened again. Header texts are encoded to Windows-1252; a
// character it cannot hold is written as '?' and a line break as a blank.
WriteResult write_dataset(const std::string& path, Writer caller, int adding_milking, Dataset& ds);

// The path a dataset name typed by the user is saved under: made absolute against the current
// directory, since the file browser changes that directory later and the name must keep naming the
// file that was written.
std::string absolute_dataset_path(const std::string& name);

// True when a typed dataset name ends in ".zev" or ".ZEV" exactly; other spellings such as ".Zev"
// are refused.
bool has_dataset_extension(const std::string& name);

// The message that tells the user why a save failed.
std::string save_failure_message(const std::string& path, const WriteResult& r);

// The file contents write_dataset would write. On success ds carries the writer's changes, as after
// write_dataset; on failure ds is unchanged and bytes is empty.
struct FormatResult {
    bool ok = false;
    std::string reason;
    std::string bytes;
};
FormatResult format_dataset(Writer caller, int adding_milking, Dataset& ds);

}  // namespace clearance
