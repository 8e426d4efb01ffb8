// The default print options record and the two printing switches.
#include "printing/devices/print_job_options.h"

namespace quillon {

namespace {
// Holds the program-wide print state as plain globals behind getter and setter pairs. Callers
// share one default options record by reference, so a change through it is seen by later readers,
// and nothing here locks.
PrintJobOptions g_defaults;
bool g_useWindowsDrivers = false;
bool g_desktopPrintsToFile = false;
bool g_assumeLaserFonts = false;
int g_batchPassSlot = 0;
bool g_printService = false;
std::string g_requestFile;
}  // namespace

PrintJobOptions& DefaultPrintJobOptions()
{
    return g_defaults;
}

void ResetPrintJobDefaults()
{
    // Replaces the whole record, so formSet, channel and progress also become null again; a caller
    // that needs them must set them after this call.
    g_defaults = PrintJobOptions{};
    g_defaults.flags = print_flag::kDateOnSchedules | print_flag::kDateOnLetter;
    g_defaults.returns = 3;
}

bool UseWindowsDrivers()
{
    return g_useWindowsDrivers;
}

void SetUseWindowsDrivers(bool on)
{
    g_useWindowsDrivers = on;
}

bool DesktopPrintsToFile()
{
    return g_desktopPrintsToFile;
}

void SetDesktopPrintsToFile(bool on)
{
    g_desktopPrintsToFile = on;
}

bool AssumeLaserFonts()
{
    return g_assumeLaserFonts;
}

void SetAssumeLaserFonts(bool on)
{
    g_assumeLaserFonts = on;
}

int BatchPassSlot()
{
    return g_batchPassSlot;
}

void SetBatchPassSlot(int slot)
{
    g_batchPassSlot = slot;
}

bool PrintServiceMode()
{
    return g_printService;
}

void SetPrintServiceMode(bool on, const std::string& requestFile)
{
    g_printService = on;
    // Switching the mode off empties the path, so a path from an earlier run cannot be read back.
    g_requestFile = on ? requestFile : std::string();
}

const std::string& PrintServiceRequestFile()
{
    return g_requestFile;
}

}  // namespace quillon
