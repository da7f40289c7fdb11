#pragma once
// What the numerics and the file formats show of their work while it goes
// on: the progress line of a long conversion, the map view drawn again after
// each quantity gridded, the network at the start of a MODFLOW run, the mesh
// drawn as a model is read and the logo behind it. The commands draw these
// (app/commands/onemoment.h, mapview.h, logo.h), above the folders that ask
// for them, so the commands put their routines in here at start
// (install_progress_and_view, app/commands/mainprog.h); before that, each
// draws nothing.
#include <string_view>

struct ProgressAndView {
    // onemoment: the progress line, with the text after it.
    void (*onemoment)(std::string_view text);
    // plot: the whole map view with the nine view flags.
    void (*plot)(int plotmode, int showmesh, int showmaps, int showcontour, int showgridpts, int mfgrid, int loaded,
                 int shownodal, int showriver);
    // pltnetw: the MODFLOW network.
    void (*pltnetw)();
    // triangle_outline: a mesh triangle's outline in the current colour.
    void (*triangle_outline)(float xa, float ya, float xb, float yb, float xc, float yc);
    // logo: the maker's logo behind the map.
    void (*logo)();
};
extern ProgressAndView progress_and_view;
