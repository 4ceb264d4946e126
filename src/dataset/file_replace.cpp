#include "dataset/file_replace.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstring>
#include <filesystem>
#include <vector>

namespace clearance {
namespace {

namespace fs = std::filesystem;

std::string errno_text(int err) { return std::strerror(err); }

// The kernel gives up after 40 links in a row; so does the save, with the kernel's own reason.
constexpr int most_links_followed = 40;

struct Target {
    fs::path path;
    std::string problem;  // empty when path is where the bytes go
};

// Follows a chain of symbolic links to the name the bytes belong to, whether that name exists yet
// or not, so that a link to a file still to be made is written through like any other link.
Target follow_links(const fs::path& start, const std::string& shown) {
    fs::path at = start;
    for (int hops = 0;; ++hops) {
        struct stat lst {};
        if (::lstat(at.c_str(), &lst) != 0) {
            if (errno == ENOENT) return {at, ""};  // a new file
            return {at, "cannot write " + shown + ": " + errno_text(errno)};
        }
        if (!S_ISLNK(lst.st_mode)) return {at, ""};
        if (hops == most_links_followed) return {at, "cannot write " + shown + ": " + errno_text(ELOOP)};
        std::vector<char> buffer(static_cast<std::size_t>(lst.st_size > 0 ? lst.st_size : PATH_MAX) + 1);
        const ssize_t n = ::readlink(at.c_str(), buffer.data(), buffer.size());
        if (n < 0) return {at, "cannot write " + shown + ": " + errno_text(errno)};
        if (static_cast<std::size_t>(n) >= buffer.size()) {
            --hops;  // the link changed while it was read; read it again
            continue;
        }
        const fs::path link(std::string(buffer.data(), static_cast<std::size_t>(n)));
        at = link.is_absolute() ? link : at.parent_path() / link;
    }
}

// Longest name the folder takes; the temporary name is cut to it, so any name the folder can
// hold can be saved, however long.
std::size_t longest_name(const fs::path& dir) {
    errno = 0;
    const long n = ::pathconf(dir.c_str(), _PC_NAME_MAX);
    return n > 0 ? static_cast<std::size_t>(n) : NAME_MAX;
}

// "." + as much of the target's name as fits + a unique tail, within the folder's name length.
// The cut steps back over UTF-8 continuation bytes, so a shortened name is still readable.
std::string temporary_name(const std::string& target_name, const std::string& tail, std::size_t limit) {
    std::string head = target_name;
    const std::size_t room = limit > tail.size() + 1 ? limit - tail.size() - 1 : 0;
    if (head.size() > room) {
        std::size_t cut = room;
        while (cut > 0 && (static_cast<unsigned char>(head[cut]) & 0xC0) == 0x80) --cut;
        head.resize(cut);
    }
    return "." + head + tail;
}

ReplaceCalls& active_calls() {
    static ReplaceCalls calls = system_replace_calls();
    return calls;
}

}  // namespace

ReplaceCalls system_replace_calls() { return {::fsync, ::rename}; }

ReplaceCalls set_replace_calls(ReplaceCalls calls) {
    const ReplaceCalls before = active_calls();
    active_calls() = calls;
    return before;
}

ReplaceResult replace_file(const std::string& path, std::string_view bytes) {
    if (path.empty()) return {false, "no file name given"};
    const Target followed = follow_links(path, path);
    if (!followed.problem.empty()) return {false, followed.problem};
    const fs::path target = followed.path;

    struct stat st {};
    const bool exists = ::stat(target.c_str(), &st) == 0;
    if (exists && S_ISDIR(st.st_mode)) return {false, path + " is a folder"};
    // Renaming over a device or a pipe would remove it instead of writing to it.
    if (exists && !S_ISREG(st.st_mode)) return {false, path + " is not a regular file"};
    // A new file under the name would leave the other names with the old content: the save would
    // quietly split what the user sees as one file.
    if (exists && st.st_nlink > 1)
        return {false, path + " has " + std::to_string(st.st_nlink) +
                           " hard links; saving would split it from the other names, so it is not replaced"};
    // The rename needs only the folder's permission; the file's own says whether the user means it
    // to be changed. The kernel's test, so root may write what root may open for writing.
    if (exists && ::faccessat(AT_FDCWD, target.c_str(), W_OK, AT_EACCESS) != 0) {
        if (errno == EACCES || errno == EPERM) return {false, path + " is write-protected"};
        return {false, "cannot write " + path + ": " + errno_text(errno)};
    }

    fs::path dir = target.parent_path();
    if (dir.empty()) dir = ".";
    const std::size_t limit = longest_name(dir);
    const std::string tail_stem = ".tmp-" + std::to_string(::getpid()) + "-";
    std::string temp;
    int fd = -1;
    for (int attempt = 0; attempt < 100 && fd < 0; ++attempt) {
        temp = (dir / temporary_name(target.filename().string(), tail_stem + std::to_string(attempt), limit)).string();
        fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd < 0 && errno != EEXIST) break;
    }
    if (fd < 0) return {false, "cannot create a file in " + dir.string() + ": " + errno_text(errno)};

    auto fail = [&](const std::string& what) {
        const int err = errno;
        if (fd >= 0) ::close(fd);
        ::unlink(temp.c_str());
        return ReplaceResult{false, what + ": " + errno_text(err)};
    };
    if (exists) {
        // Owner and group as far as the system lets this user give them; a group that cannot be
        // kept loses the group's permissions, so a file is never opened to a group it was not for.
        // The owner first: a change of owner clears the set-id bits, which fchmod then restores.
        mode_t mode = st.st_mode & 07777;
        if (::fchown(fd, st.st_uid, st.st_gid) != 0 && ::fchown(fd, static_cast<uid_t>(-1), st.st_gid) != 0) {
            struct stat now {};
            if (::fstat(fd, &now) == 0 && now.st_gid != st.st_gid) mode &= ~static_cast<mode_t>(S_ISGID | S_IRWXG);
        }
        if (::fchmod(fd, mode) != 0) return fail("cannot set the permissions of " + temp);
    }
    std::size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            if (n == 0) errno = EIO;
            return fail("cannot write " + path);
        }
        done += static_cast<std::size_t>(n);
    }
    // EINVAL: the file system has no means to sync (some network mounts); the bytes are written.
    if (active_calls().fsync(fd) != 0 && errno != EINVAL) return fail("cannot write " + path);
    const int closed = ::close(fd);
    fd = -1;
    if (closed != 0) return fail("cannot write " + path);
    if (active_calls().rename(temp.c_str(), target.c_str()) != 0) return fail("cannot replace " + path);
    return {true, ""};
}

}  // namespace clearance
