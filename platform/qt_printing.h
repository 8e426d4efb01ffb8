// The desktop side of printing: the printing surface over Qt's printer and
// PDF writer, and the progress window as a small Qt window with its bar
// and Cancel. InstallQtPrinting sets both factories.
#pragma once

#include "core/ui/print_surface.h"
#include "core/ui/progress_window.h"

#include <memory>
#include <optional>
#include <string>

class QWidget;

namespace quillon {

void InstallQtPrinting();
// For programs without windows (the script driver): the printing surface
// over Qt's printer and PDF writer, with a Qt application on the offscreen
// platform made at the first surface when none runs. No progress window.
void InstallHeadlessQtPrinting();

// A surface on the default printer (`outputFile` empty) or a PDF file.
std::unique_ptr<PrintSurface> CreateQtPrintSurface(const std::string& outputFile, const std::string& documentName);
std::unique_ptr<ProgressDisplay> CreateQtProgressDisplay(ProgressWindow& window);

// The Qt window of a shown progress display (tests take pictures of it).
QWidget* ProgressDisplayWidget(ProgressDisplay* display);

// The installed family that stands in for a face a layout asks for
// ("Courier" -> "Liberation Mono" and so on).
std::string InstalledFamilyFor(const std::string& face);

// Print Setup when printing through the desktop: the desktop's print
// dialog for the default printer; on OK the printer (or the PDF file),
// paper and orientation chosen are used by every later print on it. True
// on OK.
bool RunDesktopPrinterSetup();
// True when Print Setup chose a PDF file.
bool DesktopPrintsIntoPdfFile();
// Back to the system's default printer, as at the program's start.
void ForgetDesktopPrinterChoice();
// Whether the desktop's print system lists any printer.
bool DesktopHasPrinter();
// The folder of the PDF file chosen in Print Setup; empty without one.
std::string DesktopPdfFolder();
// The PDF file a print from the window goes into: the file dialog opens on
// the proposed path (folder and name); a file that exists already is
// replaced only after question 111. Nothing when cancelled.
std::optional<std::string> AskPrintPdfFile(const std::string& proposed);

}  // namespace quillon
