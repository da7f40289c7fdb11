/*
 * Test helpers for file systems and users: a FAT folder mounted through FUSE from a fresh image, a
 * forked child that drops to the user nobody, a folder where the writer can add no file, snapshots
 * of a folder's contents, and the names and record bytes a save uses. FatFolder's constructor sets
 * installed_ and then mounted_, and its destructor only unmounts what was found mounted.
 * become_nobody first rewrites LSAN_OPTIONS so that the suppressions file stays reachable by
 * descriptor.
 */
#include "tests/support/folders.h"

#include <fcntl.h>
#include <grp.h>
#include <sys/stat.h>
#include <sys/vfs.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>

#include "platform/system/os_error.h"
#include "platform/system/os_file.h"

namespace {
// The f_type that fuse_mounted compares statfs's answer against.
constexpr long FuseMagic = 0x65735546;

bool fuse_mounted(const std::string& path) {
    struct statfs fs {};
    return ::statfs(path.c_str(), &fs) == 0 && fs.f_type == FuseMagic;
}

// A program on the PATH or in the system's own program folders.
std::string program(const std::string& name) {
    // The system folders are tried first, in this order, so a program in sbin is found even off
    // the PATH; after that comes the bare name if have_reader accepts it, otherwise empty.
    for (const char* dir : {"/usr/sbin/", "/sbin/", "/usr/bin/", "/bin/"})
        if (::access((dir + name).c_str(), X_OK) == 0) return dir + name;
    return have_reader(name.c_str()) ? name : std::string();
}
}  // namespace

FatFolder::FatFolder() {
    const std::string mkfs = program("mkfs.fat"), fuse = program("fusefat");
    installed_ = !mkfs.empty() && !fuse.empty();
    if (!installed_) return;
    const std::string image = image_dir_.file("fat.img");
    mount_ = image_dir_.file("mnt");
    std::filesystem::create_directory(mount_);
    // mkfs.fat -C makes a new image of 16384 blocks; if this command or fusefat fails, mounted_
    // stays false.
    if (std::system((mkfs + " -C '" + image + "' 16384 >/dev/null 2>&1").c_str()) != 0) return;
    // fusefat returns once the folder is mounted, in the background.
    if (std::system((fuse + " -o rw+ '" + image + "' '" + mount_ + "' >/dev/null 2>&1").c_str()) != 0) return;
    // The exit status is not taken alone: the folder counts as made only when statfs shows a FUSE
    // mount there.
    mounted_ = fuse_mounted(mount_);
}

FatFolder::~FatFolder() {
    if (!mounted_) return;
    // fusermount is preferred and fusermount3 is the fallback; if neither exists or the unmount
    // fails, a lazy umount -l detaches the folder.
    const std::string fusermount = program("fusermount").empty() ? program("fusermount3") : program("fusermount");
    if (fusermount.empty() || std::system((fusermount + " -u '" + mount_ + "' >/dev/null 2>&1").c_str()) != 0)
        std::system(("umount -l '" + mount_ + "' >/dev/null 2>&1").c_str());
}

namespace {
// The leak suppressions a sanitizer build names in LSAN_OPTIONS, opened here
// and named by their descriptor for a program the process runs next: once
// it is another user it may not reach them by their path (a checkout in a
// folder only its owner may enter). The value may be quoted (a path with
// blanks); unquoted it ends at a separator of the options.
void hand_over_leak_suppressions() {
    const char* env = std::getenv("LSAN_OPTIONS");
    if (!env) return;
    std::string options = env;
    const std::string key = "suppressions=";
    const std::size_t at = options.find(key);
    if (at == std::string::npos) return;
    const std::size_t begin = at + key.size();
    std::size_t end = 0;
    std::string path;
    // A quoted value runs to the matching quote, so suppressions='a b.supp',x gives path a b.supp
    // with end just past the closing quote; with no closing quote nothing changes.
    if (begin < options.size() && (options[begin] == '\'' || options[begin] == '"')) {
        const std::size_t close = options.find(options[begin], begin + 1);
        if (close == std::string::npos) return;
        path = options.substr(begin + 1, close - begin - 1);
        end = close + 1;
    } else {
        // Unquoted, the path ends at the first comma, colon, blank or line break, or at the end of
        // the options.
        end = std::min(options.find_first_of(",: \t\r\n", begin), options.size());
        path = options.substr(begin, end - begin);
    }
    // The descriptor is opened without O_CLOEXEC and left open, so /proc/self/fd/N stays valid in
    // this process and in what it executes; if the open fails, LSAN_OPTIONS is left as it was.
    const int fd = ::open(path.c_str(), O_RDONLY);
    if (fd < 0) return;
    // Only the path, with its quotes, is replaced: suppressions=/x/s.txt becomes
    // suppressions=/proc/self/fd/5 when the descriptor is 5.
    options.replace(begin, end - begin, "/proc/self/fd/" + std::to_string(fd));
    ::setenv("LSAN_OPTIONS", options.c_str(), 1);
}
}  // namespace

