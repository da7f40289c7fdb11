#include "platform/controls/os_commondlg.h"

#include <QFileIconProvider>
#include <QColorDialog>
#include <QComboBox>
#include <QCoreApplication>
#include <QDialogButtonBox>
#include <QDoubleSpinBox>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFileDialog>
#include <QFileSystemModel>
#include <QFormLayout>
#include <QGroupBox>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QMimeDatabase>
#include <QPageLayout>
#include <QPageSize>
#include <QPrinter>
#include <QPrinterInfo>
#include <QPushButton>
#include <QRadioButton>
#include <QThread>

#include <algorithm>
#include <cstdlib>
#include <memory>

#include "platform/application/os_app.h"
#include "platform/system/os_codepage_qt.h"
#include "platform/system/os_config.h"
#include "platform/system/os_error.h"
#include "platform/system/os_file.h"
#include "platform/controls/os_msgbox.h"
#include "platform/drawing/os_printer.h"
#include "platform/application/os_window.h"
#include "platform/application/os_window_p.h"

namespace {

OsCommonDialogResponder g_responder;
std::string g_grab;

// A refused answer asks again; a responder that keeps giving refused
// answers is taken as a user who gave up.
constexpr int MaxRounds = 16;

QColor qcolour_of(std::uint32_t c) {
    return QColor(static_cast<int>(c & 0xFF), static_cast<int>((c >> 8) & 0xFF), static_cast<int>((c >> 16) & 0xFF));
}


// What a file or folder dialog lists is typed by its name alone. The
// toolkit's own provider reads the first bytes of a file whose name does not
// tell its type, and a read of a file such as /proc/kmsg never returns: the
// dialog would never come up. The folder, drive and file icons are those of
// the widgets' provider, which takes the style's own where the desktop has
// no icon theme: the plain provider's are empty then, and the dialog's side
// bar warned on standard error of a null picture for each place it lists.
class TypesByName : public QFileIconProvider {
public:
    using QFileIconProvider::icon;
    QIcon icon(const QFileInfo& info) const override {
        if (info.isDir()) return icon(info.isRoot() ? Drive : Folder);
        const QIcon themed = QIcon::fromTheme(by_name(info).iconName());
        return themed.isNull() ? icon(File) : themed;
    }
    QString type(const QFileInfo& info) const override {
        if (info.isDir()) return QFileIconProvider::type(info);
        const QMimeType t = by_name(info);
        return t.comment().isEmpty() ? t.name() : t.comment();
    }

private:
    QMimeType by_name(const QFileInfo& info) const {
        return types_.mimeTypeForFile(info.fileName(), QMimeDatabase::MatchExtension);
    }
    QMimeDatabase types_;
};

// A typed name without the blanks after it. The library hands names back
// blank-padded, so a name ending in blanks never reaches a caller as typed:
// the checks and questions must be those of the name the caller gets.
std::string without_trailing_blanks(std::string s) {
    s.erase(s.find_last_not_of(' ') + 1);
    return s;
}

// The toolkit's file dialog checks a typed name itself before it accepts it
// (that an existing file or folder is named): it is shown the name the
// caller will get.
class FileDialog : public QFileDialog {
public:
    using QFileDialog::QFileDialog;
    void accept() override {
        if (auto* edit = findChild<QLineEdit*>(QStringLiteral("fileNameEdit"))) {
            const std::string typed = os_from_qstring(edit->text());
            const std::string kept = without_trailing_blanks(typed);
            if (kept != typed) edit->setText(os_qstring(kept));
        }
        QFileDialog::accept();
    }
};

// Our file and folder dialogs: the toolkit's widgets, files typed by their
// names, and the directories listed so far kept in the property
// "os_listed" (the tests of what a person does wait for a listing before
// they look at it).
void prepare_file_dialog(QFileDialog& dlg, TypesByName& types) {
    dlg.setOption(QFileDialog::DontUseNativeDialog, true);
    dlg.setIconProvider(&types);
    if (auto* model = dlg.findChild<QFileSystemModel*>())
        QObject::connect(model, &QFileSystemModel::directoryLoaded, &dlg, [&dlg](const QString& path) {
            QStringList listed = dlg.property("os_listed").toStringList();
            listed << path;
            dlg.setProperty("os_listed", listed);
        });
}

// A real dialog can be shown: a display, or a grab asked for.
bool can_show() {
    if (!g_grab.empty()) return os_app_gui();
    if (!QCoreApplication::instance() && !os_app_display_expected()) return false;
    return os_app_gui() && os_app_interactive();
}

// Runs a dialog as a modal phase of our own: the toolkit delivers its
// events, our windows get their paint messages, until the dialog ends.
// With a grab asked for, the dialog is drawn to the file and cancelled.
int run_modal(QDialog& dialog) {
    if (!g_grab.empty()) {
        const std::string file = g_grab;
        g_grab.clear();
        // A file or folder dialog lists its directory from a thread of its
        // own: on a busy machine the listing can take longer than the moment
        // every dialog is given, so such a dialog waits for it (up to a
        // bound, should it never come).
        bool listed = true;
        if (auto* model = dialog.findChild<QFileSystemModel*>()) {
            listed = false;
            QObject::connect(model, &QFileSystemModel::directoryLoaded, &dialog, [&listed](const QString&) { listed = true; });
        }
        dialog.resize(dialog.sizeHint().expandedTo(QSize(560, 380)));
        dialog.show();
        QElapsedTimer shown;
        shown.start();
        while (shown.elapsed() < 400 || (!listed && shown.elapsed() < 10000)) {
            QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
            QThread::msleep(10);
        }
        dialog.grab().save(QString::fromUtf8(file.c_str()), "PNG");
        dialog.reject();
        return QDialog::Rejected;
    }
    dialog.setModal(true);
    dialog.open();
    while (dialog.isVisible()) {
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents | QEventLoop::AllEvents);
        OsMsg m;
        while (os_peek_message(m, 0, OSM_PAINT, OSM_PAINT, OS_PM_REMOVE)) os_dispatch_message(m);
    }
    // What the caller does next may take a while: the dialog is off the
    // screen before it starts.
    os_show_now();
    return dialog.result();
}

