#include "tests/dialog/dialog_fixture.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string_view>
#include <type_traits>
#include <vector>

#include "lib/dialog/commondlg.h"
#include "lib/window/errorbox.h"
#include "lib/window/text.h"
#include "platform/controls/os_commondlg.h"
#include "platform/testinput/os_user.h"

namespace {

// The box's buttons, icon and default answer are taken by name only: a bare
// number, or a name of the wrong kind in its place, does not compile.
template <auto Box>
constexpr bool takes(auto buttons, auto icon, auto answer) {
    return std::is_invocable_v<decltype(Box), decltype(buttons), decltype(icon), decltype(answer), std::string_view,
                               std::string_view>;
}
template <auto Box>
constexpr bool takes_names_only() {
    return takes<Box>(BoxOk, IconNone, AnswerOk) && !takes<Box>(0, 3, 1) && !takes<Box>(BoxOk, 3, AnswerOk) &&
           !takes<Box>(BoxOk, IconNone, 1) && !takes<Box>(IconNone, BoxOk, AnswerOk) &&
           !takes<Box>(BoxOk, AnswerOk, IconNone);
}
static_assert(takes_names_only<&WMessageBox>());
static_assert(takes_names_only<&yywmessagebox>());

class MessageBoxTest : public DialogTest {
protected:
    void answer(int id) {
        os_message_box_set_responder([this, id](const OsMessageBoxRequest& r) {
            seen = r;
            return id;
        });
    }
    OsMessageBoxRequest seen;
};

TEST_F(MessageBoxTest, ButtonSetsAndTheirDefaultButtons) {
    // Per set: the button set's style and the default position for defaults 0, 1, 2.
    // Codes outside the six sets (a number cast in) give the OK box.
    struct Case {
        MessageBoxButtons buttons;
        unsigned set;
        int position[3];
    } const cases[] = {
        {BoxOk, OS_MB_OK, {1, 1, 1}},
        {BoxOkCancel, OS_MB_OKCANCEL, {2, 1, 2}},
        {BoxRetryCancel, OS_MB_RETRYCANCEL, {2, 1, 2}},
        {BoxYesNo, OS_MB_YESNO, {2, 1, 2}},
        {BoxYesNoCancel, OS_MB_YESNOCANCEL, {3, 1, 2}},
        {BoxAbortRetryIgnore, OS_MB_ABORTRETRYIGNORE, {3, 2, 1}},
        {static_cast<MessageBoxButtons>(7), OS_MB_OK, {1, 1, 1}},
        {static_cast<MessageBoxButtons>(-1), OS_MB_OK, {1, 1, 1}},
    };
    const MessageBoxResult defaults[] = {AnswerCancel, AnswerOk, AnswerNo};
    answer(OS_IDOK);
    for (const Case& c : cases) {
        for (int def = 0; def <= 2; ++def) {
            SCOPED_TRACE(testing::Message() << "buttons " << c.buttons << " default " << defaults[def]);
            WMessageBox(c.buttons, IconQuestion, defaults[def], "Question  ", "Title   ");
            EXPECT_EQ(seen.style & OS_MB_TYPEMASK, c.set);
            EXPECT_EQ(seen.style & OS_MB_ICONMASK, OS_MB_ICONQUESTION);
            EXPECT_EQ(static_cast<int>((seen.style & OS_MB_DEFMASK) >> 8) + 1, c.position[def]);
            EXPECT_EQ(seen.text, "Question");
            EXPECT_EQ(seen.caption, "Title");
        }
    }
}

TEST_F(MessageBoxTest, AnswersFailuresAndState) {
    struct Case {
        MessageBoxButtons buttons;
        int answer;
        int result;
    } const cases[] = {{BoxOkCancel, OS_IDOK, 1}, {BoxYesNoCancel, OS_IDYES, 1}, {BoxRetryCancel, OS_IDRETRY, 1},
                       {BoxOkCancel, OS_IDCANCEL, 0}, {BoxAbortRetryIgnore, OS_IDIGNORE, 0}, {BoxYesNo, OS_IDNO, 2},
                       {BoxAbortRetryIgnore, OS_IDABORT, 2}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.answer);
        answer(c.answer);
        dialog_state.exit_field = 5;
        WMessageBox(c.buttons, IconNone, AnswerOk, "x", "y");
        EXPECT_EQ(dialog_state.last_result, c.result);
        EXPECT_EQ(dialog_state.exit_field, 0);
        EXPECT_EQ(infoerror(1), 0);
    }
    // Escape on a Yes/No/Cancel box is its Cancel.
    answer(OS_IDCANCEL);
    WMessageBox(BoxYesNoCancel, IconNone, AnswerOk, "x", "y");
    EXPECT_EQ(dialog_state.last_result, 0);
    // A box that cannot be shown: 1004, the result stays.
    answer(OS_IDNO);
    WMessageBox(BoxYesNo, IconNone, AnswerOk, "x", "y");
    answer(0);
    WMessageBox(BoxYesNo, IconNone, AnswerOk, "x", "y");
    EXPECT_EQ(infoerror(1), 1004);
    EXPECT_EQ(dialog_state.last_result, 2);
    // The text and the caption end at a NUL, whatever follows it.
    answer(OS_IDOK);
    WMessageBox(BoxOk, IconNone, AnswerOk, std::string_view("Saved\0 junk  ", 13), std::string_view("Grid\0x", 6));
    EXPECT_EQ(seen.text, "Saved");
    EXPECT_EQ(seen.caption, "Grid");
    EXPECT_EQ(wtab.wBlitOn, 0);
    EXPECT_TRUE(os_is_window_enabled(wtab.wWindow[0]));
}

