#pragma once
// The program's waits for the user's answer in a modeless dialog, the names
// and numbers typed there, and the colour dialog.
#include <string>
#include <string_view>

// Waits for a push button of the current dialog and returns its id; every
// other message is passed over, but a resized window is drawn again at its
// size (app_redraw_window). Without a current dialog: ButtonCancel.
int app_wait_message();
// The polling form: the button id, or -1 when the next message (if any) is
// no push button of the current dialog (a resized window drawn again as by
// app_wait_message); without a current dialog ButtonOk, so that a command
// polling for its end ends.
int app_peek_message();
// The window's picture drawn afresh, as the main loop draws it after an
// expose or a resize: cleared in the map's background, the map and, while
// the profile window is open, the profile and its line on the map.
void app_redraw_window();
// Unloads a dialog of the program when it is loaded (the main loop unloads
// its dialogs after every message, loaded or not).
void app_unload_dialog(int dialog);
// The position of the set button of the radio group that holds field in the
// current dialog; position stays as it is when none is set.
void app_radio_position(int field, int& position);
// A file name typed into a field of the current dialog, as the program's
// name texts hold it (name_field): read whole, without the blanks around it,
// up to the longest name the system opens. A longer one is refused with a
// message and the field given the focus: false, and the name as it was.
bool app_typed_name(int field, std::string& name);
// The numbers typed into the entries of a dialog, each read as the program
// reads a number (waarde: the blanks around it ignored, a decimal comma
// taken). An entry left empty keeps its value. One that is not a number
// keeps it too, but is refused, never taken as another number nor passed
// over unseen at the old one: once the entries were read, all_numbers says
// so in one message that names each such entry by its label with the text
// typed, and gives the first the focus with its text selected, for the
// command to keep its dialog up for the correction.
class TypedNumbers {
public:
    // value from text when it is a number (text as waarde leaves it);
    // unchanged when text is empty or no number, which is noted.
    void read(int field, std::string_view label, std::string& text, float& value);
    // True when every entry read since the last call was a number; false,
    // after the message ending in what stays as it was (kept), when any was
    // refused. The refusals are forgotten for the next try.
    bool all_numbers(std::string_view kept);

private:
    std::string refused_;
    int first_ = 0;
    bool several_ = false;
};
// The colour dialog on a packed RGB colour (WSelectColour).
void app_select_colour(int& colour);
