#pragma once
// A small reader of the library's public headers for the sweep's
// completeness test: the free functions declared (or defined inline) at
// global namespace scope. It reads the text, not what a compiler makes of
// it: comments, literals and preprocessor lines are set aside, bodies of
// classes, enums and functions are skipped, and a declaration is a
// statement whose first parenthesis at the outer level follows a name that
// has a type before it. Functions in a named namespace are the library's
// helpers (cgm::, setupdlg::), not its routines.
#include <string>
#include <string_view>
#include <vector>

namespace sweep {

struct Declaration {
    std::string name;
    int line = 0;  // 1-based line of the name
};

// The free functions at global scope of one header's text, in order, each
// name once per declaration.
std::vector<Declaration> global_functions(std::string_view header);

// Whether a name is one of the library's routines: its routines are named
// in its own way (igrcircle, WDialogPutString, yyerror), while the plumbing
// of ours beside them (resets for tests, seams, helpers such as
// reset_common_dialogs or grid_hit_cell) has a name with an underscore.
bool is_routine_name(std::string_view name);

// The public headers: lib/*/*.h under the source folder, other than the
// private and internal ones (*_p.h, *_internal.h) and the generated data of
// the stroke fonts (strokefont_data.h), as paths relative to the folder.
std::vector<std::string> public_headers(const std::string& source_dir);

}  // namespace sweep
