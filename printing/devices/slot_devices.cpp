// The slot factory: which channel and which device each printer slot gets,
// from its connection, its definition's device kind and the desktop
// printing option.
#include "printing/devices/slot_devices.h"

#include "core/settings/message_box.h"
#include "core/ui/progress_window.h"
#include "core/settings/resource_files.h"
#include "printing/devices/driver_port.h"
#include "printing/devices/matrix_port.h"
#include "printing/devices/pcl_port.h"
#include "printing/devices/printer_channel.h"
#include "printing/jobs/printer_definitions.h"

namespace quillon {

namespace {

constexpr int kLaserSlot = 4;

std::uint16_t SlotPrinter(int slot)
{
    const std::uint16_t printer = PrinterSlotRecord(slot).definition;
    // Slot 0 always has a printer; a print format without one gets the default.
    if (slot == 0 && printer == 0) return kDefaultPrinterNumber;
    return printer;
}

}  // namespace

PrinterChannel* CreateSlotChannel(int slot)
{
    const int source = PrinterSlotRecord(slot).definition == 0 ? 0 : slot;
    const PrinterSlot& record = PrinterSlotRecord(source);
    if (PrintServiceMode()) return new FileChannel(PrintServiceRequestFile(), true);
    if (UseWindowsDrivers()) return new NullChannel;
    if (record.connection <= 3) {
        const PortTarget target = PortTargetOf(record.connection);
        const std::string name = PrinterSlotName(source);
        if (target.deviceFile) return new DeviceChannel(target.target, name, record.connection);
        return new QueueChannel(target.target, name, Text(1500, 0));
    }
    if (record.connection == 5) return new FileChannel(record.outputFile);
    ShowWarning(79, PrinterSlotName(source));
    return new NullChannel;
}

PrintPort* CreateSlotPort(int slot, const PrintJobOptions* options)
{
    PrinterSlot& record = PrinterSlotRecord(slot);
    std::uint16_t printer = SlotPrinter(slot);
    // With the desktop's drivers every mode prints on slot 0's one document.
    if (slot == kLaserSlot && printer == 0 && !UseWindowsDrivers()) printer = SlotPrinter(0);
    if (printer == 0) {
        if (!SlotDevice(0)) CreateSlotPort(0, options);
        return SlotDevice(0);
    }
    if (SlotDevice(slot)) return SlotDevice(slot);
    PrintPort* device = nullptr;
    if (UseWindowsDrivers()) {
        auto driver =
            std::make_unique<WindowsDriverPort>(options, record.connection == 5 ? record.outputFile : std::string());
        if (!driver->Ok()) {
            ShowError(80, driver->Error());
            return nullptr;
        }
        device = driver.release();
    } else {
        // The desktop's drivers need no printer definition.
        PrinterDefinition definition;
        FindPrinterDefinition(definition, printer, true, true);
        switch (printer_type::DeviceKind(definition.type)) {
            case 0: {
                PrintJobOptions laser = options ? *options : PrintJobOptions{};
                if (slot == kLaserSlot) laser.laserMode = 1;
                device = new PclPort(&laser, printer);
                break;
            }
            case 1:
                device = new MatrixPort(options, printer);
                break;
            default:
                return nullptr;
        }
    }
    SlotDevice(slot) = device;
    return device;
}

void OpenAllSlots(const PrintJobOptions* options)
{
    for (int slot = 0; slot < kPrinterSlots; ++slot) {
        PrintJobOptions own = options ? *options : PrintJobOptions{};
        own.channel = CreateSlotChannel(slot);
        PrintPort* device = CreateSlotPort(slot, &own);
        // A slot that prints on another slot's device keeps no channel.
        if (!device || device != SlotDevice(slot)) delete own.channel;
    }
}

void CloseAllSlots()
{
    for (int slot = 0; slot < kPrinterSlots; ++slot) {
        if (!SlotDevice(slot)) continue;
        PrinterChannel* channel = SlotDevice(slot)->options().channel;
        if (channel) {
            channel->FinishChannelJob();
            // A job that could not be handed to its printer says why; a
            // stopped one, or one whose form said why, has said so already.
            if (channel->error() != 0 && channel->error() != channel_error::kAborted && !channel->ErrorReported())
                ShowError(36, channel->ChannelErrorText());
        }
        delete SlotDevice(slot);
        delete channel;
        SlotDevice(slot) = nullptr;
    }
}

PrintPort* SlotPort(int slot)
{
    const PrinterSlot& record = PrinterSlotRecord(slot);
    if ((slot == kLaserSlot && SlotDevice(slot)) || record.definition != 0) return SlotDevice(slot);
    return SlotDevice(0);
}

void DownloadFonts()
{
    if (UseWindowsDrivers()) return;  // the desktop's drivers have their own fonts
    if (!PrinterDefinitionsReadable()) return;
    PrintJobOptions options = DefaultPrintJobOptions();
    options.flags = static_cast<std::uint16_t>((options.flags | print_flag::kDownloadFonts) & ~print_flag::kFontsSent);
    options.laserMode = 1;
    auto* progress = new ProgressWindow;
    OpenProgress(progress, "", 0, 100);
    options.progress = progress;
    options.channel = CreateSlotChannel(0);
    PrintPort*& laser = SlotDevice(kLaserSlot);
    PrintPort* device = laser ? nullptr : CreateSlotPort(kLaserSlot, &options);
    if (device) {
        device->BeginJob(0);
        device->EndJob();
    }
    PrinterChannel* channel = options.channel;
    channel->FinishChannelJob();
    if (channel->error() != 0) ShowError(36, channel->ChannelErrorText());
    if (device && device == laser) delete device;
    laser = nullptr;
    delete channel;
    CloseProgress(progress);
}

}  // namespace quillon
