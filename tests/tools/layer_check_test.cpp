// The build's checks of the layers (cmake/check_layer.cmake and
// cmake/check_symbols.cmake, fed by cmake/keep_depfile.sh) on a small tree
// of the project's shape, compiled here with the project's compiler: every
// spelling of an include that goes up a layer, and a call that goes up
// without one, stops the check with the file, line or symbol and the edge;
// what keeps to the layers passes. Then the same checks as the build runs
// them (cmake/QuindaLayers.cmake), in a small project built with each
// generator, with and without a compiler launcher. The tree's folder has
// blanks and brackets in its name, which the dependency files escape and
// the patterns must not take as their own.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <map>
#include <string>
#include <thread>
#include <vector>

#include "platform/system/os_error.h"
#include "platform/system/os_process.h"
#include "tests/support/quinda_test.h"

namespace {

namespace fs = std::filesystem;

std::string quoted(const std::string& text) { return "'" + text + "'"; }

// Writes a file of a tree, making its folders.
void write_in(const std::string& root, const std::string& name, const std::string& text) {
    fs::create_directories(fs::path(root + "/" + name).parent_path());
    write_file(root + "/" + name, text);
}

// Runs a shell command in the current directory: its exit code, and in
// `output` what it wrote to both its outputs.
int run(const std::string& command, std::string& output) {
    std::int32_t process = -1;
    if (os_process_start(command + " > run.txt 2>&1", process) != OS_OK) return -1;
    int code = -1;
    if (os_process_wait(process, -1, code) != OS_OK) code = -1;
    os_process_close(process);
    output = read_file("run.txt");
    return code;
}

// The program's table in small: the platform, the library over it, the
// records, the numerics and the commands over those, and the rest of app/
// above them all. The commands' generated headers are theirs.
struct Layer {
    const char* name;
    const char* below;
    const char* folders;
};
const Layer layer_table[] = {
    {"platform", "", "platform"},
    {"lib", "platform", "lib"},
    {"records", "lib;platform", "app/records"},
    {"numerics", "records;lib;platform", "app/numerics"},
    {"commands", "numerics;records;lib;platform", "app/commands;build/app/generated"},
    {"app", "", "app"},
};

// The headers of the tree: one routine declared in each layer, a header the
// commands' build generates, and a link in the records to the commands.
class LayerTree {
public:
    LayerTree() : root_((fs::current_path() / "a tree (layers)").string()), build_(root_ + "/build") {
        write("platform/system/p.h", "int platform_routine();\n");
        write("lib/window/w.h", "int window_routine();\n");
        write("app/records/r.h", "int record_routine();\n");
        write("app/numerics/n.h", "int numerics_routine();\n");
        write("app/commands/c.h", "namespace commands { int command_routine(int); }\n");
        write("app/program.h", "int program_routine();\n");
        write("build/app/generated/resources/ids.h", "inline constexpr int MenuOpen = 1;\n");
        fs::create_symlink("../commands/c.h", root_ + "/app/records/link.h");
    }

    void write(const std::string& name, const std::string& text) const { write_in(root_, name, text); }

    const std::string& root() const { return root_; }

    // Compiles a source of the tree into the build, through the launcher
    // that keeps its dependency file unless `kept` is false; the object.
    std::string compile(const std::string& source, const std::string& text, bool kept = true) const {
        write(source, text);
        const std::string object = build_ + "/" + source + ".o";
        fs::create_directories(fs::path(object).parent_path());
        std::string command = kept ? "sh " + quoted(QUINDA_SOURCE_DIR "/cmake/keep_depfile.sh") + " " : "";
        command += quoted(QUINDA_CXX) + " -I" + quoted(root_) + " -MD -MT " + quoted(object) + " -MF " +
                   quoted(object + ".d") + " -o " + quoted(object) + " -c " + quoted(root_ + "/" + source);
        std::string output;
        EXPECT_EQ(run(command, output), 0) << source << ":\n" << output;
        return object;
    }