bool is_directory(const std::string& path) {
    OsFileInfo info;
    return os_file_info(path, info) == 0 && (info.attributes & OS_ATTR_DIRECTORY) != 0;
}

bool exists(const std::string& path) {
    OsFileInfo info;
    return os_file_info(path, info) == 0;
}

std::string dir_of(const std::string& path) {
    const auto p = path.rfind('/');
    if (p == std::string::npos) return {};
    return p == 0 ? std::string("/") : path.substr(0, p);
}

std::string name_of(const std::string& path) {
    const auto p = path.rfind('/');
    return p == std::string::npos ? path : path.substr(p + 1);
}

// The extension of a filter's first pattern ("*.grd" gives "grd"); none for "*.*" and the like.
std::string filter_extension(const OsCommonDialogRequest& rq, int index) {
    if (index < 1 || index > static_cast<int>(rq.filters.size())) return {};
    std::string pat = rq.filters[static_cast<std::size_t>(index - 1)].pattern;
    pat = pat.substr(0, pat.find(';'));
    const auto dot = pat.rfind('.');
    if (dot == std::string::npos) return {};
    std::string ext = pat.substr(dot + 1);
    if (ext.empty() || ext.find_first_of("*?") != std::string::npos) return {};
    return ext;
}

// Asks through the message box; true for Yes.
bool ask(const std::string& text, const std::string& title) {
    return os_message_box(text, title, OS_MB_YESNO | OS_MB_ICONEXCLAMATION) == OS_IDYES;
}
void tell(const std::string& text, const std::string& title) {
    os_message_box(text, title, OS_MB_OK | OS_MB_ICONEXCLAMATION);
}

enum class Check { Accept, Again, Fail };

