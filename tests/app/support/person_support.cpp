/*
 * Drives the whole program through real input for PersonTest: SetUp copies the samples into the
 * working directory, routes the program's exits into the fixture's exits, and begins user input.
 * run starts a session of OsUserStep actions, then runs the program's startup and main loop until
 * it ends. Each step is a description, a flag and an action that returns true once the step is
 * taken. Steps that wait for a box, dialog or field return false until it is up. A step that never
 * becomes ready grabs the screen, reports and ends the process.
 */
#include "tests/app/support/person_support.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>

#include "app/commands/mainprog.h"
#include "app/state/mainstate.h"
#include "lib/dialog/dialog.h"
#include "lib/window/exitprog.h"
#include "lib/window/startup.h"
#include "lib/window/quinda_state.h"
#include "platform/controls/os_dialog.h"
#include "platform/application/os_window.h"
#include "platform/system/os_file.h"

namespace {

// Points at the running fixture's exits between SetUp and TearDown; record_exit ignores exits
// while it is null.
std::vector<int>* exits_seen = nullptr;
void record_exit(std::string_view, int code) {
    if (exits_seen) exits_seen->push_back(code);
}

// How long a person waits for the program before giving up.
constexpr int PatienceMs = 30000;

// A static, so the non-capturing stuck callback in run can name the test.
std::string& current_test() {
    static std::string name;
    return name;
}

}  // namespace

std::string PersonTest::grab_dir() {
    const std::string d = std::string(QUINDA_BINARY_DIR) + "/person-grabs";
    // Created when missing; a directory that already exists is left as it is.
    std::filesystem::create_directories(d);
    return d;
}

void PersonTest::SetUp() {
    AppTest::SetUp();
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    // Stored as "Suite.Name" for grab file names and stuck reports.
    current_test() = std::string(info->test_suite_name()) + "." + info->name();
    for (const auto& f : std::filesystem::directory_iterator(std::string(QUINDA_SOURCE_DIR) + "/samples"))
        std::filesystem::copy_file(f.path(), f.path().filename());
    exits_seen = &exits;
    exit_program_hook = record_exit;
    os_user_begin();
}

void PersonTest::TearDown() {
    os_user_end();
    // The normal exit routine is put back so later code ends the process as usual.
    exit_program_hook = iosexitprogram;
    exits_seen = nullptr;
    AppTest::TearDown();
}

void PersonTest::run(std::vector<OsUserStep> steps) {
    os_user_session(std::move(steps), PatienceMs, [](const std::string& what) {
        const std::string png = os_path_join(grab_dir(), current_test() + "-stuck.png");
        os_user_grab_screen(png);
        std::fprintf(stderr, "%s: the program never became ready for: %s (screen: %s)\n", current_test().c_str(),
                     what.c_str(), png.c_str());
        std::fflush(stderr);
        // _Exit ends the process at once with status 3, without destructors or atexit handlers.
        std::_Exit(3);
    });
    // The end of the program is recorded, never the end of the test program.
    exit_program_hook = record_exit;
    ASSERT_EQ(main_startup(), 0);
    // The test program's own arguments are not the program's.
    mainstate.femname.assign(TextLength, ' ');
    interactive_start();
    main_loop();
    // Every step must have been taken by the time the loop ends.
    EXPECT_EQ(os_user_steps_left(), 0u);
    os_user_session_end();
}

void PersonTest::restart() {
    // Between two runs: state, recorded exits, exit hook and user input are all set back as in
    // SetUp.
    reset_all_state();
    exits.clear();
    exit_program_hook = record_exit;
    os_user_begin();
}

OsUserStep PersonTest::idle(std::string what, std::function<void()> act) {
    // The action always returns true, so the step counts as taken after one call.
    return {std::move(what), true, [act = std::move(act)] {
                act();
                return true;
            }};
}

OsUserStep PersonTest::answer(std::string says, std::string button) {
    std::string what = "answer " + button + " to \"" + says + "\"";
    return {std::move(what), false, [says = std::move(says), button = std::move(button)] {
                std::string text;
                // Not taken while no message box is up, so the session tries again later.
                if (!os_user_message_box_up(&text)) return false;
                // Wrong text records a failure but the box is still answered, so the run goes on.
                EXPECT_NE(text.find(says), std::string::npos) << "the message box says: " << text;
                return os_user_answer_message_box(button);
            }};
}

