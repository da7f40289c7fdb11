#pragma once
// Whose a file is: whether a file is the running user's own, and what else
// it is, for a person. The safe save (which files a later process acts on)
// and the locks of folders (which lock file a run takes) ask both here, so
// that they judge a file alike and name what they leave alike.
#include <string>
#include <sys/stat.h>
#include <sys/types.h>

namespace osf {

// The permission bits that let users other than the owner write a file.
constexpr mode_t OthersWrite = S_IWGRP | S_IWOTH;

// What makes a file of the running user the user's own, besides being one
// of its kind (a regular file, or a folder): the permission bits no user
// but its owner may have, and whether it must have one name only (a second
// name may be a link another user made to it).
struct OwnRule {
    mode_t barred = 0;
    bool one_name = false;
    mode_t kind = S_IFREG;
};

// How a person knows the owner of a file: the user's name and number
// ("nobody (user 65534)"), or the number alone where no name is known.
std::string user_named(uid_t uid);

// Whether the file st is the running user's own by rule: a file of the
// rule's kind of this user with none of the barred bits, and with one_name
// no other name.
bool users_own(const struct stat& st, const OwnRule& rule);

// What the file st is, for a person: its kind and owner ("a FIFO of nobody
// (user 65534)"), and for a file of the rule's kind of this user what
// keeps it from being the user's own by rule: " with more names than one", else " that
// others may open" (rule barred a bit of reading) or " that others may
// write".
std::string described(const struct stat& st, const OwnRule& rule);

}  // namespace osf
