// The Flowlines command: the map file chosen in its dialog, replaced when
// the user agrees, and its DXF output read back by a DXF library.
#include "app/commands/flowlinecmd.h"

#include <filesystem>
#include <string>
#include <vector>

#include "app/state/mainstate.h"
#include "lib/window/text.h"
#include "platform/controls/os_commondlg.h"
#include "platform/controls/os_msgbox.h"
#include "tests/app/support/dialog_script.h"
#include "tests/app/support/flowline_test.h"

TEST_F(FlowlineTest, CommandWritesDxfThatAReaderAccepts) {
    // These five flowline records are what the command finally reads; they are written again after
    // the old map file is made from "old".
    write_flow({fl("ma", 1, 1), fl("da", 20, 2), fl("pm", 30, 3), fl("da", 40, 4), fl("da", 50, 50)});
    flowline_state.flowfile = txt_fixed("flow.txt", TextLength);
    // The save dialog asks before it replaces an old map file; the old one
    // is chosen here, and replaced.
    write_flow({"old"});
    // flow.dxf now exists, so saving to it makes the command ask about replacing it.
    std::filesystem::copy_file("flow.txt", "flow.dxf");
    write_flow({fl("ma", 1, 1), fl("da", 20, 2), fl("pm", 30, 3), fl("da", 40, 4), fl("da", 50, 50)});
    std::vector<OsCommonDialogRequest> asked;
    // Each save dialog request is recorded and answered with OK and flow.dxf in the test
    // directory, the file copied above.
    os_common_dialog_set_responder([&](const OsCommonDialogRequest& rq) {
        asked.push_back(rq);
        OsCommonDialogAnswer a;
        a.ok = true;
        a.files = {dir.path().string() + "/flow.dxf"};
        return a;
    });
    std::vector<std::string> questions;
    // Each message box is recorded and answered Yes, which agrees to the replacement.
    os_message_box_set_responder([&](const OsMessageBoxRequest& r) {
        questions.push_back(r.text);
        return OS_IDYES;
    });
    flowline_state.flowmap = txt_fixed("old.dxf", TextLength);
    // Browse for the map file, then Convert; DXF stays chosen.
    ScopedDialogScript user({{1054}, {1003}});
    flowline_state.flowfmt = 2;
    flowline_state.flowmode = 1;
    cmd_flowlines();
    // The responders are cleared at once, so that no later call reaches these lambdas, which hold
    // references to this test's locals.
    os_common_dialog_set_responder({});
    os_message_box_set_responder({});
    ASSERT_EQ(asked.size(), 1u);
    EXPECT_EQ(asked[0].title, "Write map file");
    EXPECT_EQ(asked[0].kind, OsCommonDialogKind::Save);
    ASSERT_EQ(questions.size(), 1u);
    EXPECT_NE(questions[0].find("Do you want to replace it?"), std::string::npos) << questions[0];
    // The dialog must open with no name filled in, even though flowmap held old.dxf.
    EXPECT_TRUE(asked[0].name.empty()) << asked[0].name;
    ASSERT_TRUE(errors().empty()) << errors()[0];
    EXPECT_EQ(flowline_state.flowfmt, 2);
    EXPECT_EQ(mainstate.showmaps, 1);
    EXPECT_EQ(txt_trim(map_bln.mapfile(4)), dir.path().string() + "/zeltramo.bln");
    EXPECT_EQ(block_counts("zeltramo.bln"), (std::vector<int>{2, 5, 2}));
    EXPECT_EQ(txt_trim(flowline_state.flowmap), dir.path().string() + "/flow.dxf");
    ASSERT_TRUE(std::filesystem::exists("flow.dxf"));
    // echo rc=$? prints the import's exit code, so the test is skipped only when the import fails.
    if (run_command("/usr/bin/python3 -c 'import ezdxf' 2>&1; echo rc=$?").find("rc=0") == std::string::npos)
        GTEST_SKIP() << "python3-ezdxf is not installed";
    const std::string out = run_command(
        "/usr/bin/python3 -c \"import ezdxf; d = ezdxf.readfile('flow.dxf'); a = d.audit(); "
        "print(len(a.errors), len(d.modelspace().query('POLYLINE')))\" 2>&1");
    // The audit must report 0 errors and the model space must hold 3 POLYLINE entities, printed as
    // "0 3".
    EXPECT_EQ(out, "0 3\n");
}

// A conversion that writes no map file leaves layer 4 as the user had it.
TEST_F(FlowlineTest, CommandThatFailsKeepsLayer4) {
    // Layer 4 starts as roads.bln, and every case must leave that name in place.
    map_bln.mapfile(4) = txt_fixed("roads.bln", TextLength);
    struct Case {
        const char* what;
        std::vector<std::string> flow;
        const char* map;
        int fmt;
    } cases[] = {
        {"unreadable flowline file, BLN", {fl("ma", 1, 1), "da  abc       2.0"}, "out.bln", 1},
        {"map file in a folder that is not there", {fl("ma", 1, 1), fl("da", 2, 2)}, "no-such-dir/out.bln", 1},
        {"unreadable flowline file, DXF", {fl("ma", 1, 1), "da  abc       2.0"}, "out.dxf", 2},
    };
    // errors is cleared for each case so that each failure is counted alone, and SCOPED_TRACE adds
    // the case text to every message.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        errors().clear();
        write_flow(c.flow);
        flowline_state.flowfile = txt_fixed("flow.txt", TextLength);
        flowline_state.flowmap = txt_fixed(c.map, TextLength);
        flowline_state.flowfmt = c.fmt;
        flowline_state.flowmode = 1;
        // Each case presses only Convert, with the map name and format already set.
        ScopedDialogScript user({{1003}});
        cmd_flowlines();
        // Each failed conversion must report exactly one error.
        EXPECT_EQ(errors().size(), 1u);
        EXPECT_EQ(txt_trim(map_bln.mapfile(4)), "roads.bln");
    }
}