OsUserStep PersonTest::answer_if_asked(std::string says, std::string button) {
    std::string what = "answer " + button + " if asked \"" + says + "\"";
    return {std::move(what), false, [says = std::move(says), button = std::move(button)] {
                std::string text;
                // Only a box whose text contains `says` is answered; otherwise
                // os_waiting_for_input decides whether the step is taken.
                if (os_user_message_box_up(&text) && text.find(says) != std::string::npos)
                    return os_user_answer_message_box(button);
                return os_waiting_for_input();
            }};
}

OsUserStep PersonTest::menu(std::vector<std::string> path) {
    std::string what = "menu";
    for (const auto& p : path) what += " > " + p;
    return {what, true, [path = std::move(path), what] {
                // A missing item records a failure but the step still counts as taken.
                const bool found = os_user_menu(frame(), path);
                EXPECT_TRUE(found) << what;
                return true;
            }};
}

OsUserStep PersonTest::toolbar(int index) {
    return {"tool-bar button " + std::to_string(index), true, [index] {
                const OsWindow bar = wtab.hToolbar[0][0] ? wtab.hToolbar[0][0] : 0;
                // any ends as the last nonzero toolbar handle in slot 0, or as hToolbar[0][0] when
                // every entry is zero.
                OsWindow any = bar;
                for (OsWindow t : wtab.hToolbar[0])
                    if (t) any = t;
                EXPECT_TRUE(os_user_toolbar(any, index));
                return true;
            }};
}

OsUserStep PersonTest::file(std::string name, std::string button) {
    std::string what = "file dialog: " + name;
    return {std::move(what), false, [name = std::move(name), button = std::move(button)] {
                std::string accept;
                if (!os_user_file_dialog_up(&accept)) return false;
                // An empty button skips the check on the accept button's text.
                if (!button.empty()) {
                    EXPECT_EQ(accept, button);
                }
                return os_user_answer_file_dialog(name);
            }};
}

OsUserStep PersonTest::key(std::int32_t vk, std::uint32_t mods) {
    return idle("key " + std::to_string(vk), [vk, mods] { os_user_key(vk, mods); });
}

OsUserStep PersonTest::menu_key(std::string sight, std::int32_t vk, std::string grab_name) {
    std::string what = "key " + std::to_string(vk) + " with \"" + sight + "\" shown";
    // The flag is true only when no sight is awaited.
    const bool idle = sight.empty();
    return {std::move(what), idle, [sight = std::move(sight), vk, grab_name = std::move(grab_name)] {
                // Waits until the menus show exactly `sight`; the screen is grabbed just before
                // the key.
                if (os_user_menu_sight(frame()) != sight) return false;
                if (!grab_name.empty())
                    os_user_grab_screen(os_path_join(grab_dir(), current_test() + "-" + grab_name + ".png"));
                os_user_key(vk);
                return true;
            }};
}

OsUserStep PersonTest::click_map(std::int32_t x, std::int32_t y, std::int32_t button) {
    return idle("click in the map at " + std::to_string(x) + "," + std::to_string(y),
                [x, y, button] { os_user_click(map(), x, y, button); });
}

OsUserStep PersonTest::click_field(int dialog, int field) {
    return {"click field " + std::to_string(field) + " of dialog " + std::to_string(dialog), true, [dialog, field] {
                const OsWindow f = dialog_field(dialog, field);
                // Waits while the field does not exist or is hidden.
                if (!f || !os_is_window_visible(f)) return false;
                os_user_click_window(f);
                return true;
            }};
}

void PersonTest::select_field_text(OsWindow field) {
    os_user_click_window(field);
    // Home then Shift+End selects the field's whole line.
    os_user_key(OS_VK_HOME);
    os_user_key(OS_VK_END, OS_IN_SHIFT);
}

