// The keys of the dialogs as a person's hands find them: every Alt key of a
// dialog, program's and library's, reaches one control, and the page set-up
// of Print answers its keys, keeps the margins typed into it and prints the
// legend beside the map, on either orientation.
#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <regex>
#include <string>
#include <vector>

#include "platform/application/os_constants.h"
#include "platform/controls/os_finddlg.h"
#include "platform/controls/os_mnemonic.h"
#include "platform/system/os_resource.h"
#include "tests/app/support/person_support.h"
#include "tests/support/ppm.h"

namespace {

using Steps = std::vector<OsUserStep>;

// The keys that two captions share, each as "O: &OK, P&ortrait"; empty when
// every key reaches one caption. Keys are compared as the dialogs compare
// a typed key, without regard to case.
std::vector<std::string> shared_keys(const std::vector<std::string>& captions) {
    std::map<unsigned char, std::vector<std::string>> by_key;
    for (const std::string& c : captions)
        if (const unsigned char k = os_mnemonic_text(c).mnemonic) by_key[k].push_back(c);
    std::vector<std::string> shared;
    for (const auto& [key, with] : by_key) {
        if (with.size() < 2) continue;
        std::string s(1, static_cast<char>(key));
        s += ":";
        for (const std::string& c : with) s += " " + c;
        shared.push_back(s);
    }
    return shared;
}

bool is_class(const std::string& name, const char* want) {
    return name.size() == std::char_traits<char>::length(want) &&
           std::equal(name.begin(), name.end(), want, [](char a, char b) { return std::toupper(a) == b; });
}

// The captions that carry keys in a dialog template: those of buttons and
// of labels that do not show their "&" as it stands.
std::vector<std::string> template_captions(const OsDialogTemplate& t) {
    std::vector<std::string> out;
    for (const OsDialogControl& c : t.controls) {
        const bool label = is_class(c.class_name, "STATIC") && !(c.style & OS_SS_NOPREFIX);
        if (label || is_class(c.class_name, "BUTTON")) out.push_back(c.text);
    }
    return out;
}

// The same of a dialog that is up.
std::vector<std::string> window_captions(OsWindow dialog) {
    std::vector<std::string> out;
    for (OsWindow c : os_child_windows(dialog)) {
        const std::string cls = os_get_class_name(c);
        const bool label = is_class(cls, "STATIC") && !(os_get_style(c) & OS_SS_NOPREFIX);
        if (label || is_class(cls, "BUTTON")) out.push_back(os_get_window_text(c));
    }
    return out;
}

class DialogKeysTest : public AppTest {};

}  // namespace

// Every dialog of the resource scripts (the program's and the library's,
// resources/*.qrs) and the library's find and replace dialogs: no key is
// shared. The check finds a shared key where there is one.
TEST_F(DialogKeysTest, EveryKeyOfADialogReachesOneControl) {
    EXPECT_EQ(shared_keys({"&OK", "P&ortrait", "&Landscape", "&&Fill", "&Printer", "&portrait"}),
              (std::vector<std::string>{"O: &OK P&ortrait", "P: &Printer &portrait"}));
    EXPECT_TRUE(shared_keys({"OK", "Cancel", "A && B", "&Up", "&Down"}).empty());

    // The dialogs the scripts declare, each found by its number.
    std::size_t declared = 0;
    const std::regex dialog_statement(R"((^|\n)dialog )");
    for (const auto& e : std::filesystem::directory_iterator(std::string(QUINDA_SOURCE_DIR) + "/resources")) {
        if (e.path().extension() != ".qrs") continue;
        const std::string text = read_file(e.path().string());
        declared += static_cast<std::size_t>(std::distance(
            std::sregex_iterator(text.begin(), text.end(), dialog_statement), std::sregex_iterator()));
    }
    std::size_t read = 0;
    for (int id = 1; id <= 65535; ++id) {
        OsDialogTemplate t;
        if (!os_resource_dialog(id, t)) continue;
        ++read;
        EXPECT_EQ(shared_keys(template_captions(t)), std::vector<std::string>{}) << "dialog " << id << " " << t.caption;
    }
    EXPECT_GT(declared, 20u);
    EXPECT_EQ(read, declared);

    for (const bool replace : {false, true}) {
        char what[64] = "", with[64] = "";
        OsFindReplace request;
        request.find_what = what;
        request.find_length = sizeof what;
        request.replace_with = with;
        request.replace_length = sizeof with;
        const OsWindow d = os_find_dialog(request, replace);
        ASSERT_NE(d, 0);
        const std::vector<std::string> captions = window_captions(d);
        EXPECT_GE(captions.size(), 5u);
        EXPECT_EQ(shared_keys(captions), std::vector<std::string>{}) << (replace ? "Replace" : "Find");
        os_destroy_window(d);
    }
}