    // The same compile as a compiler cache with a base folder runs it under
    // the Makefile generators: from a folder of the build, every path
    // relative to it, so that the dependency file's are too.
    std::string compile_relative(const std::string& source, const std::string& text) const {
        write(source, text);
        const std::string folder = build_ + "/target";
        fs::create_directories(folder + "/objects");
        const std::string object = "objects/" + fs::path(source).filename().string() + ".o";
        const std::string command = "cd " + quoted(folder) + " && sh " +
                                    quoted(QUINDA_SOURCE_DIR "/cmake/keep_depfile.sh") + " " + quoted(QUINDA_CXX) +
                                    " -I../.. -MD -MT " + object + " -MF " + object + ".d -o " + object +
                                    " -c " + quoted("../../" + source);
        std::string output;
        EXPECT_EQ(run(command, output), 0) << source << ":\n" << output;
        EXPECT_NE(read_file(folder + "/" + object + ".deps").find("../../app/"), std::string::npos);
        return folder + "/" + object;
    }

    std::string archive(const std::string& layer, const std::vector<std::string>& objects) const {
        const std::string name = build_ + "/lib" + layer + ".a";
        fs::remove(name);
        std::string command = quoted(QUINDA_AR) + " qc " + quoted(name);
        for (const std::string& object : objects) command.append(" ").append(quoted(object));
        std::string output;
        EXPECT_EQ(run(command, output), 0) << output;
        return name;
    }

    // The layers' description the checks read, with the objects and the
    // archives of each layer given.
    void describe(std::map<std::string, std::vector<std::string>> objects,
                  std::map<std::string, std::vector<std::string>> archives) const {
        std::string text = "set(QUINDA_SOURCE_DIR [==[" + root_ + "]==])\nset(QUINDA_BINARY_DIR [==[" + build_ +
                           "]==])\nset(QUINDA_LAYERS";
        for (const Layer& layer : layer_table) text += std::string(" ") + layer.name;
        text += ")\n";
        const auto list = [](const std::vector<std::string>& items) {
            std::string joined;
            for (const std::string& item : items) joined += (joined.empty() ? "" : ";") + item;
            return joined;
        };
        for (const Layer& layer : layer_table) {
            const std::string prefix = std::string("set(QUINDA_LAYER_") + layer.name;
            std::string roots;
            for (const std::string& folder : split(layer.folders)) roots += (roots.empty() ? "" : ";") + root_ + "/" + folder;
            text += prefix + "_BELOW " + layer.below + ")\n";
            text += prefix + "_ROOTS [==[" + roots + "]==])\n";
            text += prefix + "_OBJECTS [==[" + list(objects[layer.name]) + "]==])\n";
            text += prefix + "_ARCHIVES [==[" + list(archives[layer.name]) + "]==])\n";
        }
        write_file(layers(), text);
    }

    // The include check of a layer: its exit code and messages; the stamp
    // is written only when it passes.
    int check_includes(const std::string& layer, std::string& output) const {
        fs::remove(stamp());
        const int code = run(quoted(QUINDA_CMAKE) + " " + quoted("-DLAYERS=" + layers()) + " -DLAYER=" + layer + " " +
                                 quoted("-DSTAMP=" + stamp()) + " -P " +
                                 quoted(QUINDA_SOURCE_DIR "/cmake/check_layer.cmake"),
                             output);
        EXPECT_EQ(fs::exists(stamp()), code == 0) << output;
        return code;
    }