OsUserStep PersonTest::typing_into(int dialog, int field, const std::string& text, std::function<void()> type) {
    return {"type " + text + " into field " + std::to_string(field) + " of dialog " + std::to_string(dialog), true,
            [dialog, field, type = std::move(type)] {
                const OsWindow f = dialog_field(dialog, field);
                if (!f || !os_is_window_visible(f)) return false;
                select_field_text(f);
                // Delete clears the selection, so the field is emptied even when the typed text is
                // empty.
                os_user_key(OS_VK_DELETE);
                type();
                return true;
            }};
}

OsUserStep PersonTest::type_field(int dialog, int field, std::string text) {
    return typing_into(dialog, field, text, [text] { os_user_type(text); });
}

OsUserStep PersonTest::type_field_utf8(int dialog, int field, std::string utf8) {
    return typing_into(dialog, field, utf8, [utf8] { os_user_type_utf8(utf8); });
}

namespace {

// A modal toolkit dialog other than a message box or a file dialog is up.
bool other_toolkit_dialog_up() {
    // True only for a modal dialog that is neither a message box nor a file dialog.
    return os_user_modal_up() && !os_user_message_box_up() && !os_user_file_dialog_up();
}

}  // namespace

OsUserStep PersonTest::toolkit_dialog(std::string title, std::string button) {
    return {"toolkit dialog " + title, false, [title, button] {
                std::string t;
                // A title without `title` records a failure, but the button is still pressed.
                if (!other_toolkit_dialog_up() || !os_user_modal_up(&t)) return false;
                EXPECT_NE(t.find(title), std::string::npos) << t;
                return os_user_press_button(button);
            }};
}

OsUserStep PersonTest::choose(std::string label, std::string item) {
    return {"choose " + item + " for " + label, false, [label, item] {
                if (!other_toolkit_dialog_up()) return false;
                // Taken only once the list's choice starts with item.
                return os_user_choose(label, item) && os_user_choice(label).rfind(item, 0) == 0;
            }};
}

OsUserStep PersonTest::tick(std::string button) {
    return {"tick " + button, false, [button] {
                if (!other_toolkit_dialog_up()) return false;
                // Taken only when the press leaves the button checked; otherwise it is pressed
                // again at the next try.
                return os_user_press_button(button) && os_user_checked(button);
            }};
}

OsUserStep PersonTest::grab(std::string name) {
    return idle("grab " + name,
                [name] { os_user_grab_screen(os_path_join(grab_dir(), current_test() + "-" + name + ".png")); });
}

OsUserStep PersonTest::close_main() {
    return idle("close box of the main window", [] { os_user_close(frame()); });
}

OsWindow PersonTest::frame() { return wtab.wWindow[0]; }
OsWindow PersonTest::map() { return wtab.hClient[0]; }

OsWindow PersonTest::dialog_field(int dialog, int field) {
    const std::int32_t slot = yydialogfind(dialog);
    // A slot of 0 or less means the dialog was not found.
    if (slot <= 0) return 0;
    const OsWindow d = dlgtab.hDialogList[static_cast<std::size_t>(slot)];
    return d ? os_get_dlg_item(d, field) : 0;
}

std::vector<std::int64_t> PersonTest::pixels(OsWindow w) {
    const OsPoint size = os_surface_size(w);
    std::vector<std::int64_t> px;
    for (int y = 0; y < size.y; ++y)
        for (int x = 0; x < size.x; ++x) px.push_back(os_surface_pixel(w, x, y));
    return px;
}

std::size_t PersonTest::differing(const std::vector<std::int64_t>& a, const std::vector<std::int64_t>& b) {
    // Sizes 100 and 120 give 120.
    if (a.size() != b.size()) return std::max(a.size(), b.size());
    std::size_t n = 0;
    // Each differing pixel adds 1 through the bool conversion.
    for (std::size_t i = 0; i < a.size(); ++i) n += a[i] != b[i];
    return n;
}

bool PersonTest::dialog_up(int dialog) {
    const std::int32_t slot = yydialogfind(dialog);
    if (slot <= 0) return false;
    const OsWindow d = dlgtab.hDialogList[static_cast<std::size_t>(slot)];
    // The dialog counts as up only while its window exists and is visible.
    return d && os_is_window_visible(d);
}
