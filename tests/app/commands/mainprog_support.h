#pragma once
// What the tests of the main program share: the fixture that starts it with
// its ends and message boxes recorded instead of acted on, takes the waiting
// messages through the loop's handling, and reads the menu marks and the
// status bar.
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "app/commands/mainprog.h"
#include "app/state/mainstate.h"
#include "lib/graphics/areas.h"
#include "lib/graphics/gstate.h"
#include "lib/window/exitprog.h"
#include "lib/window/fetch.h"
#include "lib/window/messages.h"
#include "lib/window/quinda_state.h"
#include "lib/window/startup.h"
#include "platform/application/os_menu.h"
#include "platform/application/os_window.h"
#include "platform/controls/os_msgbox.h"
#include "tests/app/support/app_test.h"

inline std::vector<int> exit_codes;
inline void record_exit(std::string_view, int code) { exit_codes.push_back(code); }

class MainProgramTest : public AppTest {
protected:
    TempDir dir{true};
    std::vector<OsMessageBoxRequest> boxes;
    int answer = OS_IDNO;

    void SetUp() override {
        AppTest::SetUp();
        exit_codes.clear();
        take_exits_and_boxes();
    }
    // Ends of the program and message boxes recorded, not acted on.
    void take_exits_and_boxes() {
        exit_program_hook = record_exit;
        os_message_box_set_responder([this](const OsMessageBoxRequest& r) {
            boxes.push_back(r);
            return answer;
        });
    }
    void TearDown() override {
        exit_program_hook = iosexitprogram;
        os_message_box_set_responder({});
        AppTest::TearDown();
    }

    static void copy_samples() {
        for (const auto& f : std::filesystem::directory_iterator(std::string(QUINDA_SOURCE_DIR) + "/samples"))
            std::filesystem::copy_file(f.path(), f.path().filename());
    }

    // Start-up and the interactive start; the test program's own arguments
    // are not the program's.
    void start() {
        ASSERT_EQ(main_startup(), 0);
        mainstate.femname.assign(TextLength, ' ');
        interactive_start();
    }

    static OsHandle root() { return wtab.wWindow[0]; }
    static OsHandle client() { return wtab.hClient[0]; }

    // Takes the waiting messages through the loop's handling, as its
    // passes would, until none is left.
    static void run_queue() {
        os_pump_events();
        while (!mainstate.ended) {
            wmessageenable(MsgMouseMove, 1);
            std::int32_t type = -1;
            WindowMessage m;
            wmessagepeek(type, m);
            if (type == -1) break;
            mainstate.msgtype = type;
            mainstate.msg = m;
            handle_message(type, m);
        }
    }

    // Pointer input to the map, given in world units, landing on the pixel
    // whose centre is nearest.
    static void mouse(OsMouseAction action, float wx, float wy) {
        float xd = 0, yd = 0;
        yye2i(wx, wy, xd, yd);
        os_input_mouse(client(), action, action == OS_MOUSE_MOVE ? 0 : 1, static_cast<int>(std::floor(xd)),
                       gstate.height_max - static_cast<int>(std::floor(yd)));
    }
    static void move(float x, float y) { mouse(OS_MOUSE_MOVE, x, y); }
    // A press where the last message had the pointer.
    static void press() { mouse(OS_MOUSE_PRESS, mainstate.msg.GX, mainstate.msg.GY); }
    static std::string status(int part) { return AppWindowTest::status_text(part); }
    static bool checked(int item) {
        return (os_get_menu_state(wtab.hMenuRoot[0], static_cast<std::uint32_t>(item), OS_MF_BYCOMMAND) &
                OS_MF_CHECKED) != 0;
    }
    static bool enabled(int item) {
        return (os_get_menu_state(wtab.hMenuRoot[0], static_cast<std::uint32_t>(item), OS_MF_BYCOMMAND) &
                (OS_MF_GRAYED | OS_MF_DISABLED)) == 0;
    }
};

// The menu items that are grey until a model is loaded.
inline constexpr int ModelSet[] = {40014, 40005, 40006, 40033, 40038, 40002, 40003, 40007, 40040};
