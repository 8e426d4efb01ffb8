// The print dialogs and the print-format lists, in the order of the Print
// menu's commands. Each dialog's controls are addressed by their ids in the
// dialog resources.
#include "printing/jobs/print_dialogs.h"

#include "core/cells/cell_library.h"
#include "core/cells/field_formats.h"
#include "core/document/return_document.h"
#include "core/files/file_bytes.h"
#include "core/settings/message_box.h"
#include "core/settings/resource_files.h"
#include "core/text/charset.h"
#include "core/ui/resource_ui.h"
#include "core/ui/window_system.h"
#include "engine/rule_cells.h"
#include "printing/devices/print_job_options.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <fstream>

namespace quillon {

namespace {

// The dialogs here fill their controls in OnCreate from shared state (the default print options,
// the printer slots, the format files) and answer the controls in OnControl. The commands at the
// end run a dialog, copy the default options once it closes with OK, and pass the copy to the
// registered job runner. Printer setup nests: the setup dialog opens a selection for one slot,
// which opens the definition of the chosen printer. Some choices take effect before OK, so each
// dialog's Cancel has to be read on its own.
constexpr std::size_t kTitlesOffset = 135;
constexpr int kDateFormat = 23;
constexpr int kDateWidth = 8;
constexpr std::size_t kMaxOutputFile = 250;
// The alignment question (900, 92) and its buttons' captions (900, 93-95).
constexpr int kAlignmentQuestion = 92;
constexpr int kTestLineButton = 93;
constexpr int kAlignedButton = 94;
constexpr int kStopButton = 95;

// Both pointers are null until they are registered, and the commands test them before each call,
// so without a runner a dialog still works but nothing is printed.
PrintJobRunner g_runner = nullptr;
DriverSetupDialog g_driverSetup = nullptr;

WindowSystem& System()
{
    return *GetWindowSystem();
}

// The name cut at its first '.', ' ' or ';'.
std::string BareName(const std::string& name)
{
    // Without any of these characters find_first_of gives npos and the whole name is kept;
    // "ABC.FMT" gives "ABC".
    return name.substr(0, name.find_first_of(". ;"));
}

bool EqualIgnoringCase(const std::string& a, const std::string& b)
{
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               // The casts matter for accented letters: toupper is undefined for a negative char
               // value.
               return std::toupper(static_cast<unsigned char>(x)) == std::toupper(static_cast<unsigned char>(y));
           });
}

void SetFlag(std::uint16_t& flags, std::uint16_t flag, bool on)
{
    flags = static_cast<std::uint16_t>(on ? (flags | flag) : (flags & ~flag));
}

std::filesystem::path FormatsFolderOf(const ReturnDocument& document)
{
    return std::filesystem::path(document.settings().fmtsDirectory);
}

}  // namespace

// ---- Print formats ----

bool ReadPrintFormatTitles(const std::filesystem::path& folder, const std::string& name,
                           std::array<std::string, 4>& titles)
{
    // The upper-case extension is tried first, then the lower-case one, which matters where file
    // names are case-sensitive. The name is cut first, so it may come with an extension or as a
    // list entry.
    const FileBytes file = ReadFileBytes((folder / (BareName(name) + ".FMT")).string(), std::size_t{64} * 1024);
    // Declared outside the branch because `bytes` may point to it until the end of the function.
    FileBytes lower;
    const FileBytes* bytes = &file;
    if (file.status != FileReadStatus::kOk) {
        lower = ReadFileBytes((folder / (BareName(name) + ".fmt")).string(), std::size_t{64} * 1024);
        bytes = &lower;
    }
    // Returns before any title is touched, so on failure the caller's titles keep their old
    // values.
    if (bytes->status != FileReadStatus::kOk) return false;
    // The four titles stand one after another, each ended by a zero byte: a two-letter title at
    // 135 has its zero at 137, and the next starts at 138.
    std::size_t at = kTitlesOffset;
    for (std::string& title : titles) {
        title.clear();
        // The bound is tested before each byte, so a file that ends early leaves the remaining
        // titles empty and the read still succeeds.
        while (at < bytes->bytes.size() && bytes->bytes[at] != 0)
            title.push_back(static_cast<char>(bytes->bytes[at++]));
        ++at;
        title = OemToAnsi(title);
    }
    return true;
}

std::string PrintFormatDescription(const std::filesystem::path& folder, const std::string& name)
{
    std::array<std::string, 4> titles;
    if (!ReadPrintFormatTitles(folder, name, titles)) return {};
    // Titles 0 and 1 are the English name and description, 2 and 3 the French ones.
    return titles[ProgramUsesFrench() ? 3 : 1];
}

