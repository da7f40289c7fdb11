// Texts and names typed into a field (typed_text, typed_name): read whole up
// to their record, a name without the blanks around it, a longer entry
// refused with a box and the focus back in the field with its text selected.
#include "tests/dialog/dialog_fixture.h"

#include <string>
#include <utility>
#include <vector>

#include "lib/dialog/fields.h"
#include "lib/window/text.h"
#include "tests/app/support/dialog_script.h"

namespace {

class TypedNameTest : public DialogTest {
protected:
    void SetUp() override {
        DialogTest::SetUp();
        os_message_box_set_responder([this](const OsMessageBoxRequest& rq) {
            boxes.push_back(rq.caption + ": " + rq.text);
            return OS_IDOK;
        });
    }
    void TearDown() override { os_message_box_set_responder({}); }
    std::pair<std::int32_t, std::int32_t> selection(OsHandle edit) const {
        std::int32_t a = -1, b = -1;
        os_send_message(edit, EM_GETSEL, reinterpret_cast<std::uintptr_t>(&a), reinterpret_cast<std::intptr_t>(&b));
        return {a, b};
    }
    std::vector<std::string> boxes;
};

TEST_F(TypedNameTest, EntriesUpToTheirRecordAndNoFurther) {
    struct Case {
        const char* what;
        std::string typed;
        std::size_t record;
        bool name;
        bool taken;
        std::string got;  // taken: the entry; refused: the box
    };
    const std::string n300(300, 'n');
    const Case cases[] = {
        {"a name at its record, the blanks around it not counted", "  /tmp/a b.txt   ", 12, true, true, "/tmp/a b.txt"},
        {"a name one past its record", " /tmp/a b.txt! ", 12, true, false,
         "Fields: The entry has 13 characters; at most 12 fit."},
        {"a text keeps the blanks before it, at its record", "  x  ", 3, false, true, "  x"},
        {"and counts them", "   x", 3, false, false, "Fields: The entry has 4 characters; at most 3 fit."},
        {"blanks only: an empty name within any record", "    ", 0, true, true, ""},
        {"300 characters past a file-name record", n300, 259, true, false,
         "Fields: The entry has 300 characters; at most 259 fit."},
        {"300 characters where the name has no record", "  " + n300 + " ", NoRecord, true, true, n300},
    };
    ASSERT_EQ(load_show(700), 0);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        boxes.clear();
        DialogScript::type_into(item(7001), c.typed);
        os_set_focus(item(7002));
        settle();
        std::string out = "kept";
        const bool taken = c.name ? typed_name(7001, c.record, out) : typed_text(7001, c.record, out);
        EXPECT_EQ(infoerror(1), 0);
        EXPECT_EQ(taken, c.taken);
        if (c.taken) {
            EXPECT_EQ(out, c.got);
            EXPECT_TRUE(boxes.empty());
            continue;
        }
        // Nothing taken, said once, and the field ready for the correction.
        EXPECT_EQ(out, "kept");
        EXPECT_EQ(boxes, std::vector<std::string>{c.got});
        EXPECT_EQ(os_get_focus(), item(7001));
        EXPECT_EQ(selection(item(7001)), std::make_pair(0, static_cast<std::int32_t>(c.typed.size())));
        EXPECT_EQ(text(item(7001)), c.typed);
    }
    // No such field, or no dialog: the read's report, and nothing taken.
    std::string out = "kept";
    EXPECT_FALSE(typed_name(7999, NoRecord, out));
    EXPECT_EQ(infoerror(1), 1006);
    WDialogUnload();
    EXPECT_FALSE(typed_text(7001, NoRecord, out));
    EXPECT_EQ(infoerror(1), 1005);
    EXPECT_EQ(out, "kept");
    EXPECT_TRUE(boxes.empty());

    // The one rule for a name's blanks, which the grid's file routines take
    // too: up to a NUL, without the blanks around it.
    const std::pair<std::string, std::string> bare[] = {
        {"  a b.csv  ", "a b.csv"}, {"a.csv", "a.csv"}, {"   ", ""}, {"", ""},
        {std::string(" a.csv  \0 b.csv", 15), "a.csv"}, {std::string("\0a.csv", 6), ""},
    };
    for (const auto& [given, name] : bare) EXPECT_EQ(bare_name(given), name) << given;
}

}  // namespace