    // The symbol check: each layer's listing, then the comparison.
    int check_symbols(std::string& output) const {
        fs::remove(stamp());
        const std::string script = " -P " + quoted(QUINDA_SOURCE_DIR "/cmake/check_symbols.cmake");
        const std::string common = quoted(QUINDA_CMAKE) + " " + quoted("-DLAYERS=" + layers()) + " " +
                                   quoted(std::string("-DNM=") + QUINDA_NM);
        for (const char* layer : {"platform", "lib", "records", "numerics", "commands"}) {
            if (run(common + " -DLAYER=" + layer + script, output) != 0) return -1;
        }
        const int code = run(common + " " + quoted("-DSTAMP=" + stamp()) + script, output);
        EXPECT_EQ(fs::exists(stamp()), code == 0) << output;
        return code;
    }

private:
    static std::vector<std::string> split(const std::string& list) {
        std::vector<std::string> items;
        std::size_t from = 0;
        for (std::size_t at; (at = list.find(';', from)) != std::string::npos; from = at + 1)
            items.push_back(list.substr(from, at - from));
        items.push_back(list.substr(from));
        return items;
    }
    std::string layers() const { return build_ + "/layers.cmake"; }
    std::string stamp() const { return build_ + "/stamp"; }

    std::string root_;
    std::string build_;
};

const char* const numerics_edges =
    "is not an edge of the program's layers (numerics includes numerics, records, lib, platform)";

}  // namespace

// Each spelling of an include that reaches a layer not below: the source,
// the header as the file it is, and the edge.
TEST(LayerCheck, IncludesAsTheCompilerFoundThem) {
    TempDir dir(true);
    LayerTree tree;
    struct Case {
        const char* layer;
        const char* source;
        const char* text;
        std::string message;
    };
    const Case cases[] = {
        {"numerics", "app/numerics/relative.cpp", "#include \"../commands/c.h\"\n",
         std::string("app/numerics/relative.cpp:1: includes app/commands/c.h, but numerics -> commands ") +
             numerics_edges},
        {"numerics", "app/numerics/dotdot.cpp", "#include <cstring>\n#include \"app/records/../commands/c.h\"\n",
         "app/numerics/dotdot.cpp:2: includes app/commands/c.h, but numerics -> commands "},
        {"records", "app/records/slashes.cpp", "#include \"app//numerics/n.h\"\n",
         "app/records/slashes.cpp:1: includes app/numerics/n.h, but records -> numerics is not an edge of the "
         "program's layers (records includes records, lib, platform)"},
        {"records", "app/records/macro.cpp", "#define HEADER \"app/commands/c.h\"\n#include HEADER\n",
         "app/records/macro.cpp:2: includes app/commands/c.h, but records -> commands "},
        {"records", "app/records/linked.cpp", "#include \"app/records/link.h\"\n",
         "app/records/linked.cpp:1: includes app/commands/c.h (as app/records/link.h), but records -> commands "},
        {"lib", "lib/window/upward.cpp", "#include \"app/records/r.h\"\n",
         "lib/window/upward.cpp:1: includes app/records/r.h, but lib -> records is not an edge of the program's "
         "layers (lib includes lib, platform)"},
        {"lib", "lib/window/program.cpp", "#include \"app/program.h\"\n",
         "lib/window/program.cpp:1: includes app/program.h, but lib -> app "},
        {"platform", "platform/system/upward.cpp", "#include \"lib/window/w.h\"\n",
         "platform/system/upward.cpp:1: includes lib/window/w.h, but platform -> lib is not an edge of the "
         "program's layers (platform includes platform)"},
        {"platform", "platform/system/ids.cpp", "#include \"build/app/generated/resources/ids.h\"\n",
         "platform/system/ids.cpp:1: includes build/app/generated/resources/ids.h, but platform -> commands "},
        // The header that holds the include, at its line, whichever source
        // of the layer reads it.
        {"numerics", "app/numerics/through.cpp", "#include \"app/numerics/holder.h\"\n",
         std::string("app/numerics/holder.h:3: includes app/commands/c.h, but numerics -> commands ") +
             numerics_edges},
        // Its own layer, the layers below and the system's headers.
        {"numerics", "app/numerics/fine.cpp",
         "#include <cstring>\n#include \"app/numerics/n.h\"\n#include \"app/records/r.h\"\n"
         "#include \"lib/window/w.h\"\n#include \"platform/system/p.h\"\n",
         ""},
        {"commands", "app/commands/fine.cpp",
         "#include \"app/commands/c.h\"\n#include \"build/app/generated/resources/ids.h\"\n"
         "#include \"app/numerics/n.h\"\n",
         ""},
    };
    tree.write("app/numerics/holder.h", "#pragma once\n#include \"app/numerics/n.h\"\n#include \"app/commands/c.h\"\n");
    for (const Case& c : cases) {
        tree.describe({{c.layer, {tree.compile(c.source, c.text)}}}, {});
        std::string output;
        const int code = tree.check_includes(c.layer, output);
        if (c.message.empty()) {
            EXPECT_EQ(code, 0) << c.source << ":\n" << output;
        } else {
            EXPECT_NE(code, 0) << c.source;
            EXPECT_NE(output.find(c.message), std::string::npos) << c.source << ":\n" << output;
        }
    }

    // An object without the copy of its dependency file is not taken as
    // one that includes nothing.
    tree.describe({{"numerics", {tree.compile("app/numerics/bare.cpp", "int bare() { return 0; }\n", false)}}}, {});
    std::string output;
    EXPECT_NE(tree.check_includes("numerics", output), 0);
    EXPECT_NE(output.find("No record of the headers of these objects of numerics"), std::string::npos) << output;
    EXPECT_NE(output.find("app/numerics/bare.cpp.o"), std::string::npos) << output;
}

