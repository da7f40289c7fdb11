// The program run with windows on a real display, as a person starts it:
// under a virtual X server with a window manager, the settings question
// answered and the main window closed by the window manager's close key.
// The run ends as End ends it, exit code 0 and the settings file written;
// a sanitizer build checks for leaks at that end, so a leak fails here.
#include <sys/stat.h>
#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "tests/app/support/app_test.h"

namespace {

class WindowedRunTest : public AppTest {
protected:
    TempDir dir{true};
};

}  // namespace

TEST_F(WindowedRunTest, SettingsStartThenCloseBoxEndsCleanly) {
    for (const char* p : {"Xvfb", "openbox", "xdotool", "xprop", "timeout"})
        if (!have_program(p)) GTEST_SKIP() << p << " is not installed";
    for (const auto& f : std::filesystem::directory_iterator(std::string(QUINDA_SOURCE_DIR) + "/samples"))
        std::filesystem::copy_file(f.path(), f.path().filename());
    const std::string before = read_file("zeltramo.ini");
    struct stat old {};
    ASSERT_EQ(stat("zeltramo.ini", &old), 0);
    // Every step waits for what it needs (the server, a window manager that
    // has taken over the screen, a window with its title), never for a
    // fixed time; a wait gives up after two minutes, or at once when the
    // program has ended, and the servers go whatever happens. The keyboard
    // library of the X connection takes names from the server's replies by
    // their length, with no terminating NUL; the sanitizer's strict string
    // checks take that for a read past the reply, so they are off for this
    // run (the leak check and the rest stay as set).
    write_file("run.sh", std::string(R"sh(set -u
limit=120
# Runs the command until it succeeds: false after $limit seconds, or once
# the process named by $watch (when set) has ended.
until_ok() {
  deadline=$(( $(date +%s) + limit ))
  while :; do
    "$@" >/dev/null 2>&1 && return 0
    if [ -n "${watch:-}" ] && ! kill -0 "$watch" 2>/dev/null; then return 1; fi
    [ "$(date +%s)" -ge "$deadline" ] && return 1
    sleep 0.05
  done
}
Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp 3>display.txt 2>/dev/null & xvfb=$!
trap 'kill $xvfb 2>/dev/null' EXIT
until_ok test -s display.txt || { echo 'no X server' >&2; exit 1; }
export DISPLAY=:$(cat display.txt)
openbox >/dev/null 2>&1 & wm=$!
trap 'kill $wm $xvfb 2>/dev/null' EXIT
# xprop succeeds also when the root has no such property: its answer is read.
wm_running() { xprop -root _NET_SUPPORTING_WM_CHECK | grep -q 'window id'; }
until_ok wm_running || { echo 'no window manager' >&2; exit 1; }
# As outside a desktop session: no runtime folder named.
unset XDG_RUNTIME_DIR
QT_QPA_PLATFORM=xcb ASAN_OPTIONS="${ASAN_OPTIONS:-}:strict_string_checks=0" \
  timeout -s KILL 300 ')sh") + ZELTRAMO_PROGRAM + R"sh(' >/dev/null 2>stderr.txt & program=$!
watch=$program
# Keys to the shown window whose title matches, once it is there and active.
# They go through the keyboard as a person's do, not sent to the window: a
# window that a key closes at once must not fail the key.
activated() { timeout 5 xdotool search --onlyvisible --name "$1" windowactivate --sync; }
keys() { until_ok activated "$1" && xdotool key "$2"; }
keys '^Input$' alt+y || echo 'no question' >&2
keys 'demo[.]fem$' alt+F4 || echo 'no main window' >&2
wait $program
)sh");
    const int st = std::system("sh run.sh 2>steps.txt");
    const std::string err = read_file("stderr.txt"), steps = read_file("steps.txt");
    ASSERT_TRUE(WIFEXITED(st)) << steps << err;
    EXPECT_EQ(WEXITSTATUS(st), 0) << steps << err;
    EXPECT_TRUE(steps.empty()) << steps;
    // Nothing of the toolkit's either: a run outside a desktop session (no
    // runtime folder named, as here) writes no notice.
    EXPECT_EQ(err, "") << err;
    // End wrote the settings again (a new file), from the state the start read.
    struct stat now {};
    ASSERT_EQ(stat("zeltramo.ini", &now), 0);
    EXPECT_NE(now.st_ino, old.st_ino);
    EXPECT_EQ(read_file("zeltramo.ini"), before);
}