namespace {

// The page as the PDF's reader renders it: where the map's filled contours
// lie and where the legend's boxes lie, in pixels (rows from the top). Both
// are drawn in the colours of the ramp; the map is the widest run of
// columns that hold such colours, the legend the run to its right.
struct PageParts {
    int width = 0, height = 0;
    struct Box {
        int x0 = -1, y0 = -1, x1 = -1, y1 = -1;
        bool found() const { return x0 >= 0; }
    } map, legend;
};

PageParts page_parts(const std::string& pdf, const std::string& stem) {
    PageParts parts;
    run_command("pdftoppm -r 40 -singlefile '" + pdf + "' '" + stem + "'");
    const Ppm page = Ppm::read(stem + ".ppm");
    parts.width = page.w;
    parts.height = page.h;
    // A contour colour: far from any grey, and not the logo's blue or
    // purple in the page's lower left.
    const auto coloured = [&](int x, int y) {
        const std::uint32_t c = page.at(x, y);
        const int r = static_cast<int>(c >> 16), g = static_cast<int>((c >> 8) & 255), b = static_cast<int>(c & 255);
        const int hi = std::max({r, g, b}), lo = std::min({r, g, b});
        return hi - lo >= 120 && hi >= 200;
    };
    std::vector<int> cols(static_cast<std::size_t>(page.w), 0);
    for (int x = 0; x < page.w; ++x)
        for (int y = 0; y < page.h; ++y) cols[static_cast<std::size_t>(x)] += coloured(x, y);
    struct Run {
        int x0, x1;
    };
    std::vector<Run> runs;
    for (int x = 0; x < page.w; ++x) {
        if (!cols[static_cast<std::size_t>(x)]) continue;
        if (!runs.empty() && runs.back().x1 >= x - 2) runs.back().x1 = x;
        else runs.push_back({x, x});
    }
    const auto box = [&](Run r) {
        PageParts::Box b{r.x0, page.h, r.x1, -1};
        for (int x = r.x0; x <= r.x1; ++x)
            for (int y = 0; y < page.h; ++y)
                if (coloured(x, y)) b.y0 = std::min(b.y0, y), b.y1 = std::max(b.y1, y);
        return b;
    };
    std::size_t widest = 0;
    for (std::size_t k = 0; k < runs.size(); ++k)
        if (runs[k].x1 - runs[k].x0 > runs[widest].x1 - runs[widest].x0) widest = k;
    if (runs.empty()) return parts;
    parts.map = box(runs[widest]);
    if (widest + 1 < runs.size()) parts.legend = box(runs[widest + 1]);
    return parts;
}

// The legend stands beside the map, its gap to the map no wider than a
// fiftieth of the page, and within the map's height.
void expect_legend_beside_the_map(const std::string& pdf, const std::string& what) {
    SCOPED_TRACE(what);
    const PageParts p = page_parts(pdf, (std::filesystem::path(PersonTest::grab_dir()) / ("keys-" + what)).string());
    ASSERT_GT(p.width, 0) << pdf << " cannot be read";
    ASSERT_TRUE(p.map.found()) << "no map on the page";
    ASSERT_TRUE(p.legend.found()) << "no legend beside the map";
    EXPECT_GT(p.legend.x0, p.map.x1);
    EXPECT_LE(p.legend.x0 - p.map.x1, p.width / 50) << "the legend stands away from the map";
    EXPECT_GE(p.legend.y0, p.map.y0 - 1) << "the legend runs above the map";
    EXPECT_LE(p.legend.y1, p.map.y1 + 1) << "the legend runs below the map";
    // The legend takes most of the map's height, as on the screen.
    EXPECT_GT(p.legend.y1 - p.legend.y0, (p.map.y1 - p.map.y0) / 2);
}

// A key pressed while the page set-up is up.
OsUserStep setup_key(std::string what, std::int32_t vk, std::uint32_t mods,
                     std::function<void()> before = {}) {
    return {std::move(what), false, [vk, mods, before] {
                std::string title;
                if (!os_user_modal_up(&title) || title != "Page Setup" || os_user_choice("Bottom").empty())
                    return false;
                if (before) before();
                os_user_key(vk, mods);
                return true;
            }};
}

// Waits, with the page set-up up, until the button is checked: a key
// that reaches a button presses it as a click would, a moment later.
OsUserStep until_checked(std::string button) {
    return {button + " checked", false, [button] { return os_user_modal_up() && os_user_checked(button); }};
}

std::vector<std::string> margins() {
    return {os_user_choice("Left"), os_user_choice("Right"), os_user_choice("Top"), os_user_choice("Bottom")};
}

}  // namespace