// Several objects that read refused headers: each include is named once, at
// the file and line that hold it, however many sources read that file; an
// include that follows from a refused one (the commands' header including
// the numerics') is not named, as the commands may include the numerics.
TEST(LayerCheck, EachRefusedIncludeOnceWhereItIs) {
    TempDir dir(true);
    LayerTree tree;
    tree.write("app/records/holder.h", "#pragma once\n\n#include \"app/numerics/n.h\"\n");
    tree.write("app/records/upward.h", "#pragma once\n#include \"app/commands/c.h\"\n");
    tree.write("app/commands/c.h", "#pragma once\n#include \"app/numerics/n.h\"\nint command_routine(int);\n");
    std::vector<std::string> objects;
    for (const char* name : {"one", "two", "three"})
        objects.push_back(tree.compile(std::string("app/records/") + name + ".cpp",
                                       "#include \"app/records/r.h\"\n#include \"app/records/holder.h\"\n"));
    objects.push_back(tree.compile("app/records/four.cpp", "#include \"app/records/upward.h\"\n"));
    tree.describe({{"records", objects}}, {});
    std::string output;
    EXPECT_NE(tree.check_includes("records", output), 0);
    const std::string holder = "app/records/holder.h:3: includes app/numerics/n.h, but records -> numerics ";
    const std::string upward = "app/records/upward.h:2: includes app/commands/c.h, but records -> commands ";
    const std::size_t first = output.find(holder);
    EXPECT_NE(first, std::string::npos) << output;
    EXPECT_EQ(output.find(holder, first + 1), std::string::npos) << output;
    EXPECT_NE(output.find(upward), std::string::npos) << output;
    EXPECT_EQ(output.find("app/commands/c.h:"), std::string::npos) << output;
    EXPECT_EQ(output.find(".cpp includes"), std::string::npos) << output;
}

// The records of a compile run from a folder of the build with relative
// paths: the headers are found from that folder, and a header the record
// names that is not there stops the check instead of passing for one of no
// layer.
TEST(LayerCheck, RelativeRecordsFromTheirCompilesFolder) {
    TempDir dir(true);
    LayerTree tree;
    const std::string object = tree.compile_relative("app/records/upward.cpp", "\n#include \"app/numerics/n.h\"\n");
    tree.describe({{"records", {object}}}, {});
    std::string output;
    EXPECT_NE(tree.check_includes("records", output), 0);
    EXPECT_NE(output.find("app/records/upward.cpp:2: includes app/numerics/n.h, but records -> numerics "),
              std::string::npos)
        << output;

    tree.write("app/records/gone.h", "int gone();\n");
    tree.describe({{"records", {tree.compile_relative("app/records/gone.cpp", "#include \"app/records/gone.h\"\n")}}},
                  {});
    EXPECT_EQ(tree.check_includes("records", output), 0) << output;
    fs::remove(tree.root() + "/app/records/gone.h");
    EXPECT_NE(tree.check_includes("records", output), 0);
    EXPECT_NE(output.find("app/records/gone.h: recorded as read, but not there"), std::string::npos) << output;
}