// The file dialog's checks of one answer; on Accept the result text is made.
Check check_files(const OsCommonDialogRequest& rq, OsCommonDialogAnswer& a, std::string& result,
                  std::uint32_t& error) {
    const bool save = rq.kind == OsCommonDialogKind::Save;
    if (a.files.empty()) return Check::Again;
    if (a.files.size() > 1 && (save || !(rq.flags & OS_OFN_ALLOWMULTISELECT))) a.files.resize(1);
    std::vector<std::string> full;
    for (std::string f : a.files) {
        // Blanks typed after a name are no part of it: the library's texts
        // are blank-padded, so the name handed back loses them anyway, and
        // the checks below must look at the file that name will open.
        f = without_trailing_blanks(std::move(f));
        if (f.empty()) return Check::Again;
        if (rq.add_extension && name_of(f).find('.') == std::string::npos) {
            const std::string ext = filter_extension(rq, a.filter_index);
            if (!ext.empty()) f += "." + ext;
        }
        full.push_back(os_path_join(a.directory, f));
    }
    for (const std::string& p : full) {
        // A name longer than the system takes names no file; no caller's
        // room could make it one.
        OsFileInfo info;
        if (os_file_info(p, info) == OS_ERROR_FILENAME_EXCED_RANGE) {
            tell(p + "\r\n" + os_error_reason(OS_ERROR_FILENAME_EXCED_RANGE) +
                     ".\r\nCheck the file name and try again.",
                 rq.title);
            return Check::Again;
        }
        const std::string dir = dir_of(p);
        if ((rq.flags & OS_OFN_PATHMUSTEXIST) && !dir.empty() && !is_directory(dir)) {
            tell(p + "\r\nPath does not exist.\r\nCheck the path and try again.", rq.title);
            return Check::Again;
        }
        if (is_directory(p)) return Check::Again;   // a folder was opened, not chosen
        const bool there = exists(p);
        if (!save && !there && (rq.flags & OS_OFN_FILEMUSTEXIST)) {
            tell(p + "\r\nFile not found.\r\nCheck the file name and try again.", rq.title);
            return Check::Again;
        }
        if (!save && !there && (rq.flags & OS_OFN_CREATEPROMPT)) {
            if (!ask(p + "\r\nThis file does not exist.\r\nDo you want to create it?", rq.title)) return Check::Again;
        }
        if (save && there && (rq.flags & OS_OFN_OVERWRITEPROMPT)) {
            if (!ask(p + " already exists.\r\nDo you want to replace it?", rq.title)) return Check::Again;
        }
    }
    // The result: one full path, or the directory and the names.
    std::string text;
    std::size_t room = 0;
    if (full.size() == 1) {
        text = full[0];
        room = text.size() + 1;
    } else {
        // The names each after a terminator; the double terminator that
        // ends the list is the buffer's, not part of the answer.
        text = dir_of(full[0]);
        for (const std::string& p : full) {
            text += '\0';
            text += name_of(p);
        }
        room = text.size() + 2;
    }
    if (room > rq.buffer_length) {
        // The caller hears what did not fit, and so the room it needs.
        result = text;
        error = OS_FNERR_BUFFERTOOSMALL;
        return Check::Fail;
    }
    result = text;
    // The system's dialog leaves the process in the directory chosen from,
    // unless asked to keep the current one.
    const std::string d = dir_of(full[0]);
    if (!d.empty() && !(rq.flags & OS_OFN_NOCHANGEDIR)) os_dir_set_current(d);
    return Check::Accept;
}

QString qt_filter(const OsFileFilter& f) {
    QString patterns = os_qstring(f.pattern);
    patterns.replace(QLatin1Char(';'), QLatin1Char(' '));
    return os_qstring(f.description) + QStringLiteral(" (") + patterns + QStringLiteral(")");
}