TEST_F(MessageBoxTest, DisablesAroundTheBoxAndLeavesTheSemiModelessDialogEnabled) {
    WDialogLoad(705);
    WDialogShow(-1, -1, 0, 3);
    const OsHandle semi = dlg();
    bool root_disabled = false, semi_disabled = false;
    os_message_box_set_responder([&](const OsMessageBoxRequest&) {
        root_disabled = !os_is_window_enabled(wtab.wWindow[0]);
        semi_disabled = !os_is_window_enabled(semi);
        return OS_IDOK;
    });
    WMessageBox(BoxOk, IconNone, AnswerOk, "x", "y");
    EXPECT_TRUE(root_disabled);
    EXPECT_FALSE(semi_disabled);  // the box is owned by it
    EXPECT_TRUE(os_is_window_enabled(semi));
    EXPECT_FALSE(os_is_window_enabled(wtab.wWindow[0]));
}

TEST_F(MessageBoxTest, ReportModeFourAsksThroughTheLibrarysBox) {
    idebuglevel(4);
    answer(OS_IDOK);
    yyerror(1005, "WDialogShow");
    EXPECT_EQ(seen.caption, "Library Error");
    EXPECT_EQ(seen.style & OS_MB_TYPEMASK, OS_MB_OKCANCEL);
    EXPECT_EQ(dialog_state.last_result, 1);
}