// A routine declared by hand and called, defined only in a layer that is not
// below: the user, the symbol demangled, the library defining it and the
// edge. A symbol that a layer below defines as well, or that no layer
// defines, passes.
TEST(LayerCheck, SymbolsDefinedOnlyAbove) {
    TempDir dir(true);
    LayerTree tree;
    const std::string shared = "inline int shared_routine() { return 5; }\nint (*use_shared)() = shared_routine;\n";
    std::map<std::string, std::vector<std::string>> objects = {
        {"platform", {tree.compile("platform/system/p.cpp", "int platform_routine() { return 4; }\n")}},
        {"lib", {tree.compile("lib/window/w.cpp", "int window_routine() { return 3; }\n")}},
        {"records",
         {tree.compile("app/records/r.cpp", "int record_routine() { return 1; }\n" + shared)}},
        {"numerics", {tree.compile("app/numerics/n.cpp", "int numerics_routine() { return 0; }\n")}},
        {"commands",
         {tree.compile("app/commands/c.cpp",
                       "namespace commands { int command_routine(int) { return 2; } }\n" + shared)}},
    };
    struct Probe {
        const char* layer;
        const char* source;
        const char* text;
        std::string message;
    };
    const Probe probes[] = {
        {"numerics", "app/numerics/call.cpp",
         "namespace commands { int command_routine(int); }\nint calls() { return commands::command_routine(1); }\n",
         std::string("libnumerics.a (call.cpp.o) uses commands::command_routine(int), which only libcommands.a "
                     "(c.cpp.o) defines, but numerics -> commands ") +
             numerics_edges},
        {"lib", "lib/window/call.cpp", "int record_routine();\nint calls() { return record_routine(); }\n",
         "liblib.a (call.cpp.o) uses record_routine(), which only librecords.a (r.cpp.o) defines, but lib -> "
         "records is not an edge of the program's layers (lib includes lib, platform)"},
        {"platform", "platform/system/call.cpp", "int window_routine();\nint calls() { return window_routine(); }\n",
         "libplatform.a (call.cpp.o) uses window_routine(), which only liblib.a (w.cpp.o) defines, but platform -> "
         "lib is not an edge of the program's layers (platform includes platform)"},
    };
    const auto check = [&](const std::map<std::string, std::vector<std::string>>& layer_objects, std::string& output) {
        std::map<std::string, std::vector<std::string>> archives;
        for (const auto& [layer, list] : layer_objects) archives[layer] = {tree.archive(layer, list)};
        tree.describe({}, archives);
        return tree.check_symbols(output);
    };

    // The probes together: each has its line.
    std::map<std::string, std::vector<std::string>> with_probes = objects;
    for (const Probe& p : probes) with_probes[p.layer].push_back(tree.compile(p.source, p.text));
    std::string output;
    EXPECT_EQ(check(with_probes, output), 1) << output;
    for (const Probe& p : probes) EXPECT_NE(output.find(p.message), std::string::npos) << p.source << ":\n" << output;

    // Symbols of the layers below, one the commands define as well, and the
    // system's.
    std::map<std::string, std::vector<std::string>> fine = objects;
    fine["numerics"].push_back(tree.compile(
        "app/numerics/fine.cpp",
        "#include <cstring>\nint record_routine();\nint window_routine();\nint platform_routine();\n"
        "int shared_routine();\n"
        "int calls(const char* s) { return record_routine() + window_routine() + platform_routine() + "
        "shared_routine() + int(std::strlen(s)); }\n"));
    EXPECT_EQ(check(fine, output), 0) << output;
}

