// The user's side of printing: the Print Form and Print Entire Return
// dialogs, Print Options, Print Setup with its nine printer slots and the
// Printer Selection of one slot, and the print-format lists they show. Every
// dialog writes straight into the default print options or the slot
// records; Cancel in Print Setup puts the slots back. Dialogs run through
// the window system (no Qt here).
#pragma once

#include "core/model/form_model.h"
#include "core/ui/window_object.h"
#include "printing/devices/print_job_options.h"
#include "printing/jobs/printer_definitions.h"

#include <array>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace quillon {

class ReturnDocument;

// ---- Print formats ----

// Entries "NAME : title" (the title in the language in use; names alone with
// `namesOnly`) of the "*.fmt" files of the folder, sorted.
std::vector<std::string> ListPrintFormats(const std::filesystem::path& folder, bool namesOnly);
// The index of the entry whose first word equals the name (cut at its first
// '.', ' ' or ';'), ASCII case ignored; -1 when none.
int FindPrintFormatInList(const std::vector<std::string>& list, const std::string& name);
// The description line in the language in use of the format NAME.FMT of the
// folder; empty when it cannot be read.
std::string PrintFormatDescription(const std::filesystem::path& folder, const std::string& name);
// The four title lines (English title and description, French title and
// description) of a format; false when the file cannot be read.
bool ReadPrintFormatTitles(const std::filesystem::path& folder, const std::string& name,
                           std::array<std::string, 4>& titles);

// ---- Dialogs ----

// Print Form (108) or, with a document, Print Entire Return (112). OK stores
// the language, Download Fonts, the output and the copies in the default
// options; choosing a print format sets it on the document at once.
class PrintFormDialog final : public DialogObject {
public:
    explicit PrintFormDialog(ReturnDocument* wholeReturn);
    void OnCreate() override;
    void OnControl(int id, long information) override;

private:
    ReturnDocument* document_;
    std::filesystem::path formats_;
    std::vector<std::string> list_;
};

class PrintOptionsDialog final : public DialogObject {
public:
    PrintOptionsDialog();
    void OnCreate() override;
    void OnControl(int id, long information) override;
};

// The nine slots; Cancel restores the records as they were at the start.
class PrintSetupDialog final : public DialogObject {
public:
    PrintSetupDialog();
    void OnCreate() override;
    void OnControl(int id, long information) override;

private:
    void ShowSlotNames();
    std::array<PrinterSlot, kPrinterSlots> backup_;
};

// One slot's printer and connection, on a copy of its record; OK writes
// the copy back into the slot.
class PrinterSelectionDialog final : public DialogObject {
public:
    explicit PrinterSelectionDialog(int slot);
    void OnCreate() override;
    void OnControl(int id, long information) override;

    [[nodiscard]] const PrinterSlot& Record() const { return record_; }

private:
    void OnPrinterChosen(int index);
    void OnConnection(int radio);
    int slot_;
    PrinterSlot record_;
    std::vector<std::pair<std::string, std::uint16_t>> printers_;
};

// Printer Definition (116): the name, the kind (HP Laser or Matrix), the
// type boxes and, on six pages of five rows, the 13 control strings and 14
// character translations in their text form. Modify stores the definition
// in the user file under the default file's name; Restore Defaults removes
// the user's definition; Cancel changes nothing.
class PrinterDefinitionDialog final : public DialogObject {
public:
    explicit PrinterDefinitionDialog(std::uint16_t number);
    void OnCreate() override;
    void OnControl(int id, long information) override;

    [[nodiscard]] int Page() const { return page_; }
    [[nodiscard]] const PrinterDefinition& Definition() const { return definition_; }

    static constexpr int kPages = 6;
    static constexpr int kRows = 5;

private:
    void ShowPage(int page);
    void EnableEditing(bool on);
    std::uint16_t number_;
    PrinterDefinition definition_;
    int page_ = 0;
};

// Load Print Format (130) or Save Print Format (134) over the "*.fmt" files
// of a folder. The name must be 1 to 8 characters without ' ', '.', ';', '/'
// or '\'; otherwise (and in Load when the file cannot be read) the focus
// goes back to it and the dialog stays. On OK the four title lines hold
// the chosen file's (Load) or the edited lines of the language in use
// (Save; the other language's lines stay).
class PrintFormatFileDialog final : public DialogObject {
public:
    PrintFormatFileDialog(bool save, std::filesystem::path folder, std::string name,
                          const std::array<std::string, 4>& titles);
    void OnCreate() override;
    void OnControl(int id, long information) override;

    [[nodiscard]] const std::string& Name() const { return name_; }
    [[nodiscard]] const std::array<std::string, 4>& Titles() const { return titles_; }

private:
    void Choose(const std::string& name);
    bool save_;
    std::filesystem::path folder_;
    std::string name_;
    std::array<std::string, 4> titles_;
    std::vector<std::string> list_;
};

// The two dialogs as the print-format commands run them: true on OK with
// the name followed by ".fmt" and the four lines.
bool LoadPrintFormatDialog(const std::filesystem::path& folder, std::string& name, std::array<std::string, 4>& titles);
bool SavePrintFormatDialog(const std::filesystem::path& folder, std::string& name, std::array<std::string, 4>& titles);

// The sorted printer definitions of the user file and the default file: the
// name (a user definition marked "*") and its number. A file that cannot be
// read adds nothing.
std::vector<std::pair<std::string, std::uint16_t>> ListPrinterDefinitions();

// Runs Printer Selection for a slot; true on OK.
bool ChangeSlotPrinter(int slot);

// Print Setup: the desktop's printer setup when printing through the
// desktop's drivers (installed by the window layer; nothing without it),
// otherwise the Print Setup dialog.
void PrintSetupCommand();
using DriverSetupDialog = void (*)();
void SetDriverSetupDialog(DriverSetupDialog dialog);

// What a command does after its dialog's OK: the print job over the
// options for the document's current side (installed by the print job's
// layer; nothing without it). Mode 0 the whole return, 1 one form (the
// current copy of `form`); `stop` is set when the job was stopped.
using PrintJobRunner = void (*)(ReturnDocument& document, int mode, std::uint16_t form, PrintJobOptions& options,
                                bool& stop);
void SetPrintJobRunner(PrintJobRunner runner);

// Print Entire Return for the document's current side: dialog 112, then on
// OK the job with the defaults over the side.
void PrintReturnCommand(ReturnDocument& document);
// Print Form for the form of a view: dialog 108, then on OK the job of
// `printedForm` (the own form number of the view's copy); the copy that
// was current before the job is current again afterwards.
void PrintFormCommand(ReturnDocument& document, const Location& location, std::uint16_t printedForm);

// The copies typed in the Print Form dialog: 1 to 99; anything else is
// refused (the dialog then stays open on the field).
inline constexpr int kMaxPrintCopies = 99;
std::optional<std::uint8_t> ParsePrintCopies(const std::string& text);

// The alignment question of a character printer before preprinted forms
// (three buttons): print a test line, the paper is aligned, stop printing.
enum class AlignmentChoice { kTestLine, kAligned, kStop };
AlignmentChoice AskAlignmentQuestion();

}  // namespace quillon
