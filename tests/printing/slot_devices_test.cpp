// The slot factory: which device and channel each slot gets for a job.
#include "printing/devices/slot_devices.h"

#include "printing/devices/matrix_port.h"
#include "printing/devices/pcl_port.h"
#include "printing/devices/printer_channel.h"
#include "printing/jobs/form_print_pass.h"
#include "printing/layout/print_layout.h"
#include "tests/support/resource_fixtures.h"
#include "tests/support/scripted_message_host.h"

#include <gtest/gtest.h>

namespace quillon {
namespace {

// Every test starts from the same three printer definitions and freshly reset slots, edits the
// slot records it needs, and only then opens the slots, because the records decide which device is
// made.
class SlotDevices : public ::testing::Test {
protected:
    void SetUp() override
    {
        SetPrinterDefinitionFolder(folder_.Path());
        std::vector<DefinitionRecord> records;
        // Pairs of definition number and type. As the tests expect, 51 gives a PclPort, 60 a
        // MatrixPort and 70 no device.
        for (const auto& [number, type] : {std::pair{51, 0}, std::pair{60, 33}, std::pair{70, 64}}) {
            PrinterDefinition d;
            d.name = "P";
            // The number goes into the name, so a test can tell from "P51" which record was
            // picked.
            d.name += std::to_string(number);
            d.type = static_cast<std::uint8_t>(type);
            records.push_back({static_cast<std::uint16_t>(number), WritePrinterDefinition(d)});
        }
        const auto bytes = EncodeDefinitionFile(records);
        folder_.Write("printdef.drv", std::string(bytes.begin(), bytes.end()));
        ResetPrinterSlots();
        SetUseWindowsDrivers(false);
    }
    void TearDown() override
    {
        // TearDown also runs after a failed ASSERT, so no device stays in the slots for the next
        // test; folder_ still exists here, since members are destroyed later.
        CloseAllSlots();
        ResetPrinterSlots();
        SetPrinterDefinitionFolder({});
    }
    testing::ScratchFolder folder_;
    testing::ScriptedMessageHost boxes_;
};

TEST_F(SlotDevices, DevicesFollowTheSlotsAndTheirDefinitions)
{
    // Only the connection and the file change; the printer number stays as the reset left it.
    // Connection 5 writes to the named file.
    PrinterSlotRecord(0).connection = 5;
    PrinterSlotRecord(0).outputFile = (folder_ / "laser.prn").string();
    PrinterSlotRecord(2) = {60, 5, (folder_ / "draft.prn").string(), ""};
    PrinterSlotRecord(3) = {70, 5, (folder_ / "none.prn").string(), ""};
    PrinterSlotRecord(6) = {60, 4, "", ""};  // the spooler: no channel
    PrintJobOptions options;
    OpenAllSlots(&options);

    ASSERT_NE(dynamic_cast<PclPort*>(SlotPort(0)), nullptr);
    EXPECT_EQ(SlotPort(0)->options().laserMode, 0);
    EXPECT_EQ(SlotPort(1), SlotPort(0));  // no printer: slot 0's device
    EXPECT_EQ(SlotPort(5), SlotPort(0));
    ASSERT_NE(SlotPort(4), SlotPort(0));  // slot 4 has its own, in laser mode
    ASSERT_NE(dynamic_cast<PclPort*>(SlotPort(4)), nullptr);
    EXPECT_EQ(SlotPort(4)->options().laserMode, 1);
    EXPECT_NE(dynamic_cast<MatrixPort*>(SlotPort(2)), nullptr);
    EXPECT_EQ(SlotPort(3), nullptr);  // type 64: no device
    auto* file = dynamic_cast<FileChannel*>(SlotPort(2)->options().channel);
    ASSERT_NE(file, nullptr);
    EXPECT_EQ(file->ChannelName(), (folder_ / "draft.prn").string());
    EXPECT_NE(dynamic_cast<NullChannel*>(SlotPort(6)->options().channel), nullptr);
    // Slot 3 alone accounts for this box: the slots that share slot 0's device and the spooler
    // slot add none.
    ASSERT_EQ(boxes_.Boxes().size(), 1u);
    EXPECT_EQ(boxes_.Boxes()[0].index, 79);  // the user is told

    CloseAllSlots();
    // Covers the sharing slots too: 1 and 5 must not keep a pointer to slot 0's closed device.
    for (int slot = 0; slot < kPrinterSlots; ++slot) EXPECT_EQ(SlotDevice(slot), nullptr);
}

TEST_F(SlotDevices, SlotZeroWithoutPrinterUsesTheDefaultDefinition)
{
    // Slot 0 has no other slot to borrow from, so printer number 0 falls back to definition 51
    // here.
    PrinterSlotRecord(0) = {0, 5, (folder_ / "out.prn").string(), ""};
    PrintJobOptions options;
    OpenAllSlots(&options);
    ASSERT_NE(SlotPort(0), nullptr);
    EXPECT_EQ(dynamic_cast<PclPort*>(SlotPort(0))->definition().name, "P51");
    EXPECT_EQ(SlotPort(7), SlotPort(0));
}

// A port whose file cannot be opened stops the form and says why once: the
// end of the job does not say it again.
TEST_F(SlotDevices, AFailedPortIsReportedOnce)
{
    ResourceFileTable& table = Resources();
    // An empty result from Load means success, hence ASSERT_FALSE.
    ASSERT_FALSE(table.Load(std::string(QUILLON_RUNTIME_DIR) + "/res", {"K5RMSGE"}).has_value());
    PrinterSlotRecord(0).connection = 5;
    // The test never creates the folder "missing", so the file cannot be opened.
    PrinterSlotRecord(0).outputFile = (folder_ / "missing" / "laser.prn").string();
    PrintJobOptions options;
    OpenAllSlots(&options);
    ASSERT_NE(SlotPort(0), nullptr);
    PrintLayout layout;
    layout.height = 100;
    PrintFormOnPort(layout, *SlotPort(0));
    CloseAllSlots();
    // Counted after the close, so a second report from CloseAllSlots would make it 2.
    ASSERT_EQ(boxes_.Boxes().size(), 1u);
    EXPECT_EQ(boxes_.Boxes()[0].index, 36);
    table.Clear();
}

TEST_F(SlotDevices, DownloadFontsSendsTheSoftFontsOnSlotZerosChannel)
{
    ResourceFileTable& table = Resources();
    ASSERT_FALSE(table.Load(std::string(QUILLON_RUNTIME_DIR) + "/res", {"K5RMSGE", "K5RFNTE"}).has_value());
    std::string fonts;
    // Joined in index order, because the file is compared byte for byte: anything sent before,
    // between or after the fonts fails the test.
    for (std::uint16_t n = 0; n < kSoftFontCount; ++n) {
        const auto data = table.Read(3001, n);
        ASSERT_TRUE(data);
        fonts.append(data->begin(), data->end());
    }
    PrinterSlotRecord(0).connection = 5;
    PrinterSlotRecord(0).outputFile = (folder_ / "fonts.prn").string();
    // Starts from known flags in the shared default options, so the later check shows that the
    // call leaves no download request behind.
    DefaultPrintJobOptions().flags = 0;
    DownloadFonts();
    // Read without closing the slots first, so DownloadFonts itself must have finished the file.
    EXPECT_EQ(folder_.ReadBack("fonts.prn"), fonts);
    EXPECT_EQ(SlotDevice(4), nullptr);
    EXPECT_FALSE(DefaultPrintJobOptions().flags & print_flag::kDownloadFonts);
    EXPECT_TRUE(boxes_.Boxes().empty());

    PrinterSlotRecord(0).outputFile = (folder_ / "missing" / "fonts.prn").string();
    DownloadFonts();
    ASSERT_EQ(boxes_.Boxes().size(), 1u);
    EXPECT_EQ(boxes_.Boxes()[0].index, 36);  // the channel's error is reported
    EXPECT_NE(boxes_.Boxes()[0].text.find("cannot be opened for printing"), std::string::npos)
        << boxes_.Boxes()[0].text;
    table.Clear();
}

}  // namespace
}  // namespace quillon
