/*
 * Helpers for the vector file driver tests: shell probes and reader runs, splitting a written file
 * into CR LF lines, reading a PNG header, the fixture's setup, and the named-face text scene.
 * have_program and run_reader both go through std::system and the shell, and run_reader keeps its
 * output files only until it has read them back. SetUp installs the drivers and initialises the
 * graphics that select then relies on.
 */
#include "tests/hardcopy/vector_support.h"

#include <cstdio>
#include <cstdlib>

#include <sys/wait.h>

#include "lib/graphics/areas.h"
#include "lib/graphics/colours.h"
#include "lib/graphics/gstate.h"
#include "lib/graphics/text.h"
#include "lib/hardcopy/hardcopy.h"
#include "platform/system/os_file.h"

std::string written_so_far() {
    std::int32_t handle = -1;
    // A negative handle means no driver channel is open, and the result is then empty.
    yyprfh(DriverChannel, handle);
    const OutputChannel& c = hcstate.channels[DriverChannel - 1];
    // While a run is open its bytes sit in the channel's temp file; with no temp name the target
    // itself is read.
    return handle < 0 ? std::string() : read_file(c.temp.empty() ? c.target : c.temp);
}

bool have_program(const std::string& name) {
    return std::system(("command -v " + name + " >/dev/null 2>&1").c_str()) == 0;
}

bool have_python_modules(const std::string& modules) {
    return std::system((std::string(DebianPython) + " -c 'import " + modules + "' >/dev/null 2>&1").c_str()) == 0;
}

ReaderRun run_reader(const std::string& command) {
    ReaderRun r;
    const std::string out = "reader.out", err = "reader.err";
    const int rc = std::system((command + " >" + out + " 2>" + err).c_str());
    // std::system gives -1 when no shell could run; otherwise the command's own exit code is taken
    // from the wait status.
    r.status = rc == -1 ? -1 : WEXITSTATUS(rc);
    r.out = read_file(out);
    r.err = read_file(err);
    std::remove(out.c_str());
    std::remove(err.c_str());
    return r;
}

std::vector<std::string> crlf_lines(const std::string& name) {
    const std::string bytes = read_file(name);
    std::vector<std::string> lines;
    std::size_t at = 0;
    // An empty file gives no lines; bytes after the last CR LF become one last line without that
    // check.
    while (at < bytes.size()) {
        const std::size_t end = bytes.find("\r\n", at);
        if (end == std::string::npos) {
            lines.push_back(bytes.substr(at));
            break;
        }
        const std::string line = bytes.substr(at, end - at);
        EXPECT_EQ(line.find('\n'), std::string::npos) << "a bare line feed in: " << line;
        lines.push_back(line);
        at = end + 2;
    }
    return lines;
}

std::pair<int, int> png_size(const std::string& name) {
    const std::string b = read_file(name);
    // Bytes 1 to 3 of the signature must read PNG, and 24 bytes reach past the header's width and
    // height.
    if (b.size() < 24 || b.compare(1, 3, "PNG") != 0) return {0, 0};
    auto word = [&](std::size_t at) {
        int v = 0;
        // The header's words are big-endian: bytes 0, 0, 1, 0x90 give 400.
        for (std::size_t i = 0; i < 4; ++i) v = v * 256 + static_cast<unsigned char>(b[at + i]);
        return v;
    };
    return {word(16), word(20)};
}

void VectorFileTest::SetUp() {
    QuindaTest::SetUp();
    // The tests read a file as it grows beside its name (written_so_far).
    os_save_unnamed = false;
    attach_fake_graphics(surfaces, driver, width_, height_);
    install_hardcopy_drivers();
    igrinit();
    igrcolourmodel(24);
}

void VectorFileTest::select(int number) {
    igrhardcopyselect(1, number);
    IGrUnits(0.0f, 0.0f, gstate.extent_x, gstate.extent_y);
}

const NamedFaceText named_face_texts[5] = {
    {"Times New Roman", 1, "Named Times bold", 3},
    {"Arial", 2, "Named Arial italic", 2},
    {"Lucida Console", 3, "Named Console bold italic", 1},
    // A name that tells nothing: the swiss face, as for any proportional
    // named face.
    {"Nonesuch Display", 0, "Named unknown plain", 2},
    // Characters that XML and CSS quote.
    {"Smith & O'Brien \"Serif\"", 0, "Named quoted serif", 3},
};

void draw_named_face_texts() {
    IGrUnits(0.0f, 0.0f, 100.0f, 100.0f);
    WGrTextFont(104);
    igrcharsize(1.5f, 1.5f);
    gstate.text.justification = 0;
    wgrtextstring(10, 90, "Symbol text");
    float y = 70;
    // Each face's text goes 13 units below the one before: 70, 57, 44, 31, 18.
    for (const NamedFaceText& t : named_face_texts) {
        WGrTextFont(100, t.style, std::nullopt, std::nullopt, t.face);
        wgrtextstring(10, y, t.text);
        y -= 13;
    }
}