// A name the real dialogs give, in the library's text. One that the text
// cannot hold would come back as another name ("\u03a9mega.asc" as
// "?mega.asc"), a file the user never named: it is refused, named, and
// false comes back.
bool held_name(const QString& chosen, const std::string& title, std::string& name) {
    const std::string utf8 = chosen.toStdString();
    const std::string why = os_name_from_utf8(utf8, name);
    if (why.empty()) return true;
    tell(os_shown_name(utf8) + "\r\nThe name cannot be taken: " + why + ".\r\nCheck the file name and try again.",
         title);
    return false;
}

// The answer of the real file dialog.
OsCommonDialogAnswer real_file_dialog(const OsCommonDialogRequest& rq, OsCommonDialogAnswer* last) {
    TypesByName types;
    FileDialog dlg(osw::toolkit_dialog_owner());
    prepare_file_dialog(dlg, types);
    dlg.setOption(QFileDialog::DontConfirmOverwrite, true);   // asked by our own check
    dlg.setWindowTitle(os_qstring(rq.title));
    const bool save = rq.kind == OsCommonDialogKind::Save;
    dlg.setAcceptMode(save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
    dlg.setFileMode(!save && (rq.flags & OS_OFN_ALLOWMULTISELECT) ? QFileDialog::ExistingFiles
                    : !save && (rq.flags & OS_OFN_FILEMUSTEXIST) ? QFileDialog::ExistingFile
                                                                  : QFileDialog::AnyFile);
    QStringList filters;
    for (const OsFileFilter& f : rq.filters) filters << qt_filter(f);
    if (!filters.isEmpty()) {
        dlg.setNameFilters(filters);
        const int i = std::clamp(last ? last->filter_index : rq.filter_index, 1, static_cast<int>(filters.size()));
        dlg.selectNameFilter(filters[i - 1]);
    }
    dlg.setDirectory(os_qstring(last ? last->directory : rq.directory));
    if (!rq.name.empty() && !last) dlg.selectFile(os_qstring(rq.name));
    OsCommonDialogAnswer a;
    if (run_modal(dlg) != QDialog::Accepted) return a;
    a.ok = true;
    a.filter_index = filters.isEmpty() ? 0 : static_cast<int>(filters.indexOf(dlg.selectedNameFilter())) + 1;
    // A folder the text cannot name is left for the one asked for; a name
    // chosen in it is refused below.
    std::string folder;
    const bool named = os_name_from_utf8(dlg.directory().absolutePath().toStdString(), folder).empty();
    a.directory = named ? folder : last ? last->directory : rq.directory;
    // A name refused leaves no name: the dialog is shown again.
    for (const QString& f : dlg.selectedFiles()) {
        std::string name;
        if (!held_name(f, rq.title, name)) {
            a.files.clear();
            return a;
        }
        a.files.push_back(name);
    }
    return a;
}

// The page set-up of the printer, kept between dialogs. Papers are known
// by their numeric codes, the ones the printer's device mode carries.
constexpr int CustomPaperCode = 256;

int paper_code(const QPageSize& size) {
    const int code = size.windowsId();
    return code > 0 ? code : CustomPaperCode;
}

QPageSize page_size_of(int code, const OsPageSetup& s) {
    if (code > 0 && code != CustomPaperCode) {
        const QPageSize p(QPageSize::id(code));
        if (p.isValid()) return p;
    }
    // A paper of its own size, from the recorded width and length.
    if (s.prWidth > 0 && s.prLength > 0)
        return QPageSize(QSizeF(s.prWidth / 10.0, s.prLength / 10.0), QPageSize::Millimeter);
    return QPageSize(QPageSize::A4);
}

// The papers offered: every size of the toolkit's list that has a code,
// each once.
std::vector<QPageSize> paper_list() {
    std::vector<QPageSize> out;
    std::vector<int> seen;
    for (int i = 0; i <= static_cast<int>(QPageSize::LastPageSize); ++i) {
        const QPageSize p(static_cast<QPageSize::PageSizeId>(i));
        const int code = p.isValid() ? p.windowsId() : 0;
        if (code <= 0 || std::find(seen.begin(), seen.end(), code) != seen.end()) continue;
        seen.push_back(code);
        out.push_back(p);
    }
    return out;
}

bool is_pdf_printer(const std::string& name) { return name.empty() || name == "PDF" || name == OsPdfPrinterName; }

// A printer for the configured name, or the PDF printer that stands in.
std::unique_ptr<QPrinter> make_printer(const std::string& device) {
    auto p = std::make_unique<QPrinter>(QPrinter::HighResolution);
    std::string name = device.empty() ? os_app_printer_name() : device;
    name = name.substr(0, name.find(','));
    if (!is_pdf_printer(name) && !QPrinterInfo::printerInfo(os_qstring(name)).isNull()) {
        p->setPrinterName(os_qstring(name));
    } else {
        p->setOutputFormat(QPrinter::PdfFormat);
        // The stand-in's paper follows the user's measures: A4, or Letter where inches are used.
        p->setPageSize(QPageSize(os_config().measurement_system == 1 ? QPageSize::Letter : QPageSize::A4));
        p->setPageMargins(QMarginsF(10, 10, 10, 10), QPageLayout::Millimeter);
    }
    return p;
}

int to_units(double mm, int units) {
    return static_cast<int>(units == 0 ? mm / 25.4 * 1000.0 + 0.5 : mm * 100.0 + 0.5);
}
double from_units(int v, int units) { return units == 0 ? v * 25.4 / 1000.0 : v / 100.0; }

void read_printer(const QPrinter& p, OsPageSetup& s) {
    const QPageLayout layout = p.pageLayout();
    // As oriented, in millimetres as the paper is defined (not through
    // whole points or millimetres: Letter is 215.9 by 279.4).
    const QSizeF paper = layout.fullRect(QPageLayout::Millimeter).size();
    const QMarginsF m = layout.margins(QPageLayout::Millimeter);
    s.paper_width = to_units(paper.width(), s.units);
    s.paper_height = to_units(paper.height(), s.units);
    s.left = to_units(m.left(), s.units);
    s.top = to_units(m.top(), s.units);
    s.right = to_units(m.right(), s.units);
    s.bottom = to_units(m.bottom(), s.units);
    s.orientation = layout.orientation() == QPageLayout::Landscape ? 1 : 0;
    s.copies = std::max(1, p.copyCount());
    const bool pdf = p.outputFormat() == QPrinter::PdfFormat;
    s.driver = pdf ? "PDF" : "CUPS";
    s.device = pdf ? std::string(OsPdfPrinterName) : os_from_qstring(p.printerName());
    s.port = pdf ? "FILE:" : os_from_qstring(p.printerName());
    const QSizeF portrait = layout.pageSize().size(QPageSize::Millimeter);
    s.paper_code = paper_code(layout.pageSize());
    s.prSize = s.paper_code;
    s.prWidth = static_cast<int>(portrait.width() * 10.0 + 0.5);
    s.prLength = static_cast<int>(portrait.height() * 10.0 + 0.5);
    s.prScale = 100;
    s.prSource = 7;                       // automatic paper feed
    s.prQuality = p.resolution();
    s.prYRes = p.resolution();
    s.prColor = p.colorMode() == QPrinter::Color ? 2 : 1;
    s.prDuplex = p.duplex() == QPrinter::DuplexLongSide ? 2 : p.duplex() == QPrinter::DuplexShortSide ? 3 : 1;
    s.prTTOption = 1;                     // text drawn as graphics
    s.prCollate = p.collateCopies() ? 1 : 0;
    s.prMedia = 1;                        // standard paper
    s.prDither = 0;
    s.colours = p.colorMode() == QPrinter::Color ? 16777216 : 2;
}


// The printer, paper, orientation and margins (in millimetres) read into
// setup, in its units; the copies stay those of setup.
void read_choice(const std::string& device, const QPageSize& paper, bool landscape, const QMarginsF& margins,
                 OsPageSetup& setup) {
    auto p = make_printer(device);
    p->setPageSize(paper);
    p->setPageOrientation(landscape ? QPageLayout::Landscape : QPageLayout::Portrait);
    p->setPageMargins(margins, QPageLayout::Millimeter);
    p->setCopyCount(std::max(1, setup.copies));
    read_printer(*p, setup);
}

// A margin's field. A key that would make its text no number (a letter) is
// refused, as the toolkit's number fields refuse it, and the person hears
// so, as in the library's own number fields: a typo never stands in the
// field unseen, and OK takes what the field shows.
class MarginBox : public QDoubleSpinBox {
public:
    QValidator::State validate(QString& text, int& pos) const override {
        const QValidator::State s = QDoubleSpinBox::validate(text, pos);
        if (s == QValidator::Invalid) os_message_beep(0);
        return s;
    }
};

// The page set-up: printer, paper, orientation and margins. It is ours, not
// the toolkit's, so that it serves the PDF printer as it serves the
// system's printers; OK fills the setup from the printer as chosen.
bool run_page_setup(OsPageSetup& setup) {
    QDialog dlg(osw::toolkit_dialog_owner());
    dlg.setWindowTitle(QStringLiteral("Page Setup"));
    auto* form = new QFormLayout;

    auto* printer = new QComboBox;
    std::string current = setup.device.empty() ? os_default_printer_device() : setup.device;
    current = current.substr(0, current.find(','));
    for (const std::string& n : os_printer_names()) {
        const std::string shown = n == OsPdfPrinterName ? n + " (file)" : n;
        printer->addItem(os_qstring(shown), os_qstring(n));
        if (n == current || (is_pdf_printer(current) && n == OsPdfPrinterName)) printer->setCurrentIndex(printer->count() - 1);
    }
    form->addRow(QStringLiteral("Pri&nter:"), printer);

    auto* paper = new QComboBox;
    const QPageSize chosen = page_size_of(setup.paper_code, setup);
    const std::vector<QPageSize> papers = paper_list();
    for (const QPageSize& ps : papers) {
        paper->addItem(ps.name(), ps.windowsId());
        if (ps.windowsId() == chosen.windowsId()) paper->setCurrentIndex(paper->count() - 1);
    }
    if (paper_code(chosen) == CustomPaperCode) {
        paper->addItem(chosen.name(), CustomPaperCode);
        paper->setCurrentIndex(paper->count() - 1);
    }
    form->addRow(QStringLiteral("Paper si&ze:"), paper);

    auto* orientation = new QGroupBox(QStringLiteral("Orientation"));
    auto* portrait = new QRadioButton(QStringLiteral("&Portrait"));
    auto* landscape = new QRadioButton(QStringLiteral("&Landscape"));
    (setup.orientation == 1 ? landscape : portrait)->setChecked(true);
    auto* orient_row = new QHBoxLayout(orientation);
    orient_row->addWidget(portrait);
    orient_row->addWidget(landscape);
    form->addRow(orientation);

    // Margins in the caller's measures: inches or millimetres.
    const bool inches = setup.units == 0;
    auto margin = [&](int value) {
        auto* box = new MarginBox;
        box->setDecimals(inches ? 2 : 1);
        box->setRange(0.0, inches ? 20.0 : 500.0);
        box->setSingleStep(inches ? 0.1 : 1.0);
        box->setSuffix(inches ? QStringLiteral(" in") : QStringLiteral(" mm"));
        box->setValue(from_units(value, setup.units) / (inches ? 25.4 : 1.0));
        return box;
    };
    auto* left = margin(setup.left);
    auto* right = margin(setup.right);
    auto* top = margin(setup.top);
    auto* bottom = margin(setup.bottom);
    form->addRow(QStringLiteral("L&eft:"), left);
    form->addRow(QStringLiteral("&Right:"), right);
    form->addRow(QStringLiteral("&Top:"), top);
    form->addRow(QStringLiteral("&Bottom:"), bottom);

    // Every key of the dialog once: OK and Cancel are named here, not by the
    // desktop's style, which underlines the O of OK on some desktops and not
    // on others; Alt+O then chose the orientation that shared the O.
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
    buttons->button(QDialogButtonBox::Ok)->setText(QStringLiteral("&OK"));
    buttons->button(QDialogButtonBox::Cancel)->setText(QStringLiteral("&Cancel"));
    QObject::connect(buttons, &QDialogButtonBox::accepted, &dlg, &QDialog::accept);
    QObject::connect(buttons, &QDialogButtonBox::rejected, &dlg, &QDialog::reject);
    form->addRow(buttons);
    dlg.setLayout(form);
    if (run_modal(dlg) != QDialog::Accepted) return false;

    const int code = paper->currentData().toInt();
    const double to_mm = inches ? 25.4 : 1.0;
    read_choice(os_from_qstring(printer->currentData().toString()),
                code == CustomPaperCode ? chosen : QPageSize(QPageSize::id(code)), landscape->isChecked(),
                QMarginsF(left->value() * to_mm, top->value() * to_mm, right->value() * to_mm, bottom->value() * to_mm),
                setup);
    return true;
}

}  // namespace