std::vector<std::string> ListPrintFormats(const std::filesystem::path& folder, bool namesOnly)
{
    std::vector<std::string> list;
    std::error_code error;
    // With the error code, a folder that cannot be opened gives an empty list instead of an
    // exception.
    for (const auto& entry : std::filesystem::directory_iterator(folder, error)) {
        std::string extension = entry.path().extension().string();
        for (char& c : extension) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        if (!entry.is_regular_file(error) || extension != ".fmt") continue;
        const std::string name = entry.path().stem().string();
        std::array<std::string, 4> titles;
        // A format whose titles cannot be read is still listed, by its name alone.
        if (namesOnly || !ReadPrintFormatTitles(folder, name, titles))
            list.push_back(name);
        else
            list.push_back(name + " : " + titles[ProgramUsesFrench() ? 2 : 0]);
    }
    // A directory comes in no fixed order. Callers use positions in this list as the control's
    // item numbers, so it must not be reordered after it has been shown.
    std::sort(list.begin(), list.end());
    return list;
}

int FindPrintFormatInList(const std::vector<std::string>& list, const std::string& name)
{
    const std::string bare = BareName(name);
    for (std::size_t i = 0; i < list.size(); ++i)
        if (EqualIgnoringCase(list[i].substr(0, list[i].find(' ')), bare)) return static_cast<int>(i);
    return -1;
}

// ---- Print Form / Print Entire Return ----

PrintFormDialog::PrintFormDialog(ReturnDocument* wholeReturn)
    : DialogObject(wholeReturn ? kPrintReturnDialog : kPrintFormDialog), document_(wholeReturn)
{
    // Hidden controls still carry their state: OnCreate checks 7 or 8 from the default laser mode
    // and OK reads it back, so the mode survives a dialog that does not show it.
    for (int id : {6, 7, 8})
        if (DialogItem* item = Definition().Find(id)) item->hidden = true;
    if (UseWindowsDrivers())
        if (DialogItem* item = Definition().Find(11)) item->hidden = true;
}

void PrintFormDialog::OnCreate()
{
    const PrintJobOptions& defaults = DefaultPrintJobOptions();
    WindowSystem& w = System();
    w.SetControlChecked(Window(), defaults.laserMode == 1 ? 8 : 7, true);
    // The language starts from the program's own, not from the one stored by the last print.
    w.SetControlChecked(Window(), ProgramUsesFrench() ? 5 : 4, true);
    // The box means that fonts are downloaded, the reverse of assuming that the printer has them.
    // It can be changed only in laser mode 1.
    w.SetControlChecked(Window(), 11, !AssumeLaserFonts());
    w.EnableControl(Window(), 11, defaults.laserMode == 1);
    // A stored count of 0 is shown as 1, because OK would refuse 0.
    w.SetControlText(Window(), 10, std::to_string(defaults.copies == 0 ? 1 : defaults.copies));
    // Without a return, as for a single form, there is no format list to fill.
    if (document_ != nullptr) {
        formats_ = FormatsFolderOf(*document_);
        list_ = ListPrintFormats(formats_, false);
        w.SetControlItems(Window(), 15, list_);
        // The return's format is looked up for the side being shown. If it is not in the list,
        // nothing is selected and the description stays as it was.
        const int found = FindPrintFormatInList(list_, document_->printFormatFile(document_->currentSide()));
        if (found >= 0) {
            w.SelectItem(Window(), 15, found);
            w.SetControlText(Window(), 16, PrintFormatDescription(formats_, list_[static_cast<std::size_t>(found)]));
        }
    }
    DialogObject::OnCreate();
}

void PrintFormDialog::OnControl(int id, long information)
{
    WindowSystem& w = System();
    PrintJobOptions& defaults = DefaultPrintJobOptions();
    switch (id) {
        case kDialogOk: {
            // A count that is not 1 to 99 would print nothing or a wrapped
            // number of copies: refused before anything is stored.
            const std::optional<std::uint8_t> copies = ParsePrintCopies(w.ControlText(Window(), 10));
            if (!copies) {
                w.Beep();
                w.FocusControl(Window(), 10);
                return;
            }
            // From here on the shared defaults change; the print commands copy them after the
            // dialog has closed.
            defaults.english = w.IsControlChecked(Window(), 4) ? 1 : 0;
            SetFlag(defaults.flags, print_flag::kDownloadFonts, w.IsControlChecked(Window(), 11));
            defaults.laserMode = w.IsControlChecked(Window(), 7) ? 0 : 1;
            defaults.copies = *copies;
            EndDialog(kDialogOk);
            return;
        }
        case kDialogCancel:
            EndDialog(kDialogCancel);
            return;
        case 4:
        case 5:
            w.SetControlChecked(Window(), id, true);
            return;
        case 7:
        case 8:
            w.SetControlChecked(Window(), id, true);
            w.EnableControl(Window(), 11, id == 8);
            return;
        case 11:
            return;  // the box toggles itself
        case 12: {
            PrintOptionsDialog options;
            (void)options.Run();
            return;
        }
        case 13:
            PrintSetupCommand();
            return;
        case 15:
            // Negative notices and positions past the list are ignored, as is the list of a dialog
            // without a return.
            if (document_ != nullptr && information >= 0 && static_cast<std::size_t>(information) < list_.size()) {
                const std::string& entry = list_[static_cast<std::size_t>(information)];
                w.SetControlText(Window(), 16, PrintFormatDescription(formats_, entry));
                // At once: Cancel keeps the chosen format on the return.
                document_->SetPrintFormatFile(BareName(entry), false);
            }
            return;
        default:
            return;
    }
}

