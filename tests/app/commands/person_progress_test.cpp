// The main window sized and closed while a calculation runs, as a modeller
// does it: the window manager's news reaches the program while the progress
// bar is painted, in the middle of the calculation. The calculation ends
// all the same and writes the grid it writes undisturbed; the map is then
// drawn at the window's new size, and the close ends the program once the
// calculation is over. The screen grabs are kept under build/person-grabs.
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "app/numerics/interp.h"
#include "app/state/appdata.h"
#include "app/state/mainstate.h"
#include "platform/application/os_window.h"
#include "platform/controls/os_dialog.h"
#include "resources/zeltramo_ids.h"
#include "tests/app/support/person_support.h"

namespace {

using Steps = std::vector<OsUserStep>;

OsRect window_rect(OsWindow w) {
    OsRect r{};
    os_get_window_rect(w, r);
    return r;
}

bool has_size(OsWindow w, std::int32_t width, std::int32_t height) {
    const OsRect r = window_rect(w);
    return r.width() == width && r.height() == height;
}

// The bar is painted again, as the calculation goes on painting it, until
// the program has heard what the window system told it.
void paint_until(OsWindow bar, const std::function<bool()>& heard, const std::string& what) {
    const auto give_up = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    const std::intptr_t range = os_make_lparam(static_cast<std::int32_t>(os_send_message(bar, PBM_GETRANGE, 1, 0)),
                                               static_cast<std::int32_t>(os_send_message(bar, PBM_GETRANGE, 0, 0)));
    while (!heard()) {
        if (std::chrono::steady_clock::now() > give_up) {
            ADD_FAILURE() << "the program never heard of " << what << " during the calculation";
            return;
        }
        os_send_message(bar, PBM_SETRANGE, 0, range);
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
}

// What the modeller does to the main window during a calculation, each at
// a position of the progress bar.
struct Act {
    std::int32_t position;
    std::string what;
    std::function<void(OsWindow bar)> act;
};

struct Plan {
    std::vector<Act> acts;
    std::size_t done = 0;
};

class PersonProgressTest : public PersonTest {
protected:
    // The window manager sizes the main window; the calculation goes on
    // until the program has taken the new size.
    static Act resize_at(std::int32_t position, std::int32_t width, std::int32_t height) {
        std::string what = "the window sized to " + std::to_string(width) + " x " + std::to_string(height);
        return {position, what, [width, height, what](OsWindow bar) {
                    os_user_resize(frame(), width, height);
                    paint_until(bar, [width, height] { return has_size(frame(), width, height); }, what);
                }};
    }
    static Act close_at(std::int32_t position) {
        return {position, "the close box", [](OsWindow) { os_user_close(frame()); }};
    }
    // The acts taken at their positions as the calculation sets the bar.
    static OsUserStep watch(std::shared_ptr<Plan> plan, std::vector<Act> acts) {
        return idle("the calculation watched", [plan, acts = std::move(acts)] {
            plan->acts = acts;
            plan->done = 0;
            os_user_watch_progress([plan](OsWindow bar, std::int32_t position) {
                while (plan->done < plan->acts.size() && position >= plan->acts[plan->done].position) {
                    const Act& a = plan->acts[plan->done++];
                    EXPECT_TRUE(dialog_up(DialogProgress)) << a.what << ": the progress strip is not up";
                    a.act(bar);
                }
            });
        });
    }
};

}  // namespace

// The undisturbed calculation first: its grid, and the map at the second
// size. Then the window sized twice at chosen positions of the bar, and
// then sized and closed; each act is heard while the calculation runs.
TEST_F(PersonProgressTest, TheWindowSizedAndClosedWhileTheProgressBarIsPainted) {
    constexpr int Modflow = 104, DelrFile = 1047, DelcFile = 1048, Ok = 1;
    constexpr std::int32_t Width1 = 700, Height1 = 520, Width2 = 900, Height2 = 600;
    std::string grid;        // the file the calculation writes
    std::string undisturbed; // what it holds after a calculation left alone
    std::vector<std::int64_t> expected;
    OsRect first{};
    auto plan = std::make_shared<Plan>();
    // The calculation is over: its strip gone, every act taken, its grid written.
    const auto calculated = [&](std::string what) {
        return OsUserStep{"the calculation over " + what, true, [&grid, plan] {
                              if (dialog_up(DialogProgress) || !std::filesystem::exists(grid)) return false;
                              EXPECT_EQ(plan->done, plan->acts.size()) << "acts not taken";
                              return true;
                          }};
    };
    const auto sized = [](std::string what, std::function<OsRect()> size) {
        return Steps{idle("size the window " + what,
                          [size] { os_input_resize(frame(), size().width(), size().height()); }),
                     {"the window sized " + what, true, [size] {
                          return has_size(frame(), size().width(), size().height());
                      }}};
    };
    Steps steps{
        answer("Read default settings from ini file?", "Yes"),
        menu({"Save", "Auto-save"}),
        check("auto-save on, one quantity active", [&] {
            EXPECT_EQ(mainstate.autosave, 1);
            int active = -1, count = 0;
            for (int k = 0; k < NumGridOptions; ++k)
                if (dat5.opton(k) == 'j') active = k, ++count;
            ASSERT_EQ(count, 1);
            grid = home_name(autosave_name(active));
            std::remove(grid.c_str());
            first = window_rect(frame());
            EXPECT_FALSE(has_size(frame(), Width2, Height2)) << "the window starts at the second size";
        }),
        menu({"Grid", "MODFLOW"}),
        type_field(Modflow, DelrFile, "demo.delr"),
        type_field(Modflow, DelcFile, "demo.delc"),
        click_field(Modflow, Ok),
        // Undisturbed: the grid, and the picture at the second size.
        menu({"Calculation"}),
        calculated("undisturbed"),
        check("the grid written", [&] {
            undisturbed = read_file(grid);
            ASSERT_FALSE(undisturbed.empty());
            std::remove(grid.c_str());
        }),
    };
    auto add = [&steps](const Steps& s) { steps.insert(steps.end(), s.begin(), s.end()); };
    add(sized("to the second size", [] { return OsRect{0, 0, Width2, Height2}; }));
    steps.push_back(check("the picture at the second size", [&] { expected = pixels(map()); }));
    add(sized("back to its first size", [&first] { return first; }));
    // Sized twice while the bar is painted.
    steps.push_back(watch(plan, {resize_at(20, Width1, Height1), resize_at(50, Width2, Height2)}));
    steps.push_back(menu({"Calculation"}));
    steps.push_back(calculated("while the window was sized"));
    steps.push_back(grab("sized-while-calculating"));
    steps.push_back(check("the same grid, the map drawn at the new size", [&] {
        EXPECT_EQ(read_file(grid), undisturbed);
        EXPECT_TRUE(has_size(frame(), Width2, Height2));
        EXPECT_EQ(differing(pixels(map()), expected), 0u);
        std::remove(grid.c_str());
    }));
    // Sized and closed while the bar is painted: the program ends once the
    // calculation is over.
    steps.push_back(watch(plan, {resize_at(30, Width1, Height1), close_at(70)}));
    steps.push_back(menu({"Calculation"}));
    run(std::move(steps));
    EXPECT_EQ(plan->done, plan->acts.size());
    EXPECT_EQ(exits, std::vector<int>{0});
    EXPECT_EQ(read_file(grid), undisturbed);
}
