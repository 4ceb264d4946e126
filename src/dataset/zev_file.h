#pragma once

#include <string>

#include "dataset/dataset.h"

namespace clearance {

// Outcome of reading a .zev file. On failure the dataset passed in is left exactly as it was.
struct ReadResult {
    bool ok = false;
    std::string reason;  // line number and what was wrong, for the command line and logs
    int line = 0;        // 1-based line of the failure, 0 when the file could not be opened
};

// Reads the file at path into ds: header, counts, replicates, derived fields, max_time and
// max_log_conc; data_path = path, data_name = name. Header texts are decoded from Windows-1252 into
// UTF-8 and trimmed of blanks at both ends. LF-only line ends are accepted.
ReadResult read_dataset(const std::string& path, const std::string& name, Dataset& ds);

// Parses file contents (the bytes of a .zev file) into ds; the same rules as read_dataset.
ReadResult parse_dataset(const std::string& bytes, Dataset& ds);

// Which command writes: they differ in reordering and in the replicates written.
enum class Writer { save_file, save_as, editor_return, single_replicate_entry, multiple_replicate_entry };

struct WriteResult {
    bool ok = false;
    std::string reason;
};

// Writes ds to path with CR LF line ends. The file is written to a temporary file in the same folder
// and renamed over the target, so a failed write leaves any previous file untouched. Header texts are
// encoded back to Windows-1252. adding_milking is the entry state's flag: when 1, the reordering
// writers first move the appended milking into order.
WriteResult write_dataset(const std::string& path, Writer caller, int adding_milking, Dataset& ds);

// The file contents write_dataset would write (after its changes to ds).
std::string format_dataset(Writer caller, int adding_milking, Dataset& ds);

// Default display settings after a load: tmax from max_time, scale_cmax from max_log_conc.
double default_tmax(int max_time);
double default_scale_cmax(int max_log_conc);

}  // namespace clearance