// ---- Print Options ----

PrintOptionsDialog::PrintOptionsDialog() : DialogObject(kPrintOptionsDialog)
{
    // These two hidden boxes still hold the choice of returns: OnCreate ticks them from the
    // defaults and OK works the value out of them again.
    for (int id : {13, 14})
        if (DialogItem* item = Definition().Find(id)) item->hidden = true;
}

void PrintOptionsDialog::OnCreate()
{
    PrintJobOptions& defaults = DefaultPrintJobOptions();
    WindowSystem& w = System();
    const auto bit = [&](std::uint16_t flag) { return (defaults.flags & flag) != 0; };
    w.SetControlChecked(Window(), bit(print_flag::kEfileList) ? 5 : 4, true);
    // The value 1 ticks box 13, 2 ticks box 14 and 3 ticks both.
    w.SetControlChecked(Window(), 13, defaults.returns == 1 || defaults.returns == 3);
    w.SetControlChecked(Window(), 14, defaults.returns == 2 || defaults.returns == 3);
    w.SetControlChecked(Window(), 6, bit(print_flag::kCellNumbers));
    w.SetControlChecked(Window(), 7, bit(print_flag::kNoGrayShading));
    w.SetControlChecked(Window(), 9, bit(print_flag::kDateOnLetter));
    w.SetControlChecked(Window(), 10, bit(print_flag::kDateOnSchedules));
    w.SetControlChecked(Window(), 11, (defaults.override & 1) != 0);
    w.EnableControl(Window(), 12, (defaults.override & 1) != 0);
    // A date of 0 means that none has been set. Today's date goes straight into the shared
    // defaults, so it stays there after Cancel too.
    if (defaults.overrideDate == 0) {
        FormCell today = LongCell(0);
        StoreToday(today);
        defaults.overrideDate = today.longValue;
    }
    const FormCell date = LongCell(defaults.overrideDate);
    w.SetControlText(Window(), 12, FormatFieldValue(date, kDateFormat, kDateWidth));
    DialogObject::OnCreate();
}

void PrintOptionsDialog::OnControl(int id, long)
{
    WindowSystem& w = System();
    PrintJobOptions& defaults = DefaultPrintJobOptions();
    switch (id) {
        case kDialogOk: {
            const bool override = w.IsControlChecked(Window(), 11);
            SetFlag(defaults.override, 1, override);
            if (override) {
                FormCell date = LongCell(0);
                // At most nine characters are parsed. Text that is not a date keeps the dialog
                // open with the focus on the field.
                if (ParseFieldValue(date, w.ControlText(Window(), 12).substr(0, 9), kDateFormat) != 1) {
                    w.FocusControl(Window(), 12);
                    return;
                }
                // Stored only when the box is ticked, so clearing the box keeps the earlier date
                // for the next time.
                defaults.overrideDate = date.longValue;
            }
            const bool t1 = w.IsControlChecked(Window(), 13);
            const bool tp1 = w.IsControlChecked(Window(), 14);
            // With neither box ticked the value is 3, the same as with both, so OK never stores a
            // choice of no returns.
            defaults.returns = t1 && !tp1 ? 1 : !t1 && tp1 ? 2 : 3;
            // Each flag is set or cleared on its own, leaving the other bits alone. Radio buttons
            // 4 and 5 are one choice, so reading 5 is enough.
            const auto set = [&](std::uint16_t flag, bool on) { SetFlag(defaults.flags, flag, on); };
            set(print_flag::kEfileList, w.IsControlChecked(Window(), 5));
            set(print_flag::kCellNumbers, w.IsControlChecked(Window(), 6));
            set(print_flag::kNoGrayShading, w.IsControlChecked(Window(), 7));
            set(print_flag::kDateOnLetter, w.IsControlChecked(Window(), 9));
            set(print_flag::kDateOnSchedules, w.IsControlChecked(Window(), 10));
            EndDialog(kDialogOk);
            return;
        }
        case kDialogCancel:
            EndDialog(kDialogCancel);
            return;
        case 4:
        case 5:
            w.SetControlChecked(Window(), id, true);
            return;
        case 11:
            // The box has already toggled itself, so its present state decides whether the date
            // can be edited.
            w.EnableControl(Window(), 12, w.IsControlChecked(Window(), 11));
            return;
        default:
            return;  // the boxes toggle themselves
    }
}

