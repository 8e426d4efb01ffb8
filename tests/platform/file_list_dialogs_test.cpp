// The file-list dialogs in the real window: adding, removing, duplicates,
// Add All, Enter in each list, Remove All followed by OK, Cancel; Batch
// Setup's header preview (no SIN for a locked return); Roll Forward's
// options and target-path entries, which keep their case; Print Service's
// job and its refusal without a client number. Pictures of the three
// dialogs in English and French go to the test output folder.
#include "platform/file_list_dialogs.h"

#include <gtest/gtest.h>

#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <filesystem>
#include <fstream>

#include "core/document/client_file.h"
#include "core/model/form_model.h"
#include "core/settings/ini_settings.h"
#include "platform/qt_app_services.h"
#include "tests/platform/dialog_steps.h"
#include "tests/support/document_fixtures.h"
#include "tests/support/resource_fixtures.h"

namespace quillon {
namespace {

using testing::Click;
using testing::Picture;
using testing::WhenShown;

// Runs the Batch Setup, Roll Forward and Print Service dialogs against client files written to a
// scratch folder. A test queues a step, then calls the dialog function, which blocks while the
// step clicks controls by id and reads the lists; the returned choice is checked afterwards. The
// last test goes one level higher, through QtAppServices, with replaced print commands that record
// what they are handed. The user settings name, the current directory, the print commands and the
// language are shared by the process, so each test puts back what it changes, partly through the
// fixture.
QListWidget* List(QtWindowSystem& s, WindowHandle d, int id)
{
    return qobject_cast<QListWidget*>(s.Control(d, id));
}

// A control that is missing or is not a list gives an empty vector, which the comparisons then
// report as a mismatch.
std::vector<std::string> Entries(QtWindowSystem& s, WindowHandle d, int id)
{
    std::vector<std::string> entries;
    const QListWidget* list = List(s, d, id);
    for (int i = 0; list && i < list->count(); ++i) entries.push_back(list->item(i)->text().toStdString());
    return entries;
}

// Locking sets the password hash and nothing else, so the SIN is still in the header and it is up
// to the dialog to hide it. Status 3 is the one Batch Setup shows as Reviewed.
void WriteClientFile(const std::filesystem::path& path, const char* name, std::uint32_t sin, bool locked)
{
    ReturnFileHeader header;
    header.clientName = name;
    header.description = std::string("Return of ") + name;
    header.sin = sin;
    header.clientStatus = 3;
    if (locked) header.passwordHash = "$argon2id$v=19$m=65536,t=2,p=1$c2FsdHNhbHQ$aGFzaGhhc2g";
    FormSet set;
    const auto bytes = EncodeClientFile(header, set);
    ASSERT_FALSE(bytes.empty());
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

class FileListDialogsTest : public testing::DialogTest {
protected:
    void SetUp() override
    {
        DialogTest::SetUp();
        previousUser_ = UserIniName();
        before_ = std::filesystem::current_path();
    }
    void TearDown() override
    {
        SetUserIniName(previousUser_);
        // A test that moves to another directory has to move back before it ends, or this check
        // fails for it as well as for a dialog that strays.
        EXPECT_EQ(std::filesystem::current_path(), before_) << "the dialogs leave the current directory";
        DialogTest::TearDown();
    }
    // [Path] Clients in a user settings file of the folder.
    void SetClients(const std::filesystem::path& clients)
    {
        SetUserIniName(
            folder_.Write("user.ini", "[Path]\r\nClients=" + clients.string() + "\r\nFmts=" + clients.string() + "\r\n")
                .string());
    }
    // A picture of the dialog in each language, closed with Cancel.
    template <class Run>
    void Pictures(const std::string& name, Run run)
    {
        for (const bool french : {false, true}) {
            SetProgramUsesFrench(french);
            WhenShown([&name, french](QtWindowSystem& s, WindowHandle d) {
                Picture(s, d, name + (french ? "_fr.png" : "_en.png"));
                Click(s, d, 2);
            });
            EXPECT_FALSE(run());
        }
        SetProgramUsesFrench(false);
    }

    testing::ScratchFolder folder_;
    std::string previousUser_;
    std::filesystem::path before_;
};

TEST_F(FileListDialogsTest, BatchSetupAddsRemovesAndEndsOnlyWithAnEntrySelected)
{
    const auto clients = folder_ / "clients";
    std::filesystem::create_directories(clients / "archive");
    WriteClientFile(clients / "ADAMS.95", "Adams", 123456782, false);
    WriteClientFile(clients / "BAKER.95", "Baker", 987654321, true);
    WriteClientFile(clients / "archive" / "CLARK.95", "Clark", 111111118, false);
    // Two decoys: notes.95 fits the pattern but is no client file, and OLD.94 is a client file
    // with another extension. Neither may be listed.
    folder_.Write("clients/notes.95", "not a client file");
    WriteClientFile(clients / "OLD.94", "Old", 1, false);
    SetClients(clients);
    const std::string adams = (clients / "ADAMS.95").string();
    const std::string baker = (clients / "BAKER.95").string();
    const std::string clark = (clients / "archive" / "CLARK.95").string();

    // The entry stands for an earlier choice of the caller. It has to survive both cancelled
    // picture runs and the cancelled run below.
    std::vector<std::string> files{"kept"};
    Pictures("batch_setup", [&files] { return RunBatchSetupDialog(files); });

    WhenShown([&](QtWindowSystem& s, WindowHandle d) {
        EXPECT_EQ(s.ControlText(d, 1012), clients.string());
        EXPECT_EQ(Entries(s, d, 1000), (std::vector<std::string>{"ADAMS.95", "BAKER.95"}))
            << "only client files of the pattern";
        EXPECT_EQ(Entries(s, d, 1010), (std::vector<std::string>{"..", "archive"}));
        // The clicked file's header; a locked return shows no SIN.
        List(s, d, 1000)->setCurrentRow(1);
        EXPECT_EQ(s.ControlText(d, 2001), "Baker");
        EXPECT_EQ(s.ControlText(d, 2011), "");
        EXPECT_EQ(s.ControlText(d, 2021), "Return of Baker");
        EXPECT_EQ(s.ControlText(d, 2031), "Reviewed");
        List(s, d, 1000)->setCurrentRow(0);
        EXPECT_EQ(s.ControlText(d, 2001), "Adams");
        EXPECT_FALSE(s.ControlText(d, 2011).empty());

        // The same file twice gives two entries; Add All adds every file.
        Click(s, d, 1032);
        Click(s, d, 1032);
        // Two single adds and then Add All with two files make four entries, and the last one, row
        // 3, becomes the selected one.
        Click(s, d, 1030);
        EXPECT_EQ(Entries(s, d, 1020), (std::vector<std::string>{adams, adams, adams, baker}));
        EXPECT_EQ(List(s, d, 1020)->currentRow(), 3);
        // Remove takes the selected entry; the new last one is selected.
        Click(s, d, 1033);
        EXPECT_EQ(Entries(s, d, 1020), (std::vector<std::string>{adams, adams, adams}));
        EXPECT_EQ(List(s, d, 1020)->currentRow(), 2);
        // Removing the first of three entries keeps row 0 selected, unlike removal at the end,
        // where the selection moves up to the new last row.
        List(s, d, 1020)->setCurrentRow(0);
        Click(s, d, 1033);
        EXPECT_EQ(List(s, d, 1020)->currentRow(), 0);

        // Enter in the directory list enters the directory, in the file
        // list adds the file, in the selected list removes the entry.
        List(s, d, 1010)->setFocus();
        List(s, d, 1010)->setCurrentRow(1);
        Click(s, d, 1);
        EXPECT_EQ(s.ControlText(d, 1012), (clients / "archive").string());
        EXPECT_EQ(Entries(s, d, 1000), (std::vector<std::string>{"CLARK.95"}));
        List(s, d, 1000)->setFocus();
        Click(s, d, 1);
        EXPECT_EQ(Entries(s, d, 1020), (std::vector<std::string>{adams, adams, clark}));
        List(s, d, 1020)->setFocus();
        // The list holds adams, adams, clark, so taking row 1 out leaves one adams and clark.
        List(s, d, 1020)->setCurrentRow(1);
        Click(s, d, 1);
        EXPECT_EQ(Entries(s, d, 1020), (std::vector<std::string>{adams, clark}));
        EXPECT_EQ(s.ActiveModalDialog(), d);

        // Remove All, then OK does nothing; Cancel ends the dialog.
        Click(s, d, 1031);
        EXPECT_TRUE(Entries(s, d, 1020).empty());
        // With the focus on the button itself, the click asks to end the dialog instead of acting
        // on a list.
        s.Control(d, 1)->setFocus();
        Click(s, d, 1);
        EXPECT_EQ(s.ActiveModalDialog(), d) << "OK without an entry does nothing";
        Click(s, d, 2);
    });
    EXPECT_FALSE(RunBatchSetupDialog(files));
    EXPECT_EQ(files, std::vector<std::string>{"kept"});

    WhenShown([](QtWindowSystem& s, WindowHandle d) {
        Click(s, d, 1030);
        s.Control(d, 1)->setFocus();
        Click(s, d, 1);
    });
    EXPECT_TRUE(RunBatchSetupDialog(files));
    // The new run starts in the clients folder again, not in archive, and its result replaces the
    // kept entry instead of adding to it.
    EXPECT_EQ(files, (std::vector<std::string>{adams, baker}));
}

TEST_F(FileListDialogsTest, RollForwardKeepsTheCaseOfItsEntriesAndReturnsItsOptions)
{
    const auto target = folder_ / "Target";
    std::filesystem::create_directories(target / "Mixed Case");
    // The three files lie in the folder that becomes the current directory, which is where the
    // dialog looks for old returns. Smith.95 has this year's extension and must not be listed.
    folder_.Write("Smith.94", "last year");
    folder_.Write("JONES.94", "last year");
    folder_.Write("Smith.95", "this year");
    SetClients(target);
    const std::string previous = std::filesystem::current_path().string();
    std::filesystem::current_path(folder_.Path());

    RollForwardChoice choice;
    Pictures("roll_forward", [&choice] { return RunRollForwardDialog(choice); });

    const std::string mixed = (target / "Mixed Case").string();
    WhenShown([&](QtWindowSystem& s, WindowHandle d) {
        EXPECT_EQ(Entries(s, d, 1000), (std::vector<std::string>{"JONES.94", "Smith.94"}));
        EXPECT_EQ(s.ControlText(d, 12), target.string());
        EXPECT_TRUE(s.IsControlChecked(d, 9));
        EXPECT_FALSE(s.IsControlChecked(d, 10));
        EXPECT_FALSE(s.IsControlChecked(d, 8));
        // Target Path: the path dialog starts in the target; entering a
        // directory and OK adds it in angle brackets, spelt as it is.
        WhenShown([](QtWindowSystem& n, WindowHandle path) {
            List(n, path, 5502)->setFocus();
            List(n, path, 5502)->setCurrentRow(1);
            Click(n, path, 1);
            n.Control(path, 1)->setFocus();
            Click(n, path, 1);
        });
        Click(s, d, 11);
        EXPECT_EQ(s.ControlText(d, 12), mixed);
        // Cancel in the path dialog adds nothing; another choice a second entry.
        WhenShown([](QtWindowSystem& n, WindowHandle path) { Click(n, path, 2); });
        Click(s, d, 11);
        // The target is already the mixed-case directory, so accepting at once adds the same path
        // again: a repeated target is kept as a second entry.
        WhenShown([](QtWindowSystem& n, WindowHandle path) {
            n.Control(path, 1)->setFocus();
            Click(n, path, 1);
        });
        Click(s, d, 11);
        EXPECT_EQ(Entries(s, d, 1020), (std::vector<std::string>{"<" + mixed + ">", "<" + mixed + ">"}));
        // Each click flips an option from its starting state. Control 9 goes off and clears
        // overwrite, 10 goes on and sets samePath, and 8 goes on and sets deleteOld.
        Click(s, d, 9);
        Click(s, d, 10);
        Click(s, d, 8);
        List(s, d, 1000)->setCurrentRow(1);
        Click(s, d, 1032);
        s.Control(d, 1)->setFocus();
        Click(s, d, 1);
    });
    ASSERT_TRUE(RunRollForwardDialog(choice));
    std::filesystem::current_path(previous);
    // Targets and files share one list in the order they were added, the angle brackets marking
    // the targets. The separate targetPath carries no brackets.
    EXPECT_EQ(choice.files,
              (std::vector<std::string>{"<" + mixed + ">", "<" + mixed + ">", (folder_ / "Smith.94").string()}));
    EXPECT_FALSE(choice.overwrite);
    EXPECT_TRUE(choice.samePath);
    EXPECT_TRUE(choice.deleteOld);
    EXPECT_EQ(choice.targetPath, mixed);
}

TEST_F(FileListDialogsTest, PrintServiceNeedsAClientNumberAndReturnsItsJob)
{
    WriteClientFile(folder_ / "ADAMS.95", "Adams", 123456782, false);
    // No clients folder is set here; the dialog takes its files from the current directory.
    const std::string previous = std::filesystem::current_path().string();
    std::filesystem::current_path(folder_.Path());

    PrintServiceRequest request;
    Pictures("print_service", [&request] { return RunPrintServiceDialog(request); });

    WhenShown([](QtWindowSystem& s, WindowHandle d) {
        auto* regions = qobject_cast<QComboBox*>(s.Control(d, 26));
        ASSERT_NE(regions, nullptr);
        ASSERT_EQ(regions->count(), 3);
        EXPECT_EQ(regions->itemText(2).toStdString(), "West Canada");
        EXPECT_EQ(regions->currentIndex(), 0);
        EXPECT_TRUE(s.IsControlChecked(d, 9));
        EXPECT_FALSE(s.IsControlChecked(d, 10));
        EXPECT_TRUE(s.IsControlChecked(d, 12));
        Click(s, d, 1032);
        // Without a client number OK keeps the dialog open, the focus on the field.
        s.Control(d, 1)->setFocus();
        Click(s, d, 1);
        EXPECT_EQ(s.ActiveModalDialog(), d);
        EXPECT_EQ(s.WidgetOf(d)->focusWidget(), s.Control(d, 25));
        s.SetControlText(d, 25, "C-17");
        s.SetControlText(d, 7, "Office 3");
        // Control 9 starts checked and 10 unchecked, so the two clicks swap federal for
        // provincial. The click on 14 replaces the initial choice of 12 and gives 3 copies.
        Click(s, d, 9);
        Click(s, d, 10);
        Click(s, d, 14);
        regions->setCurrentIndex(2);
        s.Control(d, 1)->setFocus();
        Click(s, d, 1);
    });
    ASSERT_TRUE(RunPrintServiceDialog(request));
    std::filesystem::current_path(previous);
    EXPECT_EQ(request.files, std::vector<std::string>{(folder_ / "ADAMS.95").string()});
    EXPECT_EQ(request.clientNumber, "C-17");
    EXPECT_EQ(request.officeNumber, "Office 3");
    EXPECT_FALSE(request.federal);
    EXPECT_TRUE(request.provincial);
    EXPECT_EQ(request.copies, 3);
    // The third region, index 2, comes back as the code Y and not as its index or its text.
    EXPECT_EQ(request.regionCode, 'Y');
}

// The replaced print commands write their results here. They store a value when the chooser
// answers true, so a cancelled dialog leaves the earlier contents.
std::vector<std::string> g_printed;
PrintServiceRequest g_served;

// The menu's services hand the chosen files to the printing layer's batch
// and service commands, and Roll Forward's entries and options to the
// application; Cancel hands over nothing.
TEST_F(FileListDialogsTest, TheServicesHandTheChosenFilesOn)
{
    WriteClientFile(folder_ / "ADAMS.95", "Adams", 123456782, false);
    folder_.Write("OLD.94", "last year");
    SetClients(folder_.Path());
    const std::string previous = std::filesystem::current_path().string();
    std::filesystem::current_path(folder_.Path());
    // The full set is saved first and a copy is changed, so that commands other than the two
    // replaced keep working and the originals can be put back at the end.
    const PrintCommands before = GetPrintCommands();
    PrintCommands commands = before;
    commands.printBatch = [](const BatchPrintHost& host) {
        std::vector<std::string> files;
        if (host.chooseBatchFiles(files)) g_printed = files;
    };
    commands.printService = [](const BatchPrintHost& host) {
        PrintServiceRequest request;
        if (host.chooseServiceJob(request)) g_served = request;
    };
    SetPrintCommands(commands);
    testing::ScriptedHost documents;
    QtAppServices services;
    services.SetDocumentHost(&documents);
    // Queues the answer for the next dialog, so it is called just before the service that opens
    // one. The client number is passed for Print Service alone; the other two runs pass null and
    // leave control 25 untouched.
    const auto addAllAndOk = [](const char* client) {
        WhenShown([client](QtWindowSystem& s, WindowHandle d) {
            Click(s, d, 1030);
            if (client) s.SetControlText(d, 25, client);
            s.Control(d, 1)->setFocus();
            Click(s, d, 1);
        });
    };
    // Cancel comes first, while the recorded list is still empty, so that any file handed over
    // would show.
    WhenShown([](QtWindowSystem& s, WindowHandle d) { Click(s, d, 2); });
    services.PrintBatch();
    EXPECT_TRUE(g_printed.empty());
    addAllAndOk(nullptr);
    services.PrintBatch();
    EXPECT_EQ(g_printed, std::vector<std::string>{(folder_ / "ADAMS.95").string()});
    addAllAndOk("77");
    services.PrintService();
    EXPECT_EQ(g_served.files, g_printed);
    EXPECT_EQ(g_served.clientNumber, "77");
    std::vector<std::string> files;
    // Seeded with the opposite of the dialog's starting options, so each of the three values must
    // really be written by the call.
    bool options[3] = {false, true, true};
    addAllAndOk(nullptr);
    ASSERT_TRUE(services.RollForwardList(files, options));
    // The same folder gave ADAMS.95 to the print dialogs; here Add All takes last year's file
    // alone.
    EXPECT_EQ(files, std::vector<std::string>{(folder_ / "OLD.94").string()});
    EXPECT_TRUE(options[0]);
    EXPECT_FALSE(options[1]);
    EXPECT_FALSE(options[2]);
    SetPrintCommands(before);
    std::filesystem::current_path(previous);
}

}  // namespace
}  // namespace quillon
