// The test programs' sources are compiled four to an object: a function a
// test file keeps to itself is named by no other file of its area, or a
// call of the one could take the other (tools/test-local-names.py).
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "tests/support/quinda_test.h"

namespace {

// What the check says of the tests folder TESTS, and its exit status last.
std::string checked(const std::string& tests) {
    return command_output("python3 '" QUINDA_SOURCE_DIR "/tools/test-local-names.py' '" + tests +
                          "' 2>&1; echo \"exit $?\"");
}

TEST(TestSources, AFunctionAFileKeepsToItselfIsNoOtherFilesOfItsArea) {
    EXPECT_EQ(checked(QUINDA_SOURCE_DIR "/tests"), "exit 0\n");
}

// Overloads from two files of an area are named, with the area and both
// files; one file's own overloads, members, another area's function of the
// name and the support folder's are not.
TEST(TestSources, TheCheckNamesOverloadsFromTwoFilesOfOneArea) {
    TempDir dir;
    std::filesystem::create_directories(dir.file("a/deep"));
    std::filesystem::create_directories(dir.file("b"));
    std::filesystem::create_directories(dir.file("support"));
    write_file(dir.file("a/x_test.cpp"),
               "namespace {\n\nbool same(float a, double b) { return a == b; }\nbool same(int a, int b);\n"
               "struct Box {\n    int near(int x) { return x; }\n};\n\n}  // namespace\n");
    write_file(dir.file("a/deep/y_test.cpp"),
               "namespace app {\nnamespace {\n\nstatic inline bool same(double a, double b) { return a == b; }\n"
               "int near(int x) { return x; }\n\n}  // namespace\n}  // namespace app\n");
    write_file(dir.file("a/z_test.cpp"), "int same(int a) { return a; }\n");
    write_file(dir.file("b/w_test.cpp"), "namespace {\nint same(long a) { return 0; }\n}  // namespace\n");
    write_file(dir.file("support/v.cpp"), "namespace {\nint same(char a) { return 0; }\n}  // namespace\n");
    EXPECT_EQ(checked(dir.path().string()), "a: same in a/deep/y_test.cpp, a/x_test.cpp\nexit 1\n");
}

}  // namespace