// Print's page set-up as a person's hands expect it. Its keys are each one
// control's: Alt+P picks Portrait, Alt+O is OK (it picked Portrait, which
// shared the O, and Enter then printed). The legend of the page printed
// stands beside the map and within its height on either orientation (on
// the portrait page it ran up the side to 0.73 of the page while the map
// filled the lower half). A margin typed as 20 mm comes back as 20.0 mm,
// and the margins stay as they are through orientations changed back and
// forth (they moved by 0.1 to 0.3 mm each time).
TEST_F(PersonTest, PageSetUpAnswersItsKeysAndKeepsItsMargins) {
    if (!have_program("pdftoppm")) GTEST_SKIP() << "pdftoppm is not installed";
    auto kept = std::make_shared<std::vector<std::string>>();
    const auto printed = [](const std::string& pdf, bool portrait) {
        return check(pdf, [pdf, portrait] {
            EXPECT_FALSE(os_user_modal_up()) << "the page set-up is still up";
            expect_legend_beside_the_map(pdf, portrait ? "portrait" : "landscape");
            const PageParts p = page_parts(pdf, (std::filesystem::path(grab_dir()) / "keys-orientation").string());
            EXPECT_EQ(p.height > p.width, portrait);
        });
    };
    run(Steps{
        answer("Read default settings from ini file?", "Yes"),
        menu({"Calculation"}),
        menu({"Print"}),
        setup_key("Alt+P", 'P', OS_IN_ALT, [] {
            EXPECT_EQ(shared_keys(os_user_captions()), std::vector<std::string>{});
            EXPECT_GE(os_user_captions().size(), 8u);
            EXPECT_TRUE(os_user_checked("Landscape"));
        }),
        until_checked("Portrait"),
        setup_key("Alt+O", 'O', OS_IN_ALT, [] { EXPECT_FALSE(os_user_checked("Landscape")); }),
        printed("Zeltramo Print.pdf", true),
        menu({"Print"}),
        setup_key("Alt+L", 'L', OS_IN_ALT),
        until_checked("Landscape"),
        setup_key("Enter", OS_VK_RETURN, 0),
        printed("Zeltramo Print (2).pdf", false),
        // 20 mm typed as the left margin.
        menu({"Print"}),
        setup_key("Alt+E", 'E', OS_IN_ALT),
        {"20 typed", false, [] {
             if (!os_user_modal_up()) return false;
             os_user_type("20");
             return true;
         }},
        setup_key("Enter", OS_VK_RETURN, 0, [] { EXPECT_EQ(os_user_choice("Left").rfind("20", 0), 0u) << os_user_choice("Left"); }),
        // Three times again: the margins as they were, with the orientation
        // turned to portrait and back between.
        menu({"Print"}),
        setup_key("Alt+P", 'P', OS_IN_ALT, [kept] {
            *kept = margins();
            EXPECT_EQ(kept->front(), "20.0 mm");
        }),
        until_checked("Portrait"),
        setup_key("Enter", OS_VK_RETURN, 0),
        menu({"Print"}),
        setup_key("Alt+L", 'L', OS_IN_ALT, [kept] { EXPECT_EQ(margins(), *kept) << "after portrait"; }),
        until_checked("Landscape"),
        setup_key("Enter", OS_VK_RETURN, 0),
        menu({"Print"}),
        setup_key("Escape", OS_VK_ESCAPE, 0, [kept] { EXPECT_EQ(margins(), *kept) << "after landscape"; }),
        close_main(),
    });
    EXPECT_EQ(exits, std::vector<int>{0});
}
