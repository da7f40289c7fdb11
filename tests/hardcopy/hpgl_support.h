#pragma once
// Support of the HP-GL and HP-GL/2 driver tests: a drawable of 1000 x 750
// device units, runs that give the written lines, and hp2xx reading a file.
#include <string>
#include <vector>

#include "tests/hardcopy/vector_support.h"

using Lines = std::vector<std::string>;

// The lines of BYTES, each ended by CR LF (a last piece without is kept).
Lines split_crlf(const std::string& bytes);

class HpglFileTest : public VectorFileTest {
protected:
    HpglFileTest() : VectorFileTest(1000, 750) {}
    // Starts a run on NAME, calls DRAW, stops it; the bytes written.
    template <class F>
    std::string run_bytes(const std::string& name, F draw, const char* title = nullptr) {
        if (title) igrhardcopy_titled(name, title);
        else start(name);
        head_ = split_crlf(written_so_far()).size();
        draw();
        stop();
        return read_file(name);
    }
    template <class F>
    Lines run(const std::string& name, F draw, const char* title = nullptr) {
        return split_crlf(run_bytes(name, draw, title));
    }
    // The lines after those the start of the last run wrote.
    Lines after_head(const Lines& l) const {
        return Lines(l.begin() + static_cast<std::ptrdiff_t>(std::min(head_, l.size())), l.end());
    }

private:
    void start(const std::string& name);
    void igrhardcopy_titled(const std::string& name, const char* title);
    void stop();
    std::size_t head_ = 0;
};

// Ends the page as the front end does between pages.
void end_page();
// A world point and the user units it must come out at.
struct UserUnitCase {
    float x, y;
    long ux, uy;
};
// On the 1000 x 750 drawable (999.99 x 749.99 device units) with world
// units 0..1000 x 0..750: points whose exact product with the scale lies
// just below a whole user unit, and some that do not.
extern const UserUnitCase user_unit_cases[6];
// hp2xx puts the pen at the user units of every case among the points it
// reads in FILE (drawn with world units 0..1000 x 0..750); skips without
// hp2xx.
void expect_hp2xx_places_user_unit_cases(const std::string& file);

// hp2xx draws "in.plt", the one test scene (scene_support.h) in pens,
// with every part at its place, the points left out (hp2xx draws none);
// for an HP-GL file the drawn extent is the page of its IP. Skips without
// hp2xx or ImageMagick. With QUINDA_WRITE_PICTURES set, the pictures are
// kept there, named after NAME.
void expect_hp2xx_draws_scene(const std::string& name, bool hpgl2);
// hp2xx draws FILE, texts on lines at the heights given (world units, in
// the order drawn, the same size, started at one place), as apart lines in
// that order and spacing, each begun at the same place; the page may come
// out turned. Skips without hp2xx or ImageMagick.
void expect_hp2xx_draws_lines(const std::string& file, const std::string& name, const std::vector<float>& heights);
