// Whose a file is (os_owner.h).
#include "platform/system/os_owner.h"

#include <pwd.h>
#include <unistd.h>

namespace osf {

// A lookup that fails, does not fit the 4096-byte buffer or finds an empty name falls back to the
// number alone, such as "user 1000".
std::string user_named(uid_t uid) {
    passwd pw {};
    passwd* found = nullptr;
    char buf[4096];
    const std::string number = "user " + std::to_string(uid);
    if (::getpwuid_r(uid, &pw, buf, sizeof buf, &found) == 0 && found && found->pw_name && *found->pw_name)
        return std::string(found->pw_name) + " (" + number + ")";
    return number;
}

namespace {
bool users_file(const struct stat& st, const OwnRule& rule) {
    // The type bits must equal rule.kind exactly, and the owner is compared with the effective
    // user id.
    return (st.st_mode & S_IFMT) == rule.kind && st.st_uid == ::geteuid();
}
bool more_names(const struct stat& st, const OwnRule& rule) { return rule.one_name && st.st_nlink > 1; }
}  // namespace

bool users_own(const struct stat& st, const OwnRule& rule) {
    return users_file(st, rule) && (st.st_mode & rule.barred) == 0 && !more_names(st, rule);
}

std::string described(const struct stat& st, const OwnRule& rule) {
    const mode_t t = st.st_mode & S_IFMT;
    const char* kind = t == S_IFREG ? "a file" : t == S_IFLNK ? "a link" : t == S_IFDIR ? "a folder"
                     : t == S_IFIFO ? "a FIFO" : t == S_IFSOCK ? "a socket" : "a device";
    std::string d = std::string(kind) + " of " + user_named(st.st_uid);
    if (!users_file(st, rule)) return d;
    if (more_names(st, rule)) return d + " with more names than one";
    // The wording depends on whether the rule bars any read bit, not on which barred bit the file
    // has: with barred S_IRGRP | S_IWOTH, a file with only S_IWOTH still reads " that others may
    // open".
    if (st.st_mode & rule.barred) return d + (rule.barred & (S_IRGRP | S_IROTH) ? " that others may open" : " that others may write");
    return d;
}

}  // namespace osf
