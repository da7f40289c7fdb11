// The completeness test's reader of the public headers (declarations.h).
#include "tests/sweep/declarations.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <filesystem>

namespace sweep {
namespace {

bool ident_char(char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '_'; }

// The text with comments, the insides of literals and preprocessor lines
// made blanks; newlines stay, so positions keep their lines. A literal keeps
// its quotes: an initialiser in parentheses shows by them.
std::string blank_out(std::string_view s) {
    std::string t(s);
    const std::size_t n = t.size();
    auto blank = [&](std::size_t from, std::size_t to) {
        for (std::size_t k = from; k < to && k < n; ++k)
            if (t[k] != '\n') t[k] = ' ';
    };
    bool line_start = true;
    std::size_t i = 0;
    while (i < n) {
        const char c = t[i];
        if (line_start && c == '#') {
            std::size_t j = i;
            while (j < n && !(t[j] == '\n' && (j == 0 || t[j - 1] != '\\'))) ++j;
            blank(i, j);
            i = j;
            continue;
        }
        if (c == '\n') {
            line_start = true;
            ++i;
            continue;
        }
        if (c != ' ' && c != '\t' && c != '\r') line_start = false;
        if (c == '/' && i + 1 < n && t[i + 1] == '/') {
            std::size_t j = i;
            while (j < n && t[j] != '\n') ++j;
            blank(i, j);
            i = j;
        } else if (c == '/' && i + 1 < n && t[i + 1] == '*') {
            const std::size_t e = t.find("*/", i + 2);
            const std::size_t j = e == std::string::npos ? n : e + 2;
            blank(i, j);
            i = j;
        } else if (c == '"' && i > 0 && t[i - 1] == 'R' && (i < 2 || !ident_char(t[i - 2]) || t[i - 2] == '8' ||
                                                           t[i - 2] == 'u' || t[i - 2] == 'U' || t[i - 2] == 'L')) {
            // A raw string: R"delim( ... )delim".
            const std::size_t open = t.find('(', i);
            if (open == std::string::npos) return t;
            const std::string end = ")" + t.substr(i + 1, open - i - 1) + "\"";
            const std::size_t e = t.find(end, open);
            const std::size_t j = e == std::string::npos ? n : e + end.size();
            blank(i + 1, j - 1);
            i = j;
        } else if (c == '"' || (c == '\'' && (i == 0 || !ident_char(t[i - 1])))) {
            // A string or a character literal (a quote after a digit is a
            // digit separator).
            std::size_t j = i + 1;
            while (j < n && t[j] != c && t[j] != '\n') j += t[j] == '\\' ? 2 : 1;
            blank(i + 1, std::min(j, n));
            i = std::min(j + 1, n);
        } else {
            ++i;
        }
    }
    return t;
}

std::string_view trim(std::string_view s) {
    while (!s.empty() && std::isspace(static_cast<unsigned char>(s.front()))) s.remove_prefix(1);
    while (!s.empty() && std::isspace(static_cast<unsigned char>(s.back()))) s.remove_suffix(1);
    return s;
}

bool starts_with_word(std::string_view s, std::string_view w) {
    return s.substr(0, w.size()) == w && (s.size() == w.size() || !ident_char(s[w.size()]));
}

// The index past the bracket that closes the one at `open`, or npos.
std::size_t past_balanced(std::string_view s, std::size_t open, char o, char c) {
    int depth = 0;
    for (std::size_t k = open; k < s.size(); ++k) {
        if (s[k] == o) ++depth;
        if (s[k] == c && --depth == 0) return k + 1;
    }
    return std::string_view::npos;
}

// The head of a statement (its text up to a body or its end, bodies and
// attributes as blanks) as a function declaration: the offset of the name
// in the head, or npos.
std::size_t function_name_at(std::string_view head, std::string& name) {
    std::size_t k = 0;
    auto skip_space = [&] {
        while (k < head.size() && std::isspace(static_cast<unsigned char>(head[k]))) ++k;
    };
    skip_space();
    // template <...> before the declaration.
    while (starts_with_word(head.substr(k), "template")) {
        k += 8;
        skip_space();
        if (k < head.size() && head[k] == '<') {
            k = past_balanced(head, k, '<', '>');
            if (k == std::string_view::npos) return k;
        }
        skip_space();
    }
    const std::string_view rest = head.substr(k);
    for (const char* w : {"using", "typedef", "static_assert", "friend", "namespace", "struct", "class", "enum", "union",
                          "concept", "template"})
        if (starts_with_word(rest, w)) return std::string_view::npos;
    int angle = 0;
    for (std::size_t j = k; j < head.size(); ++j) {
        const char c = head[j];
        if (c == '<') ++angle;
        else if (c == '>' && angle > 0) --angle;
        else if (c == '=' && angle == 0) return std::string_view::npos;  // a variable with its initialiser
        else if (c == '(' && angle == 0) {
            std::size_t e = j;
            while (e > k && std::isspace(static_cast<unsigned char>(head[e - 1]))) --e;
            std::size_t b = e;
            while (b > k && ident_char(head[b - 1])) --b;
            const std::string_view word = head.substr(b, e - b);
            if (word == "decltype" || word == "alignas" || word == "noexcept" || word == "__attribute__" ||
                word == "__declspec") {
                const std::size_t past = past_balanced(head, j, '(', ')');
                if (past == std::string_view::npos) return past;
                j = past - 1;
                continue;
            }
            if (word.empty() || std::isdigit(static_cast<unsigned char>(word[0]))) return std::string_view::npos;
            // A type before the name, and the name not qualified, not an
            // operator, not a destructor.
            std::size_t p = b;
            while (p > k && std::isspace(static_cast<unsigned char>(head[p - 1]))) --p;
            if (p == k) return std::string_view::npos;
            const char before = head[p - 1];
            if (before == ':' || before == '~' || before == '.' || before == ',') return std::string_view::npos;
            if (p >= 8 + k && head.substr(p - 8, 8) == "operator") return std::string_view::npos;
            if (word == "operator") return std::string_view::npos;
            // What follows the parenthesis: a declarator of a pointer to a
            // function, or the value of a variable, is no parameter list.
            std::size_t q = j + 1;
            while (q < head.size() && std::isspace(static_cast<unsigned char>(head[q]))) ++q;
            if (q < head.size()) {
                const char f = head[q];
                if (f == '*' || f == '&' || f == '^' || f == '"' || f == '\'' || f == '{' ||
                    std::isdigit(static_cast<unsigned char>(f)))
                    return std::string_view::npos;
                for (const char* w : {"nullptr", "true", "false"})
                    if (starts_with_word(head.substr(q), w)) return std::string_view::npos;
            }
            name = std::string(word);
            return b;
        }
    }
    return std::string_view::npos;
}

}  // namespace

std::vector<Declaration> free_functions(std::string_view header) {
    const std::string t = blank_out(header);
    std::vector<Declaration> found;
    std::vector<std::string> scopes;  // the namespaces open: a named one's name, "" for any other
    std::string head;                 // the present statement's head
    std::vector<std::size_t> where;   // the text position of each character of head
    int paren = 0;
    auto qualified = [&](const std::string& name) {
        std::string q;
        for (const std::string& s : scopes)
            if (!s.empty()) q += s + "::";
        return q + name;
    };
    std::vector<std::size_t> line_ends;
    for (std::size_t k = 0; k < t.size(); ++k)
        if (t[k] == '\n') line_ends.push_back(k);
    auto line_of = [&](std::size_t pos) {
        return 1 + static_cast<int>(std::lower_bound(line_ends.begin(), line_ends.end(), pos) - line_ends.begin());
    };
    auto take = [&] {
        std::string name;
        const std::size_t at = function_name_at(head, name);
        if (at != std::string_view::npos && !name.empty()) found.push_back({qualified(name), line_of(where[at])});
        head.clear();
        where.clear();
        paren = 0;
    };
    auto add = [&](char c, std::size_t pos) {
        head.push_back(c);
        where.push_back(pos);
    };
    for (std::size_t i = 0; i < t.size(); ++i) {
        const char c = t[i];
        if (c == '[' && i + 1 < t.size() && t[i + 1] == '[') {
            // An attribute: as blanks.
            const std::size_t e = t.find("]]", i + 2);
            i = e == std::string::npos ? t.size() : e + 1;
            add(' ', i);
            continue;
        }
        if (c == '(') ++paren;
        if (c == ')' && paren > 0) --paren;
        if (c == '{') {
            const std::size_t close = past_balanced(t, i, '{', '}');
            const std::size_t end = close == std::string::npos ? t.size() : close;
            if (paren > 0) {
                // A default argument or a lambda inside a parameter list.
                add('{', i);
                add('}', end - 1);
                i = end - 1;
                continue;
            }
            const std::string_view h = trim(head);
            const bool ns = starts_with_word(h, "namespace") ||
                            (starts_with_word(h, "inline") && h.find("namespace") != std::string_view::npos);
            const std::string_view linked = starts_with_word(h, "extern") ? trim(h.substr(6)) : std::string_view();
            const bool linkage = linked.size() >= 2 && linked.front() == '"' && linked.back() == '"';
            if (ns || linkage) {
                // A named namespace qualifies the names declared in it; an
                // unnamed one or a linkage block adds nothing to them.
                std::string name;
                if (ns) {
                    const std::size_t kw = h.find("namespace");
                    name = std::string(trim(h.substr(kw + 9)));
                }
                scopes.push_back(name);
                head.clear();
                where.clear();
                continue;
            }
            // The body of a function, a class or an enum, or a braced
            // initialiser: a function's body ends its statement.
            std::string name;
            if (function_name_at(head, name) != std::string_view::npos) {
                take();
                i = end - 1;
                continue;
            }
            add('{', i);
            add('}', end - 1);
            i = end - 1;
            continue;
        }
        if (c == '}') {
            // The end of a namespace or linkage block.
            if (!scopes.empty()) scopes.pop_back();
            head.clear();
            where.clear();
            paren = 0;
            continue;
        }
        if (c == ';' && paren == 0) {
            take();
            continue;
        }
        add(c, i);
    }
    return found;
}

std::vector<std::string> public_headers(const std::string& source_dir) {
    namespace fs = std::filesystem;
    std::vector<std::string> headers;
    const fs::path lib = fs::path(source_dir) / "lib";
    for (const auto& folder : fs::directory_iterator(lib)) {
        if (!folder.is_directory()) continue;
        for (const auto& file : fs::directory_iterator(folder.path())) {
            const std::string name = file.path().filename().string();
            if (file.path().extension() != ".h") continue;
            auto ends = [&](std::string_view s) { return name.size() >= s.size() && name.ends_with(s); };
            if (ends("_p.h") || ends("_internal.h") || name == "strokefont_data.h") continue;
            headers.push_back(fs::relative(file.path(), source_dir).generic_string());
        }
    }
    std::sort(headers.begin(), headers.end());
    return headers;
}

}  // namespace sweep