void os_common_dialog_set_responder(OsCommonDialogResponder responder) { g_responder = std::move(responder); }

void os_common_dialog_grab_next(const std::string& utf8_png) { g_grab = utf8_png; }

bool os_file_dialog(const OsCommonDialogRequest& request, std::string& result, int& filter_index,
                    std::uint32_t& error) {
    error = 0;
    OsCommonDialogRequest rq = request;
    // The filter shown is the one asked for where there is one, else the
    // nearest: an answer that keeps the filter gives back the one shown.
    rq.filter_index = rq.filters.empty() ? 0 : std::clamp(rq.filter_index, 1, static_cast<int>(rq.filters.size()));
    OsCommonDialogAnswer last;
    const bool real = !g_responder;
    if (real && !can_show()) {
        error = OS_CDERR_DIALOGFAILURE;
        return false;
    }
    for (int round = 1; round <= MaxRounds; ++round) {
        rq.round = round;
        OsCommonDialogAnswer a = real ? real_file_dialog(rq, round > 1 ? &last : nullptr) : g_responder(rq);
        if (!a.ok) {
            error = a.error;
            return false;
        }
        if (rq.filters.empty()) a.filter_index = 0;
        else if (a.filter_index < 1 || a.filter_index > static_cast<int>(rq.filters.size())) a.filter_index = rq.filter_index;
        if (a.directory.empty()) a.directory = rq.directory;
        last = a;
        const Check c = check_files(rq, a, result, error);
        if (c == Check::Accept) {
            filter_index = a.filter_index;
            return true;
        }
        if (c == Check::Fail) return false;
        rq.directory = a.directory;
        rq.filter_index = std::max(1, a.filter_index);
    }
    return false;
}