// Every modal phase over a top-level dialog: the program's window is shown
// from its snapshot while the box or common dialog is up, and afterwards
// the focus is back on the field that had it, though the system's dialog
// took the keyboard meanwhile.
TEST_F(MessageBoxTest, ModalPhasesSnapshotTheWindowAndGiveTheFocusBack) {
    ASSERT_EQ(load_show(700), 0);
    const OsHandle field = item(7002);
    bool snapshot = false;
    auto while_up = [&] {
        snapshot = wtab.hImage[0] != 0 && wtab.wBlitOn == 1;
        os_set_focus(0);
    };
    os_message_box_set_responder([&](const OsMessageBoxRequest&) {
        while_up();
        return OS_IDOK;
    });
    os_common_dialog_set_responder([&](const OsCommonDialogRequest&) {
        while_up();
        return OsCommonDialogAnswer{};
    });
    struct Case {
        const char* what;
        std::function<void()> run;
    } const cases[] = {
        {"message box", [] { WMessageBox(BoxOk, IconNone, AnswerOk, "Text", "Caption"); }},
        {"file", [] {
             std::string name = txt_fixed("a.fem", 40);
             WSelectFile("All|*|", 0, name, "Open");
         }},
        {"colour", [] {
             std::int32_t colour = 255;
             WSelectColour(colour);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        os_set_focus(field);
        settle();
        snapshot = false;
        c.run();
        EXPECT_TRUE(snapshot);
        EXPECT_EQ(wtab.hImage[0], 0);
        EXPECT_EQ(os_get_focus(), field);
    }
    os_message_box_set_responder({});
    os_common_dialog_set_responder({});
}

// The box as a person sees it: each set's buttons from left to right as
// they are laid out; a click on one of them, Return for the default button
// (the one the default answer names) and Escape for Cancel (or the single
// OK) give the answer of that button.
TEST_F(MessageBoxTest, APersonSeesTheButtonsInTheSetsOrderAndPressesThem) {
    struct Case {
        MessageBoxButtons buttons;
        MessageBoxResult default_answer;
        std::vector<std::string> shown;  // left to right
        const char* press;               // a button's text, "Return" or "Escape"
        MessageBoxResult result;
    } const cases[] = {
        {BoxOk, AnswerOk, {"OK"}, "OK", AnswerOk},
        {BoxOk, AnswerOk, {"OK"}, "Escape", AnswerOk},
        {BoxOkCancel, AnswerOk, {"OK", "Cancel"}, "Cancel", AnswerCancel},
        {BoxOkCancel, AnswerCancel, {"OK", "Cancel"}, "Return", AnswerCancel},
        {BoxRetryCancel, AnswerOk, {"Retry", "Cancel"}, "Retry", AnswerOk},
        {BoxYesNo, AnswerNo, {"Yes", "No"}, "Yes", AnswerOk},
        {BoxYesNoCancel, AnswerNo, {"Yes", "No", "Cancel"}, "Return", AnswerNo},
        {BoxYesNoCancel, AnswerOk, {"Yes", "No", "Cancel"}, "Escape", AnswerCancel},
        {BoxAbortRetryIgnore, AnswerOk, {"Abort", "Retry", "Ignore"}, "Abort", AnswerNo},
        {BoxAbortRetryIgnore, AnswerOk, {"Abort", "Retry", "Ignore"}, "Return", AnswerOk},
        {BoxAbortRetryIgnore, AnswerCancel, {"Abort", "Retry", "Ignore"}, "Ignore", AnswerCancel},
        {BoxAbortRetryIgnore, AnswerNo, {"Abort", "Retry", "Ignore"}, "Return", AnswerNo},
    };
    os_message_box_set_responder({});
    os_user_begin();
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "buttons " << c.buttons << ", " << c.press);
        std::vector<std::string> shown;
        os_user_session({{"the box is up; its buttons read and one pressed", false,
                          [&] {
                              std::vector<OsUserButton> buttons;
                              if (!os_user_message_box_buttons(buttons) || buttons.size() != c.shown.size())
                                  return false;
                              std::sort(buttons.begin(), buttons.end(),
                                        [](const OsUserButton& a, const OsUserButton& b) { return a.x < b.x; });
                              for (const OsUserButton& b : buttons) shown.push_back(b.text);
                              const std::string_view press = c.press;
                              if (press == "Return" || press == "Escape") {
                                  os_user_key(press == "Return" ? OS_VK_RETURN : OS_VK_ESCAPE);
                                  return true;
                              }
                              return os_user_answer_message_box(c.press);
                          }}},
                        60000, [](const std::string& what) {
                            std::fprintf(stderr, "never ready for: %s\n", what.c_str());
                            std::fflush(stderr);
                            std::_Exit(3);
                        });
        dialog_state.last_result = AnswerNone;
        WMessageBox(c.buttons, IconQuestion, c.default_answer, "Question", "Title");
        EXPECT_EQ(os_user_steps_left(), 0u);
        os_user_session_end();
        EXPECT_EQ(shown, c.shown);
        EXPECT_EQ(dialog_state.last_result, c.result);
    }
    os_user_end();
}

}  // namespace
