#pragma once
// The program started as a person starts it (main_startup: the root window
// with its menu, tool bar and status bar) in a directory of the test's own,
// over the strip model with its first quantity active: message boxes are
// answered OK and kept, and the program's end is recorded, not taken.
#include <string_view>
#include <vector>

#include "app/commands/mainprog.h"
#include "app/records/records.h"
#include "app/state/appdata.h"
#include "app/state/mainstate.h"
#include "lib/window/exitprog.h"
#include "lib/window/startup.h"
#include "platform/controls/os_msgbox.h"
#include "tests/app/support/app_test.h"
#include "tests/app/support/small_mesh.h"

class StripProgramTest : public AppTest {
protected:
    TempDir dir{true};
    std::vector<OsMessageBoxRequest> boxes;
    // The exit codes of the ends the program asked for.
    static std::vector<int>& exits() {
        static std::vector<int> codes;
        return codes;
    }
    void SetUp() override {
        AppTest::SetUp();
        exits().clear();
        exit_program_hook = [](std::string_view, int code) { exits().push_back(code); };
        os_message_box_set_responder([this](const OsMessageBoxRequest& r) {
            boxes.push_back(r);
            return OS_IDOK;
        });
        ASSERT_EQ(main_startup(), 0);
        mainstate.femname.assign(TextLength, ' ');
        strip_model();
        dat5.opton(1) = 'j';
        mainstate.loaded = 1;
        dat9 = Dat9{-10, -50, 110, 50};
    }
    void TearDown() override {
        exit_program_hook = iosexitprogram;
        os_message_box_set_responder({});
        AppTest::TearDown();
    }
};