// ---- Print Setup ----

PrintSetupDialog::PrintSetupDialog() : DialogObject(kPrintSetupDialog) {}

void PrintSetupDialog::ShowSlotNames()
{
    for (int slot = 0; slot < kPrinterSlots; ++slot)
        System().SetControlText(Window(), 21 + slot, PrinterSlotName(slot));
}

void PrintSetupDialog::OnCreate()
{
    // The selection dialog writes a slot at its own OK, while this dialog is still open. The
    // copies taken here are what lets Cancel undo those changes.
    for (int slot = 0; slot < kPrinterSlots; ++slot) backup_[static_cast<std::size_t>(slot)] = PrinterSlotRecord(slot);
    ShowSlotNames();
    DialogObject::OnCreate();
}

void PrintSetupDialog::OnControl(int id, long)
{
    switch (id) {
        case kDialogOk:
            EndDialog(kDialogOk);
            return;
        case kDialogCancel:
            // Every slot is put back, changed or not, so no record of which ones were edited is
            // needed.
            for (int slot = 0; slot < kPrinterSlots; ++slot)
                PrinterSlotRecord(slot) = backup_[static_cast<std::size_t>(slot)];
            EndDialog(kDialogCancel);
            return;
        case 3:
            if (ChangeSlotPrinter(0)) ShowSlotNames();
            return;
        default:
            // Buttons 13 to 20 stand for slots 1 to 8, so button 15 changes slot 3; slot 0 has
            // button 3. The names are redrawn only after an OK.
            if (id >= 13 && id <= 20 && ChangeSlotPrinter(id - 12)) ShowSlotNames();
            return;
    }
}

// ---- Printer Selection ----

std::vector<std::pair<std::string, std::uint16_t>> ListPrinterDefinitions()
{
    std::vector<std::pair<std::string, std::uint16_t>> list;
    // The user's file comes first and its names get a "*". A printer defined in both files is
    // listed twice under the same number.
    for (const auto& [path, user] :
         {std::pair{UserDefinitionFile(), true}, std::pair{DefaultDefinitionFile(), false}}) {
        const FileBytes file = ReadFileBytes(path.string(), std::size_t{16} * 1024 * 1024);
        if (file.status != FileReadStatus::kOk) continue;
        auto records = DecodeDefinitionFile(file.bytes, path.string());
        // A file that cannot be read or decoded is passed over whole, while a bad record inside a
        // good file loses only itself.
        if (!records) continue;
        for (const DefinitionRecord& record : *records) {
            PrinterDefinition definition;
            if (!ReadPrinterDefinition(definition, true, record.body, path.string())) continue;
            list.emplace_back(ShownPrinterName(record.number, definition.name + (user ? "*" : "")), record.number);
        }
    }
    // Pairs sort by shown name, then by number.
    std::sort(list.begin(), list.end());
    return list;
}

// The dialog edits a copy of the slot's record; the slot itself changes only at OK.
PrinterSelectionDialog::PrinterSelectionDialog(int slot)
    : DialogObject(kPrinterSelectionDialog), slot_(slot), record_(PrinterSlotRecord(slot))
{
    // Buttons 9 to 11 stand for connections 4 to 6 and 12 is the output file's name. They are
    // hidden but still set from the record, so a slot that already has such a connection keeps it
    // through OK.
    for (int id : {9, 10, 11, 12, 15})
        if (DialogItem* item = Definition().Find(id)) item->hidden = true;
    if (DialogItem* test = Definition().Find(16)) test->disabled = true;
}

