// The sweep is complete by construction: every function a public header
// declares, whatever its name, has a row of the table or a stated reason
// for having none, and every row names a function a public header
// declares. The headers are read by the small reader of declarations.cpp,
// whose own cases come first.
#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>
#include <vector>

#include "tests/support/quinda_test.h"
#include "tests/sweep/declarations.h"
#include "tests/sweep/sweep.h"

namespace sweep {
namespace {

struct ReaderCase {
    const char* what;
    const char* text;
    std::vector<std::string> names;
};

std::vector<std::string> names_in(const char* text) {
    std::vector<std::string> n;
    for (const Declaration& d : free_functions(text)) n.push_back(d.name);
    return n;
}

TEST(SweepDeclarations, ReadsTheWaysAHeaderDeclares) {
    const ReaderCase cases[] = {
        {"a plain declaration", "void a(int x);", {"a"}},
        {"over lines, with defaults holding braces and templates",
         "void b(std::optional<int> x = std::nullopt,\n       const std::array<int, 4>& t = {},\n       int c = f(2));",
         {"b"}},
        {"an inline body with blocks inside", "inline void c(int x) { if (x) { y(); } }\nvoid c2();", {"c", "c2"}},
        {"members of a record", "struct S {\n void m();\n int n(int);\n};", {}},
        {"a record with a variable after it", "struct X { int a; } x;\nvoid d1();", {"d1"}},
        {"a named namespace names its functions", "namespace cgm {\nvoid w();\n}  // namespace cgm\nvoid d();",
         {"cgm::w", "d"}},
        {"a nested named namespace", "namespace a::b { void w(); }\nvoid d3();", {"a::b::w", "d3"}},
        {"namespaces one in another", "namespace a {\nnamespace b {\nint w(int);\n}\nvoid x();\n}", {"a::b::w", "a::x"}},
        {"an unnamed namespace is open", "namespace {\nvoid hidden();\n}", {"hidden"}},
        {"names of any form", "void reset_x_state();\nbool yywin_at(int n);\nint _x();", {"reset_x_state", "yywin_at", "_x"}},
        {"a linkage block is open", "extern \"C\" {\nvoid h();\n}", {"h"}},
        {"a pointer to a function", "extern void (*hook)(int);\nusing Fn = void (*)(std::string_view);", {}},
        {"a function object", "extern std::function<void(int)> e_hook;", {}},
        {"comments and literals", "// void f1();\n/* void f2(); */\nconst char* t = \"void f3();\";", {}},
        {"a raw string", "inline const char* r = R\"x(void f4();)x\";\nvoid f5();", {"f5"}},
        {"preprocessor lines", "#define M(x) \\\n  void x()\n#include <x>\nvoid f6();", {"f6"}},
        {"an attribute", "[[noreturn]] void e(int code);", {"e"}},
        {"a template", "template <class T>\nT tf(T x);", {"tf"}},
        {"an enumeration with calls in it", "enum E : int { A = g(1), B };", {}},
        {"variables initialised in parentheses", "std::string s(\"x\");\nint n(3);\nbool t2(true);", {}},
        {"a variable initialised by a call", "inline int v = compute(2);", {}},
        {"a lambda held by a variable", "inline auto lam = [](int a) { return a; };", {}},
        {"a constant expression function", "constexpr std::size_t ix(std::int32_t slot) { return slot; }", {"ix"}},
        {"an operator", "bool operator==(const A&, const A&);", {}},
        {"a trailing return type", "auto k(int) -> int;", {"k"}},
        {"a return type by decltype", "decltype(auto) q();", {"q"}},
        {"a member defined outside", "inline void S::m() {}", {}},
        {"a brace in a character literal", "inline char br() { return '{'; }\nvoid after();", {"br", "after"}},
        {"a digit separator", "constexpr int big = 40'000;\nvoid sep();", {"sep"}},
        {"forward declarations", "class C;\nstruct D;\nenum class F : int;", {}},
        {"a call of a macro without a type", "SOME_MACRO(x);\nvoid g();", {"g"}},
    };
    for (const ReaderCase& c : cases) EXPECT_EQ(names_in(c.text), c.names) << c.what;

    const auto lines = free_functions("// a\n\nvoid one(\n int);\n/* x\n y */ int two();");
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0].line, 3);
    EXPECT_EQ(lines[1].line, 6);
}

