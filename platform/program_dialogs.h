// The program's small dialogs over the Qt window system: the client status
// of a return's current side, the AutoText list, the option dialogs and
// the client-file path. Private to platform/
// and app/.
#pragma once

#include <filesystem>
#include <string>

namespace quillon {

class ReturnDocument;
struct ProgramOptions;

// The two printer settings that the options dialog shows beside the
// record; they take effect as soon as a dialog that shows them ends with
// OK. The printing layer installs its own; until then they are kept here.
struct PrinterSwitches {
    bool (*useWindowsDrivers)() = nullptr;
    void (*setUseWindowsDrivers)(bool) = nullptr;
    bool (*assumeLaserFonts)() = nullptr;
    void (*setAssumeLaserFonts)(bool) = nullptr;
};
void SetPrinterSwitches(const PrinterSwitches& switches);

// "Program Features" on a copy of the options: true on OK with the edited
// copy in `options`; on Cancel `options` is unchanged (the printer
// settings changed by a nested dialog's OK stay in force).
bool RunProgramFeaturesDialog(ProgramOptions& options);

// "Client File Path": walks the directories from [Path] Clients (or the
// current directory) and on OK writes the chosen one into the user INI.
// The current directory is the same afterwards as before. Returns the
// dialog's result.
int RunClientFilePathDialog();

// The plain path dialog from `path` (the current directory when it is not
// one): true on OK with the chosen directory in `path`. The current
// directory is the same afterwards as before.
bool RunPathDialog(std::string& path);

// "Set %s client status": on OK the side's client status changes and the
// return is marked modified. Returns the dialog's result (1 OK, 2 Cancel).
int RunClientStatusDialog(ReturnDocument& document);

// The AutoText list of the language in `file`. Returns 1 with the phrase in
// `chosen` when the user pressed Paste (only offered when `pasteAllowed`),
// 2 when the dialog was closed; changes are written only on Close.
int RunAutoTextDialog(bool pasteAllowed, const std::filesystem::path& file, std::string& chosen);

}  // namespace quillon