void PrinterSelectionDialog::OnCreate()
{
    printers_ = ListPrinterDefinitions();
    // Definition number 0 means no printer. Slot 0 is not offered it, and elsewhere it goes in
    // after the sort so that it stays the first entry.
    if (slot_ != 0) printers_.insert(printers_.begin(), {GetText(3002, 1), 0});
    std::vector<std::string> names;
    int selected = 0;
    for (std::size_t i = 0; i < printers_.size(); ++i) {
        names.push_back(printers_[i].first);
        // If no entry has the record's number, the selection stays on the first one.
        if (printers_[i].second == record_.definition && selected == 0) selected = static_cast<int>(i);
    }
    WindowSystem& w = System();
    w.SetControlItems(Window(), 4, names);
    w.SelectItem(Window(), 4, selected);
    // Brings the record and the controls into line with the selection. A record whose printer is
    // not listed takes the first entry's number here.
    OnPrinterChosen(selected);
    // A connection from 0 to 6 selects button 5 plus its value, so 2 selects 7. A higher value
    // falls back to button 5, and OnConnection then sets the record to 0.
    int radio = 5;
    if (record_.connection <= 3)
        radio = 5 + record_.connection;
    else if (record_.connection == 4)
        radio = 9;
    else if (record_.connection == 5 || record_.connection == 6)
        radio = record_.connection == 5 ? 10 : 11;
    if (record_.connection == 5 || record_.connection == 6) w.SetControlText(Window(), 12, record_.outputFile);
    OnConnection(radio);
    DialogObject::OnCreate();
}

void PrinterSelectionDialog::OnPrinterChosen(int index)
{
    // An empty list ends here too, leaving the record's printer as it was.
    if (index < 0 || static_cast<std::size_t>(index) >= printers_.size()) return;
    record_.definition = printers_[static_cast<std::size_t>(index)].second;
    // Without a printer, the definition button and these connection buttons have nothing to act
    // on.
    const bool printer = record_.definition != 0;
    for (int id : {17, 5, 6, 7, 8, 10}) System().EnableControl(Window(), id, printer);
}

void PrinterSelectionDialog::OnConnection(int radio)
{
    WindowSystem& w = System();
    w.SetControlChecked(Window(), radio, true);
    w.EnableControl(Window(), 12, radio == 10);
    w.EnableControl(Window(), 15, radio == 11);
    // The reverse of the mapping in OnCreate: buttons 5 to 11 give connections 0 to 6. OnCreate
    // and OnControl pass no other button, so the subtraction stays in range.
    record_.connection = static_cast<std::uint8_t>(radio - 5);
}

void PrinterSelectionDialog::OnControl(int id, long information)
{
    WindowSystem& w = System();
    switch (id) {
        case kDialogOk:
            // The file name is read only for connection 5; with any other, the name already in the
            // record is kept.
            if (record_.connection == 5) record_.outputFile = w.ControlText(Window(), 12).substr(0, kMaxOutputFile);
            PrinterSlotRecord(slot_) = record_;
            EndDialog(kDialogOk);
            return;
        case kDialogCancel:
            EndDialog(kDialogCancel);
            return;
        case 4:
            // A notice without a position makes the dialog ask the list for its selection.
            OnPrinterChosen(information >= 0 ? static_cast<int>(information) : w.SelectedItem(Window(), 4));
            return;
        case 17: {
            const int index = w.SelectedItem(Window(), 4);
            if (index < 0 || static_cast<std::size_t>(index) >= printers_.size() || record_.definition == 0) return;
            PrinterDefinitionDialog definition(record_.definition);
            (void)definition.Run();
            PrinterDefinition current;
            // The definition dialog may have stored changes, so the name is read again. Only this
            // entry's text is replaced and the order is kept, because `index` must go on matching
            // printers_.
            if (FindPrinterDefinition(current, record_.definition, false, true)) {
                printers_[static_cast<std::size_t>(index)].first = ShownPrinterName(record_.definition, current.name);
                std::vector<std::string> names;
                for (const auto& printer : printers_) names.push_back(printer.first);
                w.SetControlItems(Window(), 4, names);
                w.SelectItem(Window(), 4, index);
            }
            return;
        }
        default:
            if (id >= 5 && id <= 11) OnConnection(id);
            return;
    }
}

// ---- Printer Definition ----

namespace {

// The type boxes and their bits.
struct TypeBox {
    int id;
    std::uint8_t bit;
};
constexpr TypeBox kTypeBoxes[] = {
    {21, printer_type::kLineFeedAfterCr}, {22, printer_type::kBackspace},    {23, printer_type::kFormFeed},
    {24, printer_type::kBoldCompressed},  {25, printer_type::kPcCharacters},
};
constexpr int kHiddenString = 13;  // no string of its own
constexpr int kLastString = 27;    // the last translation
constexpr int kEditFirst = 12;
constexpr int kLabelFirst = 7;
constexpr std::size_t kMaxStringText = 200;

// Strings 0 to 27 except 13 can be edited. Rows that come out at 13 or above 27 are hidden by
// ShowPage.
bool ShownString(int f)
{
    return f < kHiddenString || (f > kHiddenString && f <= kLastString);
}

}  // namespace

