#pragma once
// What the river-line intersection (app/numerics/intersect.h) works out per
// node and keeps until the next run or model: the model reader forgets it
// when a model replaces the one in force, so it lies below both.
#include "app/state/appdata.h"

// Per-node work of the intersection: river length and distance of the
// current line, and the weighted sums of every line of the run.
struct RiverWork {
    Arr1<float, MaxNodes> inlen;
    Arr1<float, MaxNodes> atdist;
    Arr1<float, MaxNodes> sumw;
    Arr1<float, MaxNodes> sumwl;
    Arr1<float, MaxNodes> sumwb;
    // Whether a run may have written the results since they were last
    // cleared: a model load clears them, and a clear of what is clear would
    // only touch (in a fresh process, fault in) a megabyte of pages nobody
    // wrote.
    bool written = false;
};
extern RiverWork river_work;

// Forgets the areas hit and the weighted sums (each run starts afresh, and
// a model load makes them meaningless).
void clear_river_results();
