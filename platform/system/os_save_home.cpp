// Saves elsewhere, noted at home.
//
// A directory put in order finds only the files of gone processes that lie
// in it. A process that names its home (os_file_save_home: a batch run's
// settings directory, which the next run puts in order before anything
// else) therefore notes there, before a save of it makes its first file in
// another directory, that directory: a note (".ref") whose text is the
// directory's path ending in "/". The note goes again once none of the
// process's saves has a file there. The next process to put the home in
// order puts every directory so noted by a gone process in order too
// (os_save_trust.cpp), so a process killed at any point of any save (the
// new files named, a record or its notes written, old files kept) leaves
// nothing behind in any of them.
#include <map>
#include <mutex>
#include <set>
#include <string>

#include "platform/system/os_error.h"
#include "platform/system/os_file.h"
#include "platform/system/os_save_p.h"

namespace osf {

namespace {
std::mutex g_home_mutex;
FolderRef g_home;   // none: null

// The note at home and the saves (by their new file's path) per directory.
struct Elsewhere {
    FolderRef home;
    std::string note;
    FileId id;   // the note as written
    std::set<std::string> saves;
};
std::map<std::string, Elsewhere> g_elsewhere;
}  // namespace

int hold_directory(const Folder& f, const std::string& temp) {
    if (!save_mark().table) return OS_OK;   // its notes would never be read
    std::lock_guard lock(g_home_mutex);
    if (!g_home || f.same(*g_home)) return OS_OK;
    Elsewhere& e = g_elsewhere[f.path];
    if (e.note.empty()) {
        const std::string note = save_file_name("elsewhere", TailNote);
        if (const int err = write_new_file(*g_home, note, f.path, e.id); err != OS_OK) {
            g_elsewhere.erase(f.path);
            return err;
        }
        e.home = g_home;
        e.note = note;
    }
    e.saves.insert(temp);
    return OS_OK;
}

void release_directory(const std::string& temp) {
    std::lock_guard lock(g_home_mutex);
    for (auto it = g_elsewhere.begin(); it != g_elsewhere.end();) {
        if (!it->second.saves.erase(temp) || !it->second.saves.empty()) {
            ++it;
            continue;
        }
        remove_own(*it->second.home, it->second.note, it->second.id, Names::One);
        it = g_elsewhere.erase(it);
    }
}

}  // namespace osf

void os_file_save_home(std::string_view directory) {
    osf::FolderRef home;
    if (osf::Walked w; !directory.empty() && osf::walk_folder(osf::to_os(directory), w) == OS_OK) home = w.at;
    std::lock_guard lock(osf::g_home_mutex);
    osf::g_home = home;
}
