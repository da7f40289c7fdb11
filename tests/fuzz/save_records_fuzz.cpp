// The records and notes a save leaves for a later process, read as that
// process reads them: the input parsed as a record (a text it accepts is
// written back the same), as a record of a file written in place and as a
// note, then put as a gone process's records in both states, as its record
// of a file written in place and as its notes into a folder of their own, which
// is put in order as a later run's home would be. Whatever they say, a file
// in the folder beside stays as it was. In the input "{d}" stands for that
// folder, "{v}" for the one beside and "{m}" for the mark and number of a
// gone process's save files, so that the inputs can name them.
#include <filesystem>
#include <string>

#include "platform/system/os_file.h"
#include "platform/system/os_file_p.h"
#include "tests/fuzz/fuzz_target.h"
#include "tests/support/folders.h"
#include "tests/support/quinda_test.h"

namespace {

std::string with_places(std::string_view text, const std::string& dir, const std::string& victim,
                        const std::string& mark) {
    std::string out;
    for (std::size_t at = 0; at < text.size();) {
        const std::string_view rest = text.substr(at);
        if (rest.starts_with("{d}")) out += dir;
        else if (rest.starts_with("{v}")) out += victim;
        else if (rest.starts_with("{m}")) out += mark;
        else {
            out += text[at++];
            continue;
        }
        at += 3;
    }
    return out;
}

void no_report(std::string_view) {}

}  // namespace

FUZZ_TARGET(save_records) {
    const std::string_view raw = fuzz_text(data, size);
    osf::SaveRecordText r;
    if (osf::save_record_parse(raw, r)) fuzz_check(osf::save_record_text(r) == raw, "a record reads back as written");
    std::string target, copy;
    if (osf::save_kept_parse(raw, target, copy))
        fuzz_check(osf::save_kept_text(target, copy) == raw && target.starts_with('/') &&
                       copy.find('/') == std::string::npos,
                   "a record of a file written in place reads back as written, a path and a name beside it");
    std::string folder, name;
    if (osf::save_note_parse(raw, folder, name))
        fuzz_check(folder.starts_with('/') && folder.ends_with('/') && name.find('/') == std::string::npos &&
                       name != "." && name != "..",
                   "a note names a folder from the root, and a name in it");

    static const std::string mark = save_file_mark() + GoneProcess;
    fuzz_check(mark.starts_with(".zeltramo."), "the save files' mark is known");
    os_file_save_reset();
    os_save_notice = no_report;
    const std::string base = fuzz_path("save");
    std::error_code ec;
    std::filesystem::remove_all(base, ec);
    const std::string dir = base + "/home/", victim = base + "/beside/";
    std::filesystem::create_directories(dir);
    std::filesystem::create_directories(victim);
    write_file(victim + "grid.grd", "beside");
    const std::string text = with_places(raw, dir, victim, mark);
    write_file(dir + ".a" + mark + ".1.ahead", text);
    write_file(dir + ".b" + mark + ".2.back", text);
    write_file(dir + ".c" + mark + ".3.ref", text);
    write_file(dir + ".d" + mark + ".4.kept", text);
    write_file(dir + ".a" + mark + ".0.tmp", "new");
    write_file(dir + "a", "old");
    os_file_save_recover(dir);
    fuzz_check(read_file(victim + "grid.grd") == "beside", "a file beside stays as it was");
    std::size_t files = 0;
    for (const auto& e : std::filesystem::directory_iterator(victim, ec)) files += e.is_regular_file() ? 1 : 100;
    fuzz_check(files == 1, "nothing comes into the folder beside");
    std::filesystem::remove_all(base, ec);
    os_file_save_reset();
}