PrinterDefinitionDialog::PrinterDefinitionDialog(std::uint16_t number)
    : DialogObject(kPrinterDefinitionDialog), number_(number)
{
    // The boxes are hidden, yet OnCreate ticks them from the type and OK reads them back, so their
    // bits pass through unchanged.
    for (int id : {22, 23, 24, 25})
        if (DialogItem* item = DialogObject::Definition().Find(id)) item->hidden = true;
}

void PrinterDefinitionDialog::EnableEditing(bool on)
{
    WindowSystem& w = System();
    w.EnableControl(Window(), 4, on);
    w.EnableControl(Window(), 5, on);
    for (int id = 7; id <= 17; ++id) w.EnableControl(Window(), id, on);
    for (const TypeBox& box : kTypeBoxes) w.EnableControl(Window(), box.id, on);
    // The page buttons were enabled with the rest above, so the one that leads nowhere from this
    // page is switched off again.
    if (on) {
        w.EnableControl(Window(), 4, page_ != 0);
        w.EnableControl(Window(), 5, page_ != kPages - 1);
    }
}

void PrinterDefinitionDialog::ShowPage(int page)
{
    WindowSystem& w = System();
    bool focusBack = false;
    if (page > kPages - 2 || page < 0) {
        // Past the fifth page, and before the first, is the last page.
        page = kPages - 1;
        focusBack = true;
    }
    // Set before the rows are filled, because OnControl uses page_ to work out which string an
    // edit belongs to.
    page_ = page;
    std::array<MessageArg, 2> args{MessageArg(page + 1), MessageArg(kPages)};
    w.SetControlText(Window(), 6, FormatMessageText(GetText(3002, 2), args));
    for (int i = 0; i < kRows; ++i) {
        // Strings are numbered on through the pages, row by row, and the number also picks the
        // label: string 14 has text 514 of group 3002.
        const int f = kRows * page + i;
        const bool shown = ShownString(f);
        w.ShowControl(Window(), kLabelFirst + i, shown);
        w.ShowControl(Window(), kEditFirst + i, shown);
        if (shown) {
            w.SetControlText(Window(), kLabelFirst + i, GetText(3002, static_cast<std::uint16_t>(500 + f)));
            w.SetControlText(Window(), kEditFirst + i, FormatControlString(definition_, f));
        }
    }
    w.EnableControl(Window(), 4, page_ != 0);
    w.EnableControl(Window(), 5, page_ != kPages - 1);
    // The focus goes to a button that is still enabled: forward on the first page, back on the
    // last.
    if (page_ == 0)
        w.FocusControl(Window(), 5);
    else if (focusBack)
        w.FocusControl(Window(), 4);
}

void PrinterDefinitionDialog::OnCreate()
{
    WindowSystem& w = System();
    (void)FindPrinterDefinition(definition_, number_, false, false);
    w.SetControlText(Window(), 27, ShownPrinterName(number_, definition_.name));
    // Types below 32 are laser printers; the bits under 32 are separate flags.
    const bool laser = definition_.type < 32;
    w.SetControlChecked(Window(), laser ? 17 : 18, true);
    for (const TypeBox& box : kTypeBoxes) w.SetControlChecked(Window(), box.id, (definition_.type & box.bit) != 0);
    w.EnableControl(Window(), 26, true);
    // Without the watch no kEditChanged notice would reach OnControl and typed strings would be
    // lost.
    for (int i = 0; i < kRows; ++i) w.WatchEditChanges(Window(), kEditFirst + i);
    ShowPage(0);
    EnableEditing(true);
    DialogObject::OnCreate();
}