namespace {

// The checks as the build runs them: a small project of the tree's layers
// over cmake/QuindaLayers.cmake, configured with a generator and, where
// given, the compiler cache as the compiler launcher with its base folder
// set (the dependency files then hold relative paths), and built.
struct Way {
    const char* generator;
    const char* tool;
    bool cache;
};

const char* const project_text = R"(cmake_minimum_required(VERSION 3.25)
project(tree LANGUAGES CXX)
include("${QUINDA_SOURCE}/cmake/QuindaLayers.cmake")

# The compiler's own archiver and index: the same ar and ranlib, loading
# only the compiler's plugin instead of every one installed (a linker
# plugin of another compiler made each archive cost a quarter second).
if(CMAKE_CXX_COMPILER_AR AND CMAKE_CXX_COMPILER_RANLIB)
  set(CMAKE_AR ${CMAKE_CXX_COMPILER_AR})
  set(CMAKE_RANLIB ${CMAKE_CXX_COMPILER_RANLIB})
endif()

# A header of the commands, written by a tool of the build.
set(generated ${CMAKE_CURRENT_BINARY_DIR}/generated)
add_executable(tool tools/tool.cpp)
add_custom_command(OUTPUT ${generated}/resources/ids.h
                   COMMAND ${CMAKE_COMMAND} -E make_directory ${generated}/resources
                   COMMAND tool ${generated}/resources/ids.h
                   DEPENDS tool VERBATIM)

add_library(platform STATIC platform/system/p.cpp)
add_library(window STATIC lib/window/w.cpp)
add_library(records STATIC app/records/r.cpp)
add_library(numerics STATIC app/numerics/n.cpp)
add_library(commands STATIC app/commands/c.cpp ${generated}/resources/ids.h)
foreach(target platform window records numerics commands)
  target_include_directories(${target} PUBLIC ${PROJECT_SOURCE_DIR})
endforeach()
target_include_directories(commands PUBLIC ${generated})
set_property(TARGET commands APPEND PROPERTY QUINDA_GENERATED_INCLUDES ${generated})
target_link_libraries(window PUBLIC platform)
target_link_libraries(records PUBLIC window)
target_link_libraries(numerics PUBLIC records)
target_link_libraries(commands PUBLIC numerics)

quinda_layer(platform FOLDER ${PROJECT_SOURCE_DIR}/platform TARGETS platform)
quinda_layer(lib FOLDER ${PROJECT_SOURCE_DIR}/lib BELOW platform TARGETS window)
quinda_layer(records FOLDER ${PROJECT_SOURCE_DIR}/app/records BELOW lib platform TARGETS records)
quinda_layer(numerics FOLDER ${PROJECT_SOURCE_DIR}/app/numerics BELOW records lib platform TARGETS numerics)
quinda_layer(commands FOLDER ${PROJECT_SOURCE_DIR}/app/commands BELOW numerics records lib platform
             TARGETS commands)
quinda_layer(app FOLDER ${PROJECT_SOURCE_DIR}/app)

add_library(everything INTERFACE)
target_link_libraries(everything INTERFACE commands)
add_executable(program app/main.cpp)
target_link_libraries(program PRIVATE everything)
quinda_check_layers(everything)
)";

void PrintTo(const Way& way, std::ostream* out) {
    *out << way.generator << (way.cache ? " with ccache" : "");
}

