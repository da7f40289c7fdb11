#pragma once
// Profiles: every active quantity sampled at equally spaced points along a
// straight line over the model, written to a results file and a pen-plot
// file (the profile commands draw them, app/commands/profilecmd.h).
#include <cstdint>
#include <string>
#include <vector>

#include "app/state/appdata.h"

// A value whose magnitude reaches this is no value: a gap in the curve.
constexpr float ProfileGap = 1.0E10f;

// The length of the line from (x1, y1) to (x2, y2), in single precision.
float line_length(float x1, float y1, float x2, float y2);

// The profile of n points (held to 2..5000) along the line `px1`, `py1` -
// `px2`, `py2`: `prof`, `plen`, `pmin`, `pmax`, the results file (name;
// blank becomes home + "profile.res", written back) and home + "profile.plt".
// A point in no triangle gets `BlankValue`. False (reported) when a file
// cannot be written.
// Each point's triangles are found through the mesh's index of the read-out.
bool calcprof(int n, std::string& name);
// The same with the triangles that contain each point (x, y) found by find,
// which appends them to hits in element order: the tests put in a search
// of every triangle.
using PointTriangles = void (*)(float x, float y, std::vector<std::int32_t>& hits);
bool calcprof_by(int n, std::string& name, PointTriangles find);
