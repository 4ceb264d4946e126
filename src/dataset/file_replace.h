#pragma once

#include <string>
#include <string_view>

namespace clearance {

struct ReplaceResult {
    bool ok = false;
    std::string reason;  // what went wrong, with the path and the system's reason
};

// Writes bytes to a fresh file next to path and renames it over path, so a reader never sees a
// half-written file and a failed write (a full disk, a missing folder) leaves any previous file
// as it was and no temporary file behind. A symbolic link is written through, also one whose
// target does not exist yet (the target is created); a chain of links that never ends is refused
// with the system's reason. A folder, a device or a pipe is refused; so is a file the user may
// not write ("PATH is write-protected") and a file with more than one hard link, which a new file
// under one name would split from the others. A replaced file keeps its permissions, and its owner
// and group as far as the system allows. Any name the folder can hold can be saved. Every file the
// program writes (datasets, documents, plots, tables) goes through here.
ReplaceResult replace_file(const std::string& path, std::string_view bytes);

// The two calls that make a save real: fsync puts the temporary file's bytes on the disk before the
// rename puts it under the name. Either failing is a failed save. Tests plant failures through
// set_replace_calls; the program never changes them.
struct ReplaceCalls {
    int (*fsync)(int fd);
    int (*rename)(const char* from, const char* to);
};
ReplaceCalls system_replace_calls();
// Makes replace_file use calls from now on; returns the calls used before.
ReplaceCalls set_replace_calls(ReplaceCalls calls);

}  // namespace clearance