class SmallProject {
public:
    SmallProject(const Way& way, const fs::path& home)
        : way_(way), root_((home / "a tree (layers)").string()),
          folder_(std::string("build (") + (way.cache ? "cached " : "") + way.tool + ")"),
          build_(root_ + "/" + folder_), cache_((home / "cache").string()) {
        write("CMakeLists.txt", project_text);
        write("tools/tool.cpp",
              "#include <cstdio>\nint main(int, char** argv) {\n"
              "    std::FILE* file = std::fopen(argv[1], \"w\");\n"
              "    return file && std::fputs(\"inline constexpr int MenuOpen = 1;\\n\", file) >= 0 && "
              "std::fclose(file) == 0 ? 0 : 1;\n}\n");
        write("platform/system/p.h", "#pragma once\nint platform_routine();\n");
        write("platform/system/p.cpp", platform_source);
        write("platform/system/alone.h", "#pragma once\n#include <string>\ninline std::string alone() { return \"1\"; }\n");
        write("lib/window/w.h", "#pragma once\n#include \"platform/system/p.h\"\nint window_routine();\n");
        write("lib/window/w.cpp", "#include \"lib/window/w.h\"\nint window_routine() { return platform_routine() - 1; }\n");
        write("app/records/r.h", records_header);
        write("app/records/r.cpp",
              "#include \"app/records/r.h\"\n#include \"lib/window/w.h\"\n"
              "int record_routine() { return window_routine() - 2; }\n");
        write("app/records/unread.h", unread_header);
        write("app/numerics/n.h", "#pragma once\nint numerics_routine();\n");
        write("app/numerics/n.cpp",
              "#include \"app/numerics/n.h\"\n#include \"app/records/r.h\"\n"
              "int numerics_routine() { return record_routine(); }\n");
        write("app/commands/c.h", "#pragma once\nint command_routine();\n");
        write("app/commands/c.cpp",
              "#include \"app/commands/c.h\"\n#include \"app/numerics/n.h\"\n#include \"resources/ids.h\"\n"
              "int command_routine() { return numerics_routine() + MenuOpen; }\n");
        write("app/main.cpp", "#include \"app/commands/c.h\"\nint main() { return command_routine() == 2 ? 0 : 1; }\n");
    }

    static constexpr const char* platform_source =
        "#include \"platform/system/p.h\"\nint platform_routine() { return 4; }\n";
    static constexpr const char* records_header = "#pragma once\nint record_routine();\n";
    static constexpr const char* unread_header =
        "#pragma once\n// Read by no source of the records.\ninline int unread() { return 0; }\n";

    void write(const std::string& name, const std::string& text) const { write_in(root_, name, text); }

    // Writes a file of the tree again, dated after everything the last
    // build made, so that the next build sees it changed.
    void edit(const std::string& name, const std::string& text) const {
        auto newest = fs::file_time_type::min();
        for (const auto& entry : fs::recursive_directory_iterator(build_))
            if (entry.is_regular_file()) newest = std::max(newest, entry.last_write_time());
        const std::string file = root_ + "/" + name;
        const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(60);
        do {
            write_file(file, text);
            if (fs::last_write_time(file) > newest) return;
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        } while (std::chrono::steady_clock::now() < limit);
        ADD_FAILURE() << name << " is not dated after the build's files";
    }

    // Unoptimised: the include check reads what the compiler found whatever
    // the optimisation, and the symbol check sees every call kept as a call.
    int configure(std::string& output) const {
        std::string command = environment() + quoted(QUINDA_CMAKE) + " -S " + quoted(root_) + " -B " +
                              quoted(build_) + " -G " + quoted(way_.generator) + " -DCMAKE_CXX_FLAGS=-O0 " +
                              quoted(std::string("-DCMAKE_CXX_COMPILER=") + QUINDA_CXX) + " " +
                              quoted("-DQUINDA_SOURCE=" QUINDA_SOURCE_DIR);
        if (way_.cache) command += " -DCMAKE_CXX_COMPILER_LAUNCHER=ccache";
        return run(command, output);
    }

    // The build; with `on` it goes on past a failure as far as it can.
    int build(std::string& output, bool on = false) const {
        std::string command = environment() + quoted(QUINDA_CMAKE) + " --build " + quoted(build_) + " --parallel 2";
        if (on) command += way_.tool == std::string("ninja") ? " -- -k 0" : " -- -k";
        return run(command, output);
    }

    // Whether a kept dependency file holds a path relative to its
    // compile's folder, as the compiler cache with a base folder makes them.
    bool relative_records() const {
        for (const auto& entry : fs::recursive_directory_iterator(build_))
            if (entry.path().extension() == ".deps" && read_file(entry.path().string()).find(" ../") != std::string::npos)
                return true;
        return false;
    }

