// What a save does to the name it writes: links written through, protection and ownership kept,
// hard links and link loops refused, and any legal name saved.

#include <fcntl.h>
#include <grp.h>
#include <gtest/gtest.h>
#include <limits.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstring>
#include <functional>
#include <vector>

#include "dataset/dataset_test_support.h"
#include "dataset/file_replace.h"

namespace clearance::testing {
namespace {

namespace fs = std::filesystem;

const std::string new_bytes = "new contents\r\n";

struct Stat {
    uid_t uid;
    gid_t gid;
    mode_t mode;
};
Stat stat_of(const std::string& path) {
    struct stat st {};
    EXPECT_EQ(::stat(path.c_str(), &st), 0) << path;
    return {st.st_uid, st.st_gid, static_cast<mode_t>(st.st_mode & 07777)};
}

// The result of a replace_file run by another user: root's child drops to that user first, as a
// desktop user would be. The reason comes back through a pipe.
ReplaceResult replace_as(uid_t uid, gid_t gid, const std::string& path) {
    int fds[2];
    if (::pipe(fds) != 0) return {false, "test: no pipe"};
    const pid_t pid = ::fork();
    if (pid == 0) {
        ::close(fds[0]);
        if (::setgroups(0, nullptr) != 0 || ::setgid(gid) != 0 || ::setuid(uid) != 0) _exit(2);
        const ReplaceResult r = replace_file(path, new_bytes);
        const std::string reply = (r.ok ? "1" : "0") + r.reason;
        if (::write(fds[1], reply.data(), reply.size()) < 0) _exit(3);
        _exit(0);
    }
    ::close(fds[1]);
    std::string reply;
    char chunk[512];
    for (ssize_t n; (n = ::read(fds[0], chunk, sizeof chunk)) > 0;) reply.append(chunk, static_cast<std::size_t>(n));
    ::close(fds[0]);
    int status = 0;
    ::waitpid(pid, &status, 0);
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0 || reply.empty()) return {false, "test: the child failed"};
    return {reply[0] == '1', reply.substr(1)};
}

constexpr uid_t nobody = 65534;
constexpr gid_t nogroup = 65534;

// A folder that the unprivileged user owns, for the cases run as that user.
void give_to_nobody(const ScratchFolder& dir) {
    ASSERT_EQ(::chown(dir.path().c_str(), nobody, nogroup), 0);
    ASSERT_EQ(::chmod(dir.path().c_str(), 0755), 0);
}

// ---------------------------------------------------------------- symbolic links

TEST(FileReplace, ADanglingLinkIsWrittenThroughAndItsTargetCreated) {
    ScratchFolder dir;
    fs::create_directory(dir.path() / "sub");
    struct Case {
        const char* link;
        std::string points_to;
        const char* created;
    };
    const Case cases[] = {
        {"relative.zev", "sub/made.zev", "sub/made.zev"},
        {"absolute.zev", dir.file("abs.zev"), "abs.zev"},
        {"chain.zev", "relative2.zev", "sub/end.zev"},  // a link to a link to a name still to be made
    };
    fs::create_symlink("sub/end.zev", dir.path() / "relative2.zev");
    for (const auto& c : cases) {
        fs::create_symlink(c.points_to, dir.path() / c.link);
        const ReplaceResult r = replace_file(dir.file(c.link), new_bytes);
        ASSERT_TRUE(r.ok) << c.link << ": " << r.reason;
        EXPECT_TRUE(fs::is_symlink(dir.path() / c.link)) << c.link << " was replaced instead of written through";
        EXPECT_EQ(read_bytes(dir.path() / c.created), new_bytes) << c.link;
    }
    EXPECT_EQ(dir.entries(), (std::vector<std::string>{"abs.zev", "absolute.zev", "chain.zev", "relative.zev",
                                                       "relative2.zev", "sub"}));
}

TEST(FileReplace, ALinkLoopIsRefusedWithItsReasonAndLeftAsItWas) {
    ScratchFolder dir;
    fs::create_symlink("b.zev", dir.path() / "a.zev");
    fs::create_symlink("a.zev", dir.path() / "b.zev");
    fs::create_symlink("self.zev", dir.path() / "self.zev");
    for (const char* name : {"a.zev", "self.zev"}) {
        const ReplaceResult r = replace_file(dir.file(name), new_bytes);
        EXPECT_FALSE(r.ok) << name;
        EXPECT_NE(r.reason.find("Too many levels of symbolic links"), std::string::npos) << r.reason;
        EXPECT_NE(r.reason.find(dir.file(name)), std::string::npos) << r.reason;
    }
    EXPECT_TRUE(fs::is_symlink(dir.path() / "a.zev"));
    EXPECT_TRUE(fs::is_symlink(dir.path() / "self.zev"));
    EXPECT_EQ(dir.entries(), (std::vector<std::string>{"a.zev", "b.zev", "self.zev"}));
}

// ---------------------------------------------------------------- protection and ownership

// "May not write" is the system's own test: the user could not open the file for writing. Root
// may (so root's save of a 0444 file goes ahead as any of root's writes would); an ordinary user
// may not, and the save says so instead of renaming over the file it is denied.
TEST(FileReplace, AFileTheUserMayNotWriteIsRefusedAndKept) {
    ScratchFolder dir;
    const std::string target = dir.file("protected.zev");
    write_bytes(target, "old");
    ASSERT_EQ(::chmod(target.c_str(), 0444), 0);
    ReplaceResult r;
    if (::geteuid() == 0) {
        give_to_nobody(dir);
        ASSERT_EQ(::chown(target.c_str(), nobody, nogroup), 0);
        r = replace_as(nobody, nogroup, target);
    } else {
        r = replace_file(target, new_bytes);
    }
    EXPECT_FALSE(r.ok);
    EXPECT_EQ(r.reason, target + " is write-protected");
    EXPECT_EQ(read_bytes(target), "old");
    EXPECT_EQ(stat_of(target).mode, 0444u);
    EXPECT_EQ(dir.entries(), std::vector<std::string>{"protected.zev"});
}

TEST(FileReplace, OwnerGroupAndModeAreKept) {
    if (::geteuid() != 0)
        GTEST_SKIP() << "only root can show an owner kept: a file of another user that this user may write "
                        "becomes this user's, as the system lets only root give a file away";
    ScratchFolder dir;
    const std::string target = dir.file("theirs.zev");
    write_bytes(target, "old");
    ASSERT_EQ(::chown(target.c_str(), nobody, nogroup), 0);
    ASSERT_EQ(::chmod(target.c_str(), 02640), 0);  // set-group-ID too, which a change of owner would clear
    const ReplaceResult r = replace_file(target, new_bytes);
    ASSERT_TRUE(r.ok) << r.reason;
    EXPECT_EQ(read_bytes(target), new_bytes);
    const Stat st = stat_of(target);
    EXPECT_EQ(st.uid, nobody);
    EXPECT_EQ(st.gid, nogroup);
    EXPECT_EQ(st.mode, 02640u);
}

// A user who is not in the file's group cannot give the new file that group; the group's
// permissions then go too, so a file meant for one group is not opened to another.
TEST(FileReplace, AGroupThatCannotBeKeptTakesItsPermissionsAlong) {
    if (::geteuid() != 0) GTEST_SKIP() << "needs root to make a file of a group the saving user is not in";
    ScratchFolder dir;
    give_to_nobody(dir);
    const std::string target = dir.file("shared.zev");
    write_bytes(target, "old");
    ASSERT_EQ(::chown(target.c_str(), nobody, 0), 0);  // group root, which nobody is not in
    ASSERT_EQ(::chmod(target.c_str(), 0664), 0);
    const ReplaceResult r = replace_as(nobody, nogroup, target);
    ASSERT_TRUE(r.ok) << r.reason;
    EXPECT_EQ(read_bytes(target), new_bytes);
    const Stat st = stat_of(target);
    EXPECT_EQ(st.uid, nobody);
    EXPECT_EQ(st.gid, nogroup);
    EXPECT_EQ(st.mode, 0604u);
}

TEST(FileReplace, AFileWithMoreThanOneHardLinkIsRefusedAndBothNamesKeepIt) {
    ScratchFolder dir;
    const std::string target = dir.file("one.zev");
    write_bytes(target, "old");
    fs::create_hard_link(target, dir.path() / "other.zev");
    const ReplaceResult r = replace_file(target, new_bytes);
    EXPECT_FALSE(r.ok);
    EXPECT_EQ(r.reason, target + " has 2 hard links; saving would split it from the other names, so it is not replaced");
    EXPECT_EQ(read_bytes(target), "old");
    EXPECT_EQ(read_bytes(dir.path() / "other.zev"), "old");
    EXPECT_EQ(fs::hard_link_count(target), 2u);
    EXPECT_EQ(dir.entries(), (std::vector<std::string>{"one.zev", "other.zev"}));
}

// ---------------------------------------------------------------- long names

TEST(FileReplace, NamesUpToTheLongestTheFolderTakesAreSaved) {
    ScratchFolder dir;
    const long name_max = ::pathconf(dir.path().c_str(), _PC_NAME_MAX);
    ASSERT_GT(name_max, 8);
    std::vector<std::string> names;
    for (long length : {200L, 244L, 250L, name_max}) {
        if (length > name_max) continue;
        names.push_back(std::string(static_cast<std::size_t>(length) - 4, 'n') + ".zev");
    }
    // Two-byte characters up to the limit: a cut temporary name must not split one.
    std::string wide;
    while (wide.size() + 2 + 4 <= static_cast<std::size_t>(name_max)) wide += "\xC3\xA4";
    names.push_back(wide + ".zev");
    for (const auto& name : names) {
        const std::string target = dir.file(name);
        for (const std::string& bytes : {std::string("first"), new_bytes}) {  // a new file, then a replaced one
            const ReplaceResult r = replace_file(target, bytes);
            ASSERT_TRUE(r.ok) << name.size() << " bytes: " << r.reason;
            EXPECT_EQ(read_bytes(target), bytes);
        }
        EXPECT_EQ(dir.entries(), std::vector<std::string>{name}) << "no temporary file is left behind";
        fs::remove(target);
    }
}

// The planted calls: they note the order in which a save makes them and fail on demand.
struct CallLog {
    std::vector<std::string> calls;
    int fsync_errno = 0;
    int rename_errno = 0;
};
CallLog call_log;

int logged_fsync(int fd) {
    call_log.calls.push_back("fsync");
    if (call_log.fsync_errno != 0) {
        errno = call_log.fsync_errno;
        return -1;
    }
    return ::fsync(fd);
}
int logged_rename(const char* from, const char* to) {
    call_log.calls.push_back("rename");
    if (call_log.rename_errno != 0) {
        errno = call_log.rename_errno;
        return -1;
    }
    return ::rename(from, to);
}

class PlantedCalls {
public:
    PlantedCalls(int fsync_errno, int rename_errno) {
        call_log = CallLog{{}, fsync_errno, rename_errno};
        before_ = set_replace_calls({logged_fsync, logged_rename});
    }
    ~PlantedCalls() { set_replace_calls(before_); }

private:
    ReplaceCalls before_;
};

// A save syncs the bytes before it renames, and a failure of either is a failed save with the
// system's reason: the old file keeps its contents and no temporary file is left.
TEST(FileReplace, AFailedSyncOrRenameIsAFailedSaveAndTheOldFileStays) {
    struct Case {
        const char* name;
        int fsync_errno, rename_errno;
        bool ok;
        std::vector<std::string> calls;
        std::string reason_start;
    };
    const std::vector<Case> cases = {
        {"both work", 0, 0, true, {"fsync", "rename"}, ""},
        {"the sync fails", EIO, 0, false, {"fsync"}, "cannot write "},
        {"the disk is full at the sync", ENOSPC, 0, false, {"fsync"}, "cannot write "},
        {"the rename fails", 0, EIO, false, {"fsync", "rename"}, "cannot replace "},
        {"a sync the file system cannot do is no failure", EINVAL, 0, true, {"fsync", "rename"}, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ScratchFolder dir;
        const std::string target = dir.file("data.zev");
        write_bytes(target, "old contents\r\n");
        ReplaceResult r;
        {
            PlantedCalls planted(c.fsync_errno, c.rename_errno);
            r = replace_file(target, new_bytes);
        }
        EXPECT_EQ(r.ok, c.ok) << r.reason;
        EXPECT_EQ(call_log.calls, c.calls);
        EXPECT_EQ(read_bytes(target), c.ok ? new_bytes : "old contents\r\n");
        EXPECT_EQ(dir.entries(), std::vector<std::string>{"data.zev"});
        if (!c.ok) {
            EXPECT_EQ(r.reason.rfind(c.reason_start + target + ": ", 0), 0u) << r.reason;
            const int err = c.fsync_errno != 0 ? c.fsync_errno : c.rename_errno;
            EXPECT_NE(r.reason.find(std::strerror(err)), std::string::npos) << r.reason;
        }
    }
}

}  // namespace
}  // namespace clearance::testing