void PrinterDefinitionDialog::OnControl(int id, long information)
{
    WindowSystem& w = System();
    const auto changed = [&] {
        w.EnableControl(Window(), 1, true);
        w.EnableControl(Window(), 26, true);
    };
    if (id >= kEditFirst && id < kEditFirst + kRows) {
        if (information == WindowSystem::kEditChanged) {
            const int f = kRows * page_ + (id - kEditFirst);
            // Each change is parsed into definition_ at once, so turning the page loses nothing
            // that was typed. At most 200 characters are read.
            ParseControlString(definition_, w.ControlText(Window(), id).substr(0, kMaxStringText), f);
            changed();
        }
        return;
    }
    switch (id) {
        case 17:
        case 18:
            w.SetControlChecked(Window(), id, true);
            changed();
            EnableEditing(id == 18);
            return;
        case 21:
        case 22:
        case 23:
        case 24:
        case 25:
            // The boxes only mark the definition as changed; their bits are collected at OK.
            changed();
            return;
        case 4:
            ShowPage(page_ - 1);
            return;
        case 5:
            ShowPage(page_ + 1);
            return;
        case kDialogOk: {
            // The low five bits are kept and 0x20 is added for a printer that is not a laser: 0x03
            // becomes 0x23 with button 18. Higher bits are dropped, then each box sets or clears
            // its own bit.
            std::uint8_t type = w.IsControlChecked(Window(), 17)
                                    ? static_cast<std::uint8_t>(definition_.type & 0x1F)
                                    : static_cast<std::uint8_t>((definition_.type & 0x1F) | 0x20);
            for (const TypeBox& box : kTypeBoxes)
                type = static_cast<std::uint8_t>(w.IsControlChecked(Window(), box.id) ? (type | box.bit)
                                                                                      : (type & ~box.bit));
            definition_.type = type;
            PrinterDefinition shipped;
            // The name cannot be edited here. It is taken from the definition found by this
            // lookup, and stays as it was if there is none.
            if (FindPrinterDefinition(shipped, number_, true, true)) definition_.name = shipped.name;
            (void)StorePrinterDefinition(&definition_, number_, false);
            EndDialog(kDialogOk);
            return;
        }
        case 26:
            (void)StorePrinterDefinition(nullptr, number_, true);
            // Ends as a cancel so that the edited strings are not stored. The selection dialog
            // ignores the result and reads the name again either way.
            EndDialog(kDialogCancel);
            return;
        case kDialogCancel:
            EndDialog(kDialogCancel);
            return;
        default:
            return;
    }
}

bool ChangeSlotPrinter(int slot)
{
    PrinterSelectionDialog dialog(slot);
    // True only after OK, which is when the slot's record was written and the caller has names to
    // redraw.
    return dialog.Run() == kDialogOk;
}

// ---- Load and Save Print Format ----

PrintFormatFileDialog::PrintFormatFileDialog(bool save, std::filesystem::path folder, std::string name,
                                             const std::array<std::string, 4>& titles)
    : DialogObject(save ? kSavePrintFormatDialog : kLoadPrintFormatDialog),
      save_(save),
      folder_(std::move(folder)),
      name_(std::move(name)),
      titles_(titles)
{}

void PrintFormatFileDialog::Choose(const std::string& name)
{
    WindowSystem& w = System();
    name_ = name;
    w.SetControlText(Window(), 5, name_);
    (void)ReadPrintFormatTitles(folder_, name_, titles_);
    // The program's language picks a pair of titles, 0 and 1 or 2 and 3: first the name, then the
    // description. If the file could not be read, the earlier titles are shown again.
    const std::size_t language = ProgramUsesFrench() ? 2 : 0;
    w.SetControlText(Window(), 7, titles_[language]);
    w.SetControlText(Window(), 8, titles_[language + 1]);
}

void PrintFormatFileDialog::OnCreate()
{
    WindowSystem& w = System();
    list_ = ListPrintFormats(folder_, true);
    w.SetControlItems(Window(), 6, list_);
    const std::size_t language = ProgramUsesFrench() ? 2 : 0;
    // A save starts from the name and titles it was given, with the extension cut off. A load
    // starts from the first format in the folder, and with none the fields keep their resource
    // text.
    if (save_) {
        name_ = name_.substr(0, name_.find('.'));
        w.SetControlText(Window(), 5, name_);
        w.SetControlText(Window(), 7, titles_[language]);
        w.SetControlText(Window(), 8, titles_[language + 1]);
    } else if (!list_.empty()) {
        w.SelectItem(Window(), 6, 0);
        Choose(list_.front());
    }
    DialogObject::OnCreate();
}

void PrintFormatFileDialog::OnControl(int id, long information)
{
    WindowSystem& w = System();
    switch (id) {
        case kDialogOk: {
            const std::string name = w.ControlText(Window(), 5);
            // The name must have 1 to 8 characters and no blank, dot, semicolon or slash, so it
            // can hold neither a path nor an extension: "ABC" passes, "ABC.FMT" does not. The
            // extension is added after the dialog.
            if (name.empty() || name.size() > 8 || name.find_first_of(" .;/\\") != std::string::npos) {
                w.Beep();
                w.FocusControl(Window(), 5);
                return;
            }
            name_ = name.substr(0, 50);
            const std::size_t language = ProgramUsesFrench() ? 2 : 0;
            if (save_) {
                // Only the pair in the program's language is replaced; the other language keeps
                // the titles it had.
                titles_[language] = w.ControlText(Window(), 7);
                titles_[language + 1] = w.ControlText(Window(), 8);
            } else if (!ReadPrintFormatTitles(folder_, name_, titles_)) {
                // A load ends with OK only when the file's titles could be read, so the caller
                // then gets the titles of the named format.
                w.Beep();
                w.FocusControl(Window(), 5);
                return;
            }
            EndDialog(kDialogOk);
            return;
        }
        case kDialogCancel:
            EndDialog(kDialogCancel);
            return;
        case 6:
            // This notice from the list counts as OK and goes through the same checks of the name.
            if (information == -2) {
                OnControl(kDialogOk, 0);
            } else if (information >= 0 && static_cast<std::size_t>(information) < list_.size()) {
                Choose(list_[static_cast<std::size_t>(information)]);
            }
            return;
        default:
            return;
    }
}

