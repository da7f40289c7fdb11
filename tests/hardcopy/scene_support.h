#pragma once
// The one scene every driver that makes a file or a print job draws (solid
// and dashed lines, a polyline, solid, hatched and two-colour fills, a
// circle, an ellipse, points, left, centred and turned text, inside a frame
// along the drawable's edges), and the checks of the picture a format's
// reader makes of it: trimmed to the frame, the picture is the page, so
// every part lies at a known place.
#include <string>

// Checks a reader may be unable to make: the caller names them with the
// reason, and only those are skipped.
enum NotShown : unsigned {
    ShowsAll = 0,
    NoTurnedText = 1,       // the turned text is left out of the scene
    FillsPolylines = 2,     // the reader fills an open polyline
    NoDashes = 4,           // the reader draws the dashed line solid
    TextsElsewhere = 8,     // the reader places texts by its own rule: read back only
    NoPoints = 16,          // the reader draws nothing for a point
};

// A point is the pen put down and lifted at one place, which leaves a dot
// of the pen on a plotter.
extern const char* const HpglPoints;

// The scene in world units 0..100 x 0..75, y upwards, over the whole
// drawable; the turned text only when asked.
void draw_scene(bool turned);

// How a reader shows the scene.
struct SceneReading {
    std::string name;          // the prefix of the pictures kept
    bool colours = true;       // the reader shows the colours drawn (pens otherwise)
    // The opacity the reader gives solid fills (fills are checked in their
    // colour laid over white so).
    float fill_opacity = 1.0f;
    unsigned not_shown = ShowsAll;
    const char* why = "";      // the reason for what is not shown
    bool turned = true;        // the scene holds the turned text
};

// Checks the reader's picture "out.png" of the scene in the current
// directory: every part at its place. With QUINDA_WRITE_PICTURES set, the
// trimmed picture is kept there.
void expect_scene_drawn(const SceneReading& r);

// hp2xx drawing "in.plt" into "out.png". Its lines are a pixel wide: at 75
// dots per inch the page is narrower than the checked picture, which
// sampling then loses no line of.
constexpr const char* Hp2xxScene = "hp2xx -q -m png -d 75 -f out.png in.plt";

// hp2xx fits its picture to what is drawn: the frame's extent in plotter
// units must be the page, the box of FILE's IP.
void expect_hp2xx_extent_is_the_page(const std::string& file);
