// The main window at other sizes, as a modeller sizes it: the map after a
// round through other sizes. The screen grabs are kept under
// build/person-grabs.
#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "app/appdata.h"
#include "lib/window/quinda_state.h"
#include "platform/os_window.h"
#include "tests/app/person_support.h"

namespace {

using Steps = std::vector<OsUserStep>;

OsWindow main_frame() { return wtab.wWindow[0]; }

OsRect window_rect(OsWindow w) {
    OsRect r{};
    os_get_window_rect(w, r);
    return r;
}

OsRect client_rect(OsWindow w) {
    OsRect r{};
    os_get_client_rect(w, r);
    return r;
}

// Every pixel of a window's retained image, row by row.
std::vector<std::int64_t> picture(OsWindow w) {
    const OsRect c = client_rect(w);
    std::vector<std::int64_t> px;
    for (int y = 0; y < c.height(); ++y)
        for (int x = 0; x < c.width(); ++x) px.push_back(os_surface_pixel(w, x, y));
    return px;
}

// The main window has been sized to w x h and the map redrawn for it: the
// view has the map's proportions (to the rounding of the ratio the redraw
// reads).
bool map_drawn_at(std::int32_t w, std::int32_t h) {
    const OsRect f = window_rect(main_frame());
    if (f.width() != w || f.height() != h) return false;
    const OsRect c = client_rect(wtab.hClient[0]);
    if (c.width() <= 0 || c.height() <= 0) return false;
    const double view = (static_cast<double>(dat9.vxmax) - dat9.vxmin) / (static_cast<double>(dat9.vymax) - dat9.vymin);
    const double map = static_cast<double>(c.width()) / c.height();
    return std::fabs(view / map - 1.0) < 0.02;
}

}  // namespace

// The map brought back to the window's first size after other sizes, wider,
// narrower, taller, shows the picture it showed at first, pixel for pixel.
TEST_F(PersonTest, TheMapComesBackAsItWasAfterARoundThroughOtherSizes) {
    OsRect first{};
    std::vector<std::int64_t> first_picture;
    Dat9 first_view{};
    Steps steps{
        answer("Read default settings from ini file?", "Yes"),
        check("the first picture", [&] {
            first = window_rect(frame());
            first_picture = picture(map());
            first_view = dat9;
            ASSERT_FALSE(first_picture.empty());
        }),
    };
    struct Size {
        std::int32_t w, h;
    };
    const Size sizes[] = {{640, 480}, {1200, 500}, {500, 700}, {640, 480}, {0, 0}};
    for (const Size s : sizes) {
        steps.push_back(idle("size the window", [&, s] {
            os_input_resize(frame(), s.w ? s.w : first.width(), s.h ? s.h : first.height());
        }));
        steps.push_back({"the map redrawn at the new size", true, [&, s] {
                             return map_drawn_at(s.w ? s.w : first.width(), s.h ? s.h : first.height());
                         }});
    }
    steps.push_back(grab("first-size-again"));
    steps.push_back(check("the first picture again", [&] {
        const std::vector<std::int64_t> now = picture(map());
        ASSERT_EQ(now.size(), first_picture.size());
        std::size_t differing = 0;
        for (std::size_t i = 0; i < now.size(); ++i) differing += now[i] != first_picture[i];
        EXPECT_EQ(differing, 0u);
        EXPECT_EQ(dat9.vxmin, first_view.vxmin);
        EXPECT_EQ(dat9.vymin, first_view.vymin);
        EXPECT_EQ(dat9.vxmax, first_view.vxmax);
        EXPECT_EQ(dat9.vymax, first_view.vymax);
    }));
    steps.push_back(close_main());
    run(std::move(steps));
    EXPECT_EQ(exits, std::vector<int>{0});
}
