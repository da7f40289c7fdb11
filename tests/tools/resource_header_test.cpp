// The resource compiler's header of names: what a script defines, as the
// constants a program includes, so that the script and the program share
// one definition of each id.
#include <gtest/gtest.h>

#include <string>

#include "platform/system/os_error.h"
#include "platform/system/os_file.h"
#include "platform/system/os_process.h"
#include "tests/support/quinda_test.h"

namespace {

// Runs the compiler through the shell (the build folder's path may hold
// blanks) with the arguments given; its exit code.
int compile(const std::string& arguments) {
    const std::string command = "'" + std::string(QUINDA_RC) + "' " + arguments + " 2> err.txt";
    std::int32_t p = -1;
    if (os_process_start(command, p) != OS_OK) return -1;
    int code = -1;
    if (os_process_wait(p, -1, code) != OS_OK) code = -1;
    os_process_close(p);
    return code;
}

bool exists(const char* name) { return os_path_kind(name) != OsPathKind::Absent; }

}  // namespace

TEST(ResourceHeader, NamesOfTheScriptAsConstantsByValue) {
    TempDir dir(true);
    write_file("ids.qrs",
               "define MenuOpen 40001\n"
               "define First MenuOpen\n"
               "define Popup 40002\n"
               "define Both WS_POPUP | 1\n"
               "define Small 7\n"
               "menu 30001\n item \"Open\" MenuOpen\n popup \"More\"\n  item \"x\" Small\n end\nend\n"
               "data rcdata 30001 words Popup 2 0 words 0 end\n");
    ASSERT_EQ(compile("--header ids.h --depfile ids.d ids.qrs"), 0) << read_file("err.txt");
    const std::string h = read_file("ids.h");
    // In order of their values, a name defined by another taking its value;
    // a value past 32 bits in a constant that holds it.
    const char* lines[] = {
        "inline constexpr std::int32_t Small = 7;\n",
        "inline constexpr std::int32_t First = 40001;\n"
        "inline constexpr std::int32_t MenuOpen = 40001;\n"
        "inline constexpr std::int32_t Popup = 40002;\n",
        "inline constexpr std::int64_t Both = 2147483649;\n",
    };
    std::size_t at = 0;
    for (const char* l : lines) {
        const std::size_t found = h.find(l, at);
        ASSERT_NE(found, std::string::npos) << l << "\n in:\n" << h;
        at = found;
    }
    EXPECT_NE(h.find("#pragma once"), std::string::npos);
    EXPECT_NE(read_file("ids.d").find("ids.qrs"), std::string::npos);
    // No bundle is written beside it.
    EXPECT_EQ(h.find("OsResourceRegistrar"), std::string::npos);
}

// A header is written only from scripts the compiler takes whole, and its
// names have one value each; otherwise nothing is written.
TEST(ResourceHeader, FaultsWriteNoHeader) {
    TempDir dir(true);
    write_file("a.qrs", "define Id 1\n");
    write_file("b.qrs", "define Id 2\n");
    write_file("c.qrs", "define Id 1\n");
    write_file("bad.qrs", "define Id 1\nmenu Id\n item \"x\" Nothing\nend\n");
    struct Case {
        const char* arguments;
        const char* message;
    };
    const Case cases[] = {
        {"--header h.h bad.qrs", "bad.qrs:3: error: unknown name 'Nothing'"},
        {"--header h.h a.qrs b.qrs", "b.qrs: error: 'Id' is defined as 2 here and as 1 in a.qrs"},
        {"--header h.h --bundle b a.qrs", "usage: quinda_rc"},
        {"--header h.h --output o.cpp a.qrs", "usage: quinda_rc"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(compile(c.arguments), 1) << c.arguments;
        EXPECT_NE(read_file("err.txt").find(c.message), std::string::npos)
            << c.arguments << "\n got: " << read_file("err.txt");
        EXPECT_FALSE(exists("h.h")) << c.arguments;
        EXPECT_FALSE(exists("o.cpp")) << c.arguments;
    }
    // The same value in two scripts is one name.
    EXPECT_EQ(compile("--header h.h a.qrs c.qrs"), 0) << read_file("err.txt");
    EXPECT_NE(read_file("h.h").find("inline constexpr std::int32_t Id = 1;\n"), std::string::npos);
}