std::string save_file_mark() {
    TempDir scratch;
    std::string temp;
    std::int32_t h = -1;
    // A save is begun on a scratch file and abandoned at once, only to learn the temporary name it
    // picks; if it cannot begin, the result is empty.
    if (os_file_save_begin(scratch.file("x"), temp, h) != OS_OK) return {};
    os_file_save_abandon(h, temp);
    // ".x.zeltramo.<host>.<table>.<pid>.<n>.tmp"
    const std::string name = std::filesystem::path(temp).filename().string();
    // The mark runs from index 2 up to and including the dot before the last ".<pid>.":
    // .x.zeltramo.h.t.42.0.tmp with pid 42 gives .zeltramo.h.t. A missing or too-early match gives
    // empty.
    const std::size_t pid = name.rfind('.' + std::to_string(::getpid()) + '.');
    return pid == std::string::npos || pid < 2 ? std::string() : name.substr(2, pid - 1);
}

std::string save_record_bytes(const std::vector<std::string>& notes, const std::vector<RecordedFile>& files) {
    const std::string nul(1, '\0');
    std::string t = "zeltramo replacement\n";
    // Each note becomes a line of 'n', its path and a NUL. Each file becomes a line of 'f' and
    // four NUL-ended fields, with the two identities added when either is set, and "end" closes
    // the record.
    for (const std::string& n : notes) t += "n" + n + nul + "\n";
    for (const RecordedFile& f : files) {
        t += "f" + f.temp + nul + f.target + nul + f.kept + nul + f.existed + nul;
        if (!f.temp_id.empty() || !f.old_id.empty()) t += f.temp_id + nul + f.old_id + nul;
        t += "\n";
    }
    return t + "end\n";
}

std::string file_identity(const std::string& path) {
    struct stat st {};
    // lstat names a link by itself, not by its target, and a missing path gives empty.
    if (::lstat(path.c_str(), &st) != 0) return {};
    return std::to_string(st.st_dev) + ":" + std::to_string(st.st_ino);
}

bool become_nobody() {
    hand_over_leak_suppressions();
    // Groups come first, then the gid, then the uid, because once the uid is dropped the process
    // may no longer change its groups or gid.
    return ::setgroups(0, nullptr) == 0 && ::setgid(NobodyId) == 0 && ::setuid(NobodyId) == 0;
}

bool in_folder_without_new_files(const std::string& dir, const std::function<bool()>& fn) {
    // Every regular file is made writable for everyone, so fn can still change existing files
    // while adding none.
    for (const auto& e : std::filesystem::directory_iterator(dir))
        if (e.is_regular_file()) ::chmod(e.path().c_str(), 0666);
    // Not root: dir's write permission is taken away only around fn, in this process, and set back
    // to 0755 afterwards.
    if (::geteuid() != 0) {
        ::chmod(dir.c_str(), 0555);
        const bool ok = fn();
        ::chmod(dir.c_str(), 0755);
        return ok;
    }
    // The folder open to nobody, who may not add to it.
    ::chmod(dir.c_str(), 0755);
    // Root is not held back by the folder's bits, so fn runs in a child that becomes nobody.
    return as_nobody(fn);
}

bool as_nobody(const std::function<bool()>& fn) {
    const pid_t child = ::fork();
    // The child exits 0 only when it became nobody and fn returned true; _exit skips the parent's
    // exit handlers and stream flushes in the child.
    if (child == 0) ::_exit(become_nobody() && fn() ? 0 : 1);
    int status = 0;
    // A failed fork (child -1), a failed wait or a child ended by a signal all give false.
    return child > 0 && ::waitpid(child, &status, 0) == child && WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

namespace {
std::string kept_as(const std::filesystem::path& path) {
    struct stat s {};
    if (::lstat(path.c_str(), &s) != 0) return "gone";
    if (S_ISLNK(s.st_mode)) return "link to " + std::filesystem::read_symlink(path).string();
    if (S_ISDIR(s.st_mode)) return "directory";
    if (!S_ISREG(s.st_mode)) return "other";
    // Files over 8 MiB (8 << 20 bytes) are described by size, inode and change time instead of
    // being read whole.
    if (s.st_size > (8 << 20))
        return "file of " + std::to_string(s.st_size) + " bytes, inode " + std::to_string(s.st_ino) + ", changed " +
               std::to_string(s.st_ctim.tv_sec) + "." + std::to_string(s.st_ctim.tv_nsec);
    return read_file(path.string());
}
}  // namespace

std::map<std::string, std::string> folder_snapshot(const std::string& dir, bool recursive, bool owners) {
    std::map<std::string, std::string> files;
    const auto take = [&](const std::filesystem::directory_entry& e) {
        if (e.path().filename().string().rfind(".fuse_hidden", 0) == 0) return;
        // Keys are paths relative to dir, so file a/b/c under dir a is keyed b/c.
        std::string& entry = files[e.path().lexically_relative(dir).string()];
        struct stat s {};
        // With owners, an entry starts with a head such as "owner 0:0, mode 0644: ", followed by
        // the kind or the bytes.
        if (owners && ::lstat(e.path().c_str(), &s) == 0) {
            char head[64];
            std::snprintf(head, sizeof head, "owner %u:%u, mode %04o: ", static_cast<unsigned>(s.st_uid),
                          static_cast<unsigned>(s.st_gid), static_cast<unsigned>(s.st_mode & 07777));
            entry = head;
        }
        entry += kept_as(e.path());
    };
    if (recursive)
        for (const auto& e : std::filesystem::recursive_directory_iterator(dir)) take(e);
    else
        for (const auto& e : std::filesystem::directory_iterator(dir)) take(e);
    return files;
}