namespace {

bool RunPrintFormatFileDialog(bool save, const std::filesystem::path& folder, std::string& name,
                              std::array<std::string, 4>& titles)
{
    // The dialog works on copies, so the caller's name and titles change only after OK.
    PrintFormatFileDialog dialog(save, folder, name, titles);
    if (dialog.Run() != kDialogOk) return false;
    name = dialog.Name() + ".fmt";
    titles = dialog.Titles();
    return true;
}

}  // namespace

bool LoadPrintFormatDialog(const std::filesystem::path& folder, std::string& name, std::array<std::string, 4>& titles)
{
    return RunPrintFormatFileDialog(false, folder, name, titles);
}

bool SavePrintFormatDialog(const std::filesystem::path& folder, std::string& name, std::array<std::string, 4>& titles)
{
    return RunPrintFormatFileDialog(true, folder, name, titles);
}

// ---- Commands ----

void SetDriverSetupDialog(DriverSetupDialog dialog)
{
    g_driverSetup = dialog;
}

void SetPrintJobRunner(PrintJobRunner runner)
{
    g_runner = runner;
}

void PrintSetupCommand()
{
    // With Windows drivers the printer slots are not offered; the registered driver setup runs in
    // their place, or nothing if none is registered.
    if (UseWindowsDrivers()) {
        if (g_driverSetup != nullptr) g_driverSetup();
        return;
    }
    PrintSetupDialog dialog;
    (void)dialog.Run();
}

void PrintReturnCommand(ReturnDocument& document)
{
    PrintFormDialog dialog(&document);
    if (dialog.Run() != kDialogOk) return;
    // Copied after the dialog, because its OK has just updated the defaults. The form set is put
    // into this copy alone and does not stay in the defaults.
    PrintJobOptions options = DefaultPrintJobOptions();
    options.formSet = document.position().currentSet;
    bool stop = false;
    if (g_runner != nullptr) g_runner(document, 0, 0xFFFF, options, stop);
}

void PrintFormCommand(ReturnDocument& document, const Location& location, std::uint16_t printedForm)
{
    PrintFormDialog dialog(nullptr);
    if (dialog.Run() != kDialogOk) return;
    // A location whose side has no form set prints nothing, though the options confirmed in the
    // dialog stay stored.
    FormSet* set = document.formSet(location.side);
    if (set == nullptr) return;
    // The job makes the copies it prints current; the view's copy comes back.
    const std::uint16_t copy = CurrentFormCopyNumber(location.form, *set);
    PrintJobOptions options = DefaultPrintJobOptions();
    options.formSet = set;
    bool stop = false;
    if (g_runner != nullptr) g_runner(document, 1, printedForm, options, stop);
    (void)SelectFormCopy(location.form, copy, *set);
}

std::optional<std::uint8_t> ParsePrintCopies(const std::string& text)
{
    // Blanks around the number are dropped, but one between digits is refused: " 12 " gives 12 and
    // "1 2" gives nothing. Empty or blank text gives nothing as well.
    const std::size_t first = text.find_first_not_of(' ');
    if (first == std::string::npos) return std::nullopt;
    const std::size_t last = text.find_last_not_of(' ');
    int value = 0;
    for (std::size_t i = first; i <= last; ++i) {
        const char c = text[i];
        // The size is tested before the next digit is added, so a long row of digits is refused
        // before `value` can overflow. Leading zeros pass: "007" gives 7.
        if (c < '0' || c > '9' || value > kMaxPrintCopies) return std::nullopt;
        value = value * 10 + (c - '0');
    }
    // Catches 0 and a number that passed the limit with its last digit, which the test in the loop
    // has not seen.
    if (value < 1 || value > kMaxPrintCopies) return std::nullopt;
    return static_cast<std::uint8_t>(value);
}

AlignmentChoice AskAlignmentQuestion()
{
    const int answer =
        AskQuestion(kAlignmentQuestion, kTestLineButton, kAlignedButton, kStopButton, MessageIcon::Exclamation, 3);
    // Any answer other than the first two buttons counts as a stop, so an unexpected one never
    // goes on printing.
    if (answer == kTestLineButton) return AlignmentChoice::kTestLine;
    return answer == kAlignedButton ? AlignmentChoice::kAligned : AlignmentChoice::kStop;
}

}  // namespace quillon