    const std::string& folder() const { return folder_; }
    std::string program() const { return build_ + "/program"; }

private:
    // The cache in the test's own folder, its base the tree; no launcher,
    // generator, build type or flags from the caller's environment.
    std::string environment() const {
        return "env -u CMAKE_CXX_COMPILER_LAUNCHER -u CMAKE_GENERATOR -u MAKEFLAGS -u CMAKE_BUILD_PARALLEL_LEVEL "
               "-u CMAKE_BUILD_TYPE -u CXXFLAGS " +
               quoted("CCACHE_DIR=" + cache_) + " " + quoted("CCACHE_BASEDIR=" + root_) + " ";
    }

    Way way_;
    std::string root_;
    std::string folder_;
    std::string build_;
    std::string cache_;
};

class LayerCheckBuild : public ::testing::TestWithParam<Way> {};

}  // namespace

// A clean tree builds. Then an upward include in a header that no source of
// its layer reads, one in a header that sources read, and an include of a
// header generated for a layer above each stop the build, named by header
// and line, before the program links again (the build goes on as far as it
// can, so that every check runs). Once they are gone the same build folder
// builds again.
TEST_P(LayerCheckBuild, ChecksHoldAndTheTreeBuildsAgain) {
    const Way& way = GetParam();
    if (!have_reader(way.tool)) GTEST_SKIP() << way.tool << " is not installed";
    if (way.cache && !have_reader("ccache")) GTEST_SKIP() << "ccache is not installed";
    TempDir dir(true);
    const SmallProject tree(way, dir.path());
    std::string output;
    ASSERT_EQ(tree.configure(output), 0) << output;
    ASSERT_EQ(tree.build(output), 0) << output;
    EXPECT_EQ(run(quoted(tree.program()), output), 0) << output;
    if (way.cache) {
        EXPECT_TRUE(tree.relative_records());
    }
    const auto linked = fs::last_write_time(tree.program());

    const std::string ids = tree.folder() + "/generated/resources/ids.h";
    tree.edit("app/records/unread.h",
              "#pragma once\n// Read by no source of the records.\n#include \"app/numerics/n.h\"\n"
              "inline int unread() { return numerics_routine(); }\n");
    tree.edit("app/records/r.h", "#pragma once\n#include \"../commands/c.h\"\nint record_routine();\n");
    tree.edit("platform/system/p.cpp", std::string(SmallProject::platform_source) + "#include \"" + ids + "\"\n");
    EXPECT_NE(tree.build(output, true), 0) << output;
    const std::string records_edges =
        "is not an edge of the program's layers (records includes records, lib, platform)";
    for (const std::string& fault :
         {"app/records/unread.h:3: includes app/numerics/n.h, but records -> numerics " + records_edges,
          "app/records/r.h:2: includes app/commands/c.h, but records -> commands " + records_edges,
          "platform/system/p.cpp:3: includes " + ids +
              ", but platform -> commands is not an edge of the program's layers (platform includes platform)"})
        EXPECT_NE(output.find(fault), std::string::npos) << fault << "\n" << output;
    EXPECT_EQ(output.find(".cpp includes"), std::string::npos) << output;
    EXPECT_EQ(fs::last_write_time(tree.program()), linked);

    tree.edit("app/records/unread.h", SmallProject::unread_header);
    tree.edit("app/records/r.h", SmallProject::records_header);
    tree.edit("platform/system/p.cpp", SmallProject::platform_source);
    EXPECT_EQ(tree.build(output), 0) << output;
    EXPECT_EQ(run(quoted(tree.program()), output), 0) << output;
}

INSTANTIATE_TEST_SUITE_P(Generators, LayerCheckBuild,
                         ::testing::Values(Way{"Ninja", "ninja", false}, Way{"Ninja", "ninja", true},
                                           Way{"Unix Makefiles", "make", false},
                                           Way{"Unix Makefiles", "make", true}),
                         [](const ::testing::TestParamInfo<Way>& info) {
                             return std::string(info.param.tool[0] == 'n' ? "Ninja" : "Makefiles") +
                                    (info.param.cache ? "WithLauncher" : "");
                         });
