#include "dataset/file_replace.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>

namespace clearance {
namespace {

namespace fs = std::filesystem;

std::string errno_text(int err) { return std::strerror(err); }

}  // namespace

ReplaceResult replace_file(const std::string& path, std::string_view bytes) {
    if (path.empty()) return {false, "no file name given"};
    std::error_code ec;
    fs::path target = path;
    // Write through a symbolic link rather than replacing the link itself.
    if (fs::is_symlink(fs::symlink_status(target, ec))) {
        fs::path resolved = fs::weakly_canonical(target, ec);
        if (!ec) target = resolved;
    }
    struct stat st {};
    const bool exists = ::stat(target.c_str(), &st) == 0;
    if (exists && S_ISDIR(st.st_mode)) return {false, path + " is a folder"};
    // Renaming over a device or a pipe would remove it instead of writing to it.
    if (exists && !S_ISREG(st.st_mode)) return {false, path + " is not a regular file"};

    fs::path dir = target.parent_path();
    if (dir.empty()) dir = ".";
    const std::string stem = "." + target.filename().string() + ".tmp-" + std::to_string(::getpid()) + "-";
    std::string temp;
    int fd = -1;
    for (int attempt = 0; attempt < 100 && fd < 0; ++attempt) {
        temp = (dir / (stem + std::to_string(attempt))).string();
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
    if (exists && ::fchmod(fd, st.st_mode & 07777) != 0) return fail("cannot set the permissions of " + temp);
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
    if (::fsync(fd) != 0 && errno != EINVAL) return fail("cannot write " + path);
    const int closed = ::close(fd);
    fd = -1;
    if (closed != 0) return fail("cannot write " + path);
    if (::rename(temp.c_str(), target.c_str()) != 0) return fail("cannot replace " + path);
    return {true, ""};
}

}  // namespace clearance