bool os_colour_dialog(std::uint32_t& colour, std::array<std::uint32_t, 16>& custom, std::uint32_t& error) {
    error = 0;
    OsCommonDialogAnswer a;
    if (g_responder) {
        OsCommonDialogRequest rq;
        rq.kind = OsCommonDialogKind::Colour;
        rq.colour = colour;
        rq.custom = custom;
        a = g_responder(rq);
        if (a.ok) custom = a.custom;
    } else {
        if (!can_show()) {
            error = OS_CDERR_DIALOGFAILURE;
            return false;
        }
        for (int i = 0; i < 16; ++i) QColorDialog::setCustomColor(i, qcolour_of(custom[static_cast<std::size_t>(i)]));
        QColorDialog dlg(qcolour_of(colour), osw::toolkit_dialog_owner());
        dlg.setOption(QColorDialog::DontUseNativeDialog, true);
        a.ok = run_modal(dlg) == QDialog::Accepted;
        const QColor c = dlg.currentColor();
        a.colour = static_cast<std::uint32_t>(c.red() | (c.green() << 8) | (c.blue() << 16));
        // The custom colours keep what the user made of them, chosen or not.
        for (int i = 0; i < 16; ++i) {
            const QColor k = QColorDialog::customColor(i);
            custom[static_cast<std::size_t>(i)] = static_cast<std::uint32_t>(k.red() | (k.green() << 8) | (k.blue() << 16));
        }
    }
    if (!a.ok) {
        error = a.error;
        return false;
    }
    colour = a.colour & 0xFFFFFF;
    return true;
}