// The declarations of every public header, read once for the tests.
const std::map<std::string, std::vector<Declaration>>& declarations() {
    static const auto all = [] {
        std::map<std::string, std::vector<Declaration>> m;
        for (const std::string& h : public_headers(QUINDA_SOURCE_DIR))
            m[h] = free_functions(read_file(std::string(QUINDA_SOURCE_DIR) + "/" + h));
        return m;
    }();
    return all;
}

using Headers = std::map<std::string, std::vector<Declaration>>;

// The functions declared in HEADERS under one folder of lib/, each with
// the header and line that declare it first.
std::map<std::string, std::string> routines_of(const Headers& headers, const std::string& folder) {
    std::map<std::string, std::string> routines;
    for (const auto& [h, decls] : headers) {
        if (h.rfind("lib/" + folder + "/", 0) != 0) continue;
        for (const Declaration& d : decls) routines.emplace(d.name, h + ":" + std::to_string(d.line));
    }
    return routines;
}

// The names of the table's rows, read once for the tests.
const std::set<std::string>& table_names() {
    static const std::set<std::string> names = [] {
        std::set<std::string> n;
        for (const Row& r : all_rows()) n.insert(r.name);
        return n;
    }();
    return names;
}

// The functions of a folder that have neither a row nor a reason, each
// with where it is declared.
std::vector<std::string> missing_rows(const Headers& headers, const std::string& folder) {
    const auto& names = table_names();
    std::vector<std::string> missing;
    for (const auto& [name, at] : routines_of(headers, folder))
        if (!names.count(name)) missing.push_back(name + " (" + at + ")");
    return missing;
}

void expect_complete(const std::string& folder) {
    ASSERT_FALSE(routines_of(declarations(), folder).empty()) << "no routine read in lib/" << folder;
    const auto missing = missing_rows(declarations(), folder);
    std::string list;
    for (const std::string& m : missing) list += "\n  " + m;
    EXPECT_EQ(missing.size(), 0u) << missing.size() << " routines of lib/" << folder
                                  << " have neither a row of the edge sweep nor a reason for none:" << list;
}

// A function a header declares needs a row whatever its name: one with an
// underscore, a helper in a named namespace and one named in the library's
// way alike, beside those that have rows.
TEST(SweepComplete, ANewRoutineNeedsARowWhateverItsName) {
    Headers headers = declarations();
    headers["lib/window/new_routines.h"] = free_functions(
        "void sweep_new_helper(int n);\nnamespace plumbing {\nint seam(int);\n}\nvoid yysweepnew(int);\n"
        "void txt_len_again(int);\nstd::size_t txt_len(std::string_view s);\n");
    const auto missing = missing_rows(headers, "window");
    std::string list;
    for (const std::string& m : missing)
        if (m.find("new_routines.h") != std::string::npos) list += m + "; ";
    EXPECT_EQ(list,
              "plumbing::seam (lib/window/new_routines.h:3); sweep_new_helper (lib/window/new_routines.h:1); "
              "txt_len_again (lib/window/new_routines.h:6); yysweepnew (lib/window/new_routines.h:5); ");
}

TEST(SweepComplete, Window) { expect_complete("window"); }
TEST(SweepComplete, Graphics) { expect_complete("graphics"); }
TEST(SweepComplete, Dialog) { expect_complete("dialog"); }
TEST(SweepComplete, PresentationGraphics) { expect_complete("pgraph"); }
TEST(SweepComplete, Hardcopy) { expect_complete("hardcopy"); }
TEST(SweepComplete, Raster) { expect_complete("raster"); }
TEST(SweepComplete, GridAndEditor) { expect_complete("grid"); }

// A row names a routine a public header declares: a row left behind by a
// routine renamed or taken away, or a name mistyped, shows here.
TEST(SweepComplete, EveryRowNamesADeclaredRoutine) {
    std::set<std::string> declared;
    for (const auto& [h, decls] : declarations())
        for (const Declaration& d : decls) declared.insert(d.name);
    for (const std::string& n : table_names()) EXPECT_TRUE(declared.count(n)) << n << " is declared in no public header";
}

// Every folder of lib/ is one of those above.
TEST(SweepComplete, EveryFolderIsChecked) {
    const std::set<std::string> checked = {"window", "graphics", "dialog", "pgraph", "hardcopy", "raster", "grid"};
    for (const auto& [h, decls] : declarations()) {
        const std::string folder = h.substr(4, h.find('/', 4) - 4);
        EXPECT_TRUE(checked.count(folder)) << h << " lies in a folder the completeness tests do not read";
    }
}

}  // namespace
}  // namespace sweep
