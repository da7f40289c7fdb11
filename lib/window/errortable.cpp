/*
 * Turns error numbers into English message text. Two constant tables, one for library error
 * numbers and one for zlib statuses, are each sorted ascending by number and searched by one
 * binary-search helper. yyerrortext and yyziptext expose those lookups, and winfoerrormessage
 * chooses a source by kind and writes the result into a caller's fixed-size text through txt_set.
 * Operating-system codes bypass the tables and come from yyerrorstr. A number with no entry yields
 * an empty view, which ends up as an all-blank text.
 */
#include "lib/window/errortable.h"

#include <algorithm>
#include <array>

#include "lib/window/osservices.h"
#include "lib/window/text.h"

namespace {

// One table entry. The number is the sort key the search depends on. The text views a string
// literal, which has static storage, so a view returned from a lookup stays valid for the life of
// the program.
struct NumberedText {
    int number;
    std::string_view text;
};

// Sorted by number; looked up by binary search.
constexpr NumberedText library_texts[] = {
    {1, "Error opening file or device"},
    {2, "Error reading/writing file or device"},
    {3, "Error closing file or device"},
    {4, "Number too large in string to numeric conversion"},
    {5, "Graphics not supported on requested printer"},
    {10, "No substring found"},
    {11, "More than one decimal point in number"},
    {12, "Invalid character detected"},
    {13, "Operating system error"},
    {16, "X or Y graphics unit range is invalid"},
    {18, "Numeric to string conversion error"},
    {20, "Circle/ellipse radius <=0, height ratio<=0 or arc angle=0"},
    {21, "Length of axis-parallel side of a parallelogram is =<0"},
    {22, "Width/height=0 for a rectangle/triangle/parallelogram"},
    {23, "No program name specified to IOsExecute"},
    {25, "Too many bytes in char set during conversion from ASCII"},
    {27, "Image file format not supported"},
    {28, "Borders cross in simple polygon definition"},
    {34, "Requested page size too large for raster image buffer"},
    {40, "Number of files matched by IOsDirInfo/List exceeds array size"},
    {42, "Unknown colour name/number specified to IGrColour/IGrColourN"},
    {43, "Contour heights must increase monotonically"},
    {44, "Invalid X and/or Y range in IGrArea/IGrViewport/IGrReplayArea"},
    {46, "No graphics hardcopy driver currently selected"},
    {49, "Fill too complex in IGrPolygonComplex"},
    {51, "A search box contains too many points in IPgXYZToGrid"},
    {54, "Mismatched driver/device in hardcopy options file"},
    {55, "Source and target file names same in copy command"},
    {58, "Min value greater than max value in IPgHighLow"},
    {63, "Windows printer not available"},
    {64, "Bit image transfer failed in IGrPrintImage"},
    {66, "Invalid character code in WGrTextWidth"},
    {1001, "Invalid menu item"},
    {1002, "Unable to load menu from resource"},
    {1003, "Invalid window handle"},
    {1004, "General error in common dialog"},
    {1005, "No dialog currently selected"},
    {1006, "Invalid field identifier"},
    {1007, "Dialog not present in resource - unable to load"},
    {1008, "Unable to select specified dialog"},
    {1009, "Attempt to store an out of range dialog field value"},
    {1010, "Field value undefined"},
    {1011, "Option number out of range or invalid item ID"},
    {1012, "Invalid tab number specified"},
    {1013, "Invalid range specified for progress bar"},
    {1014, "Invalid dialog mode requested"},
    {1015, "Invalid bitmap/icon identifier"},
    {1016, "Unable to display window/dialog. Parent window hidden"},
    {1017, "Cell co-ordinates out of range"},
    {1018, "Too many rows for grid field to hold"},
    {1019, "Invalid target drawing surface"},
    {1020, "Bitmap creation failed"},
    {1021, "Invalid bitmap handle"},
    {1022, "Only child windows can be converted into editors or viewers"},
    {1023, "Variable too small to receive text"},
    {1024, "Invalid editor mode requested"},
    {1025, "Editor can't have menu in InsideParent child window"},
    {1026, "User menu not supported with modal editor or grid window"},
    {1027, "General problem initializing editor"},
    {1028, "Current window is not a text editor"},
    {1029, "Invalid range specified for trackbar"},
    {1030, "General help viewer error"},
    {1031, "Not a valid help file extension"},
    {1032, "Editor does not have a command line"},
    {1033, "Editor can't have command line in InsideParent child window"},
    {1034, "External process timed out before completion"},
    {1035, "Failed to enable OpenGL graphics"},
    {1036, "Cannot destroy bitmap while in use by bitmap viewer"},
    {1037, "Specified bitmap is already in use"},
    {1038, "Window is already converted to a different type"},
    {1039, "Invalid bitmap viewer mode requested"},
    {1040, "General problem initializing bitmap viewer"},
    {1041, "X server modal dialog/window pixmap resources are low"},
    {1042, "X server modal dialog/window pixmap resources are exhausted"},
    {1043, "Invalid bitmap bitwise mode requested"},
    {1044, "Zlib compression/decompression error"},
    {1045, "Specified dialog has wrong style to be combined with a window"},
    {1046, "Parent window is combined with a dialog"},
    {1047, "Current dialog which is combined with a window"},
    {1048, "Item identifier already exists in treeview field"},
    {1049, "Treeview item is not a branch"},
    {1050, "Invalid pre-defined registry key"},
    {1051, "Grid window can't have menu in InsideParent child window"},
    {1052, "Invalid grid window mode requested"},
    {1053, "General problem initializing grid window"},
    {1054, "Data file contains more row or columns than grid field"},
    {1055, "Unable to match value from file with menu cell option"},
    {1056, "Parent window is converted to a special type"},
    {1057, "Cannot convert window when InsideParent windows exist"},
    {1058, "No name specified for user-defined font"},
    {1059, "Metafile creation failed"},
    {1060, "Invalid metafile handle"},
    {1061, "Unsupported metafile format"},
    {1062, "CGM memory metafile full"},
    {1063, "Cannot save image when drawable is a metafile"},
    {1064, "Cannot print image when drawable is a metafile"},
    {1065, "Bitmap operation on memory metafile not allowed"},
    {1066, "Error during bitmap put/get operation"},
    {1067, "Invalid editor buffer"},
    {1068, "No more editor buffers available"},
    {1069, "Cannot hide or unload a sub-dialog"},
    {1070, "Cannot set format in non-RTF editor window"},
    {1071, "Graphical input not allowed in memory bitmap/metafile"},
    {1072, "API error during bit image save"},
    {1073, "3D model vertex limit exceeded. Increase MAXVERTEX."},
    {1074, "3D model facet limit exceeded. Increase MAXFACET."},
    {1075, "3D model material number invalid"},
    {1076, "3D model workspace full. Increase MAXWORK."},
    {1077, "3D model internal error: Workspace empty."},
    {1078, "Unsupported 3D model file format"},
    {1079, "Insufficient space to add data from 3D model file"},
    {1080, "Unable to add one or more materials from a 3D model file"},
    {1081, "QUINAX.DLL not found"},
    {1082, "MAPI32.DLL not found. Unable to send e-mail"},
    {1083, "Error invoking e-mail program"},
    {1084, "Error encoding e-mail attachments"},
    {1085, "At least one e-mail recipient must be specified"},
    {1086, "Unsupported or invalid .wav sound file"},
    {1087, "Too many dialogs"},
    {1088, "Error during dialog creation"},
    {1089, "Facet polygon too large in 3D model"},
    {1090, "Invalid bitmap rotation angle"},
    {1091, "Dialog is already loaded"},
    {1092, "Editor does not have a command history"},
    {1093, "Unable to locate home directory"},
    {1094, "Error accessing the clipboard"},
    {1095, "Clipboard data type mismatch"},
    {1096, "Current window is not a special purpose window"},
    {1097, "Current drawable cannot display a cursor"},
};

// The zlib return codes.
constexpr NumberedText zip_texts[] = {
    {-6, "incompatible version"}, {-5, "buffer error"}, {-4, "insufficient memory"},
    {-3, "data error"},           {-2, "stream error"}, {-1, "file error"},
    {1, "stream end"},            {2, "need dictionary"},
};

// N is deduced from the array reference, so each table is searched over its full length with no
// separate count. The precondition is ascending order by number; an unsorted entry can be missed,
// and with duplicates the first one wins.
template <std::size_t N>
std::string_view find_text(const NumberedText (&table)[N], int number) {
    const auto* end = table + N;
    // Finds the first entry whose number is not less than the key, in about log2(N) steps. That is
    // about 7 steps for the 128 library entries.
    const auto* it = std::lower_bound(table, end, number,
                                      [](const NumberedText& e, int n) { return e.number < n; });
    // The equality test is needed because lower_bound lands on the next larger entry when a number
    // is absent. For example, 6 lands on {10, ...} and gives empty. A number above every entry,
    // such as 2000, yields end and is also empty.
    return (it != end && it->number == number) ? it->text : std::string_view{};
}

}  // namespace