int os_folder_dialog(const std::string& title, std::string& path, bool allow_missing,
                     const std::function<bool(std::string& path)>& accept,
                     const std::function<void(const std::string& folder)>& selected) {
    const bool real = !g_responder;
    if (real && !can_show()) return 2;
    std::string start = path;
    for (int round = 1; round <= MaxRounds; ++round) {
        std::string typed;
        if (real) {
            TypesByName types;
            FileDialog dlg(osw::toolkit_dialog_owner());
            prepare_file_dialog(dlg, types);
            dlg.setOption(QFileDialog::ShowDirsOnly, true);
            // A folder the user may create is typed as any name; the check of
            // the typed path is ours.
            dlg.setFileMode(allow_missing ? QFileDialog::AnyFile : QFileDialog::Directory);
            dlg.setWindowTitle(os_qstring(title));
            dlg.setDirectory(os_qstring(dir_of(start).empty() ? start : dir_of(start)));
            dlg.selectFile(os_qstring(start));
            if (selected) {
                const auto tell = [&selected](const QString& folder) {
                    if (!folder.isEmpty()) selected(os_from_qstring(folder));
                };
                QObject::connect(&dlg, &QFileDialog::currentChanged, &dlg, tell);
                QObject::connect(&dlg, &QFileDialog::directoryEntered, &dlg, tell);
            }
            if (run_modal(dlg) != QDialog::Accepted) return 2;
            const QStringList sel = dlg.selectedFiles();
            if (!sel.isEmpty() && !held_name(sel.front(), title, typed)) continue;
        } else {
            OsCommonDialogRequest rq;
            rq.kind = OsCommonDialogKind::Folder;
            rq.title = title;
            rq.directory = start;
            rq.round = round;
            const OsCommonDialogAnswer a = g_responder(rq);
            if (selected)
                for (const std::string& folder : a.selections)
                    if (!folder.empty()) selected(folder);
            if (!a.ok) return 2;
            typed = a.directory;
        }
        std::string candidate = without_trailing_blanks(typed);
        if (accept(candidate)) {
            path = candidate;
            return 1;
        }
        start = typed;
    }
    return 2;
}

