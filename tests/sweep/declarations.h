#pragma once
// A small reader of the library's public headers for the sweep's
// completeness test: the free functions declared (or defined inline) at
// namespace scope, whatever their names. It reads the text, not what a
// compiler makes of it: comments, literals and preprocessor lines are set
// aside, bodies of classes, enums and functions are skipped, and a
// declaration is a statement whose first parenthesis at the outer level
// follows a name that has a type before it. A function in a named
// namespace is named with it (cgm::word, setupdlg::load).
#include <string>
#include <string_view>
#include <vector>

namespace sweep {

struct Declaration {
    std::string name;  // qualified by its named namespaces
    int line = 0;  // 1-based line of the name
};

// The free functions of one header's text, in order, each name once per
// declaration.
std::vector<Declaration> free_functions(std::string_view header);

// The public headers: lib/*/*.h under the source folder, other than the
// private and internal ones (*_p.h, *_internal.h) and the generated data of
// the stroke fonts (strokefont_data.h), as paths relative to the folder.
std::vector<std::string> public_headers(const std::string& source_dir);

}  // namespace sweep