// Used for the ErrorTextLibrary kind and by any caller that wants the bare text. An unknown code
// gives an empty view, not a generic message.
std::string_view yyerrortext(int number) { return find_text(library_texts, number); }

// Status 0 has no entry, so a successful zlib status produces an empty view and therefore a blank
// message.
std::string_view yyziptext(int status) { return find_text(zip_texts, status); }

// The caller's text keeps its size: the message is blank-padded or cut to fit it. In yyerrorline,
// for example, the library text fills whatever room remains after the colon.
void winfoerrormessage(int number, std::string& text, int kind) {
    switch (kind) {
        case ErrorTextLibrary:
            // An unknown library number gives an empty view, so text becomes all blanks.
            txt_set(text, yyerrortext(number));
            break;
        case ErrorTextOs: {
            // The system's text goes through a 300-character work text and
            // ends at its first NUL.
            std::string work(300, ' ');
            // Zero means no OS error, so the system is not asked and the work text stays 300
            // blanks.
            if (number != 0) {
                std::string system_text;
                // The size of the work text is passed to yyerrorstr as its limit.
                yyerrorstr(number, system_text, static_cast<int>(work.size()));
                // The system text is fitted into the 300-character work text, so anything longer
                // is cut at 300 here before the final fit.
                txt_set(work, system_text);
                const auto nul = work.find('\0');
                // Blanks everything from the first NUL to the end, so a NUL and any bytes after it
                // never reach the caller. The cast is there because iterator offsets take a signed
                // difference type.
                if (nul != std::string::npos) std::fill(work.begin() + static_cast<std::ptrdiff_t>(nul), work.end(), ' ');
            }
            // The work text is then fitted to the caller's size. A 300-character work text going
            // into an 80-character text keeps only its first 80 characters.
            txt_set(text, work);
            break;
        }
        case ErrorTextCompression:
            // For example, -3 gives "data error", while 0 or 5 give a blank text.
            txt_set(text, yyziptext(number));
            break;
        // Any other kind writes nothing, so text keeps its previous contents.
        default:
            break;
    }
}