bool os_page_setup_defaults(OsPageSetup& setup) {
    if (!os_app_gui()) return false;
    const int units = setup.units;
    auto p = make_printer({});
    setup = OsPageSetup{};
    setup.units = units;
    read_printer(*p, setup);
    return true;
}

bool os_page_setup_restate(OsPageSetup& setup, int units) {
    if (!os_app_gui()) return false;
    const QMarginsF margins(from_units(setup.left, setup.units), from_units(setup.top, setup.units),
                            from_units(setup.right, setup.units), from_units(setup.bottom, setup.units));
    const QPageSize paper = page_size_of(setup.paper_code, setup);
    setup.units = units;
    read_choice(setup.device, paper, setup.orientation == 1, margins, setup);
    return true;
}

bool os_page_setup_dialog(OsPageSetup& setup, std::uint32_t& error) {
    error = 0;
    if (g_responder) {
        OsCommonDialogRequest rq;
        rq.kind = OsCommonDialogKind::PageSetup;
        rq.page = setup;
        const OsCommonDialogAnswer a = g_responder(rq);
        if (!a.ok) {
            error = a.error;
            return false;
        }
        const int units = setup.units;
        setup = a.page;
        setup.units = units;
        return true;
    }
    if (!can_show()) {
        error = OS_CDERR_DIALOGFAILURE;
        return false;
    }
    return run_page_setup(setup);
}
