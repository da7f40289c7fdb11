// The build's checks of the layers (cmake/check_layer.cmake and
// cmake/check_symbols.cmake, fed by cmake/keep_depfile.sh) on a small tree
// of the project's shape, compiled here with the project's compiler: every
// spelling of an include that goes up a layer, and a call that goes up
// without one, stops the check with the file or symbol and the edge; what
// keeps to the layers passes. The tree's folder has blanks and brackets in
// its name, which the dependency files escape and the patterns must not take
// as their own.
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "platform/system/os_error.h"
#include "platform/system/os_process.h"
#include "tests/support/quinda_test.h"

namespace {

namespace fs = std::filesystem;

std::string quoted(const std::string& text) { return "'" + text + "'"; }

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

    void write(const std::string& name, const std::string& text) const {
        fs::create_directories(fs::path(root_ + "/" + name).parent_path());
        write_file(root_ + "/" + name, text);
    }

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
         std::string("app/numerics/relative.cpp includes app/commands/c.h, but numerics -> commands ") +
             numerics_edges},
        {"numerics", "app/numerics/dotdot.cpp", "#include \"app/records/../commands/c.h\"\n",
         "app/numerics/dotdot.cpp includes app/commands/c.h, but numerics -> commands "},
        {"records", "app/records/slashes.cpp", "#include \"app//numerics/n.h\"\n",
         "app/records/slashes.cpp includes app/numerics/n.h, but records -> numerics is not an edge of the "
         "program's layers (records includes records, lib, platform)"},
        {"records", "app/records/macro.cpp", "#define HEADER \"app/commands/c.h\"\n#include HEADER\n",
         "app/records/macro.cpp includes app/commands/c.h, but records -> commands "},
        {"records", "app/records/linked.cpp", "#include \"app/records/link.h\"\n",
         "app/records/linked.cpp includes app/commands/c.h (as app/records/link.h), but records -> commands "},
        {"lib", "lib/window/upward.cpp", "#include \"app/records/r.h\"\n",
         "lib/window/upward.cpp includes app/records/r.h, but lib -> records is not an edge of the program's "
         "layers (lib includes lib, platform)"},
        {"lib", "lib/window/program.cpp", "#include \"app/program.h\"\n",
         "lib/window/program.cpp includes app/program.h, but lib -> app "},
        {"platform", "platform/system/upward.cpp", "#include \"lib/window/w.h\"\n",
         "platform/system/upward.cpp includes lib/window/w.h, but platform -> lib is not an edge of the "
         "program's layers (platform includes platform)"},
        {"platform", "platform/system/ids.cpp", "#include \"build/app/generated/resources/ids.h\"\n",
         "platform/system/ids.cpp includes build/app/generated/resources/ids.h, but platform -> commands "},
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
