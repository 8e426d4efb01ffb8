// Print Batch from the menu's services with real widgets: the open return
// is closed, the batch's files are chosen, the Print Batch dialog picks the
// language and print format, and the files print with the forms manager
// hidden; Cancel prints nothing.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QTimer>
#include <QWidget>
#include <filesystem>
#include <fstream>

#include "core/settings/ini_settings.h"
#include "core/ui/menu_commands.h"
#include "platform/qt_app_services.h"
#include "printing/devices/print_job_options.h"
#include "printing/jobs/print_batch_commands.h"
#include "printing/jobs/print_job.h"
#include "tests/app/app_fixture.h"
#include "tests/support/script_fixture.h"
#include "views/forms_manager.h"

namespace quillon {
namespace {

namespace fs = std::filesystem;

// Runs `step` on the modal dialog once it is shown.
void WhenShown(std::function<void(QtWindowSystem&, WindowHandle)> step)
{
    QTimer::singleShot(0, [step] {
        QtWindowSystem& system = testing::TestWindowSystem();
        WindowHandle shown = system.ActiveModalDialog();
        ASSERT_NE(shown, nullptr);
        step(system, shown);
    });
}

void Click(QtWindowSystem& system, WindowHandle dialog, int id)
{
    auto* button = qobject_cast<QAbstractButton*>(system.Control(dialog, id));
    ASSERT_NE(button, nullptr) << "control " << id;
    button->click();
}

void Picture(QtWindowSystem& system, WindowHandle dialog, const std::string& name)
{
    EXPECT_TRUE(
        system.WidgetOf(dialog)->grab().save(QString::fromStdString((testing::TestOutputFolder() / name).string())));
}

constexpr int kAddAll = 1030;
constexpr const char* kResourceDescription = "Every client file of the batch prints with this format.";

// The batch's output file. Each return the batch opens prints on plain
// paper with its slots on this file; whether the forms manager's window
// was visible is noted at every open.
fs::path g_pcl;
WindowHandle g_manager = nullptr;
int g_opensWithManagerShown = 0;
int g_opens = 0;

void PrintBatchOnPlainPaper(const BatchPrintHost& host)
{
    BatchPrintHost plain = host;
    plain.openReturn = [&host](const std::string& path) {
        std::unique_ptr<ReturnDocument> document = host.openReturn(path);
        if (document) {
            UsePlainPaper(*document->printFormatTable(document->currentSide()));
            FilePrinting::PointSlotsAtFile(g_pcl.string(), false);
        }
        ++g_opens;
        if (testing::TestWindowSystem().WidgetOf(g_manager)->isVisible()) ++g_opensWithManagerShown;
        return document;
    };
    PrintBatchCommand(plain);
}

using test_support::Count;
using test_support::ReadAll;

// The client files and the print formats in the test's folder, which is
// the current directory as the program's folder is.
class PrintBatchCommandTest : public testing::ProgramFrameTest {
protected:
    void SetUp() override
    {
        const fs::path run = QUILLON_RUNTIME_DIR;
        previousIni_ = UserIniName();
        previousDir_ = fs::current_path();
        fs::create_directories(folder_ / "fmts");
        fs::copy_file(run / "fmts" / "default.fmt", folder_ / "fmts" / "default.fmt");
        fs::copy_file(run / "fmts" / "default.fmt", folder_ / "fmts" / "other.fmt");
        fs::copy_file(run / "tovlet.let", folder_ / "tovlet.let");
        fs::create_symlink(run / "frms.db", folder_ / "frms.db");
        std::ofstream(folder_ / "user.ini")
            << "[Path]\r\nClients=" << folder_.string() << "\r\nFmts=" << (folder_ / "fmts").string() << "\r\n";
        SetUserIniName((folder_ / "user.ini").string());
        files_ = {SaveClient("Marie", "Arsenault"), SaveClient("Paul", "Bouchard")};
        fs::current_path(folder_);
        g_pcl = folder_ / "batch.pcl";
        g_opens = 0;
        g_opensWithManagerShown = 0;
        before_ = GetPrintCommands();
        PrintCommands commands = before_;
        commands.printBatch = &PrintBatchOnPlainPaper;
        SetPrintCommands(commands);

        ShowFrame(1000, 700);
        manager_ = FormsManager::Create(*f_->application, *f_->frame);
        ASSERT_NE(manager_, nullptr);
        g_manager = manager_->Window();
        services_.SetApplication(f_->application.get(), f_->frame.get());
        services_.SetDocumentHost(&host_);
        services_.SetFormsManager(manager_);
        QApplication::processEvents();
    }
    void TearDown() override
    {
        CloseFrame(nullptr);
        SetPrintCommands(before_);
        ResetPrintJobDefaults();
        DefaultPrintJobOptions().english = 1;
        SetProgramUsesFrench(false);
        SetUserIniName(previousIni_);
        fs::current_path(previousDir_);
        g_manager = nullptr;
    }
    std::string SaveClient(const std::string& first, const std::string& last)
    {
        std::string name = last;
        for (char& c : name) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
        const std::string path = (folder_ / (name + ".95")).string();
        const auto outcome = test_support::RunScriptText(
            test_support::OntarioEmployeeScript(first, last) + "save " + path + "\n", folder_.string());
        EXPECT_EQ(outcome.status, 0) << outcome.err;
        return path;
    }
    // Batch Setup with every file added, then `batch` on the Print Batch dialog.
    static void ChooseAllThen(std::function<void(QtWindowSystem&, WindowHandle)> batch)
    {
        WhenShown([batch](QtWindowSystem& s, WindowHandle setup) {
            Click(s, setup, kAddAll);
            WhenShown(batch);
            s.Control(setup, 1)->setFocus();
            Click(s, setup, 1);
        });
    }

    QtAppServices services_;
    FormsManager* manager_ = nullptr;
    std::vector<std::string> files_;
    PrintCommands before_;
    std::string previousIni_;
    fs::path previousDir_;
};

TEST_F(PrintBatchCommandTest, PrintsTheChosenFilesWithTheManagerHiddenAndCancelPrintsNothing)
{
    const FilePrinting printing(g_pcl.string(), false);
    // A return that is open is closed first, through the Close command.
    f_->Trigger(commands::kFileNew);
    ASSERT_EQ(f_->application->CountDocuments(), 1u);
    f_->boxes.Answer(kButtonNo);

    // The dialog offers the formats of the Fmts folder, the first chosen,
    // and the language of the program; Cancel prints nothing.
    bool shown = false;
    ChooseAllThen([&shown](QtWindowSystem& s, WindowHandle batch) {
        shown = true;
        auto* combo = qobject_cast<QComboBox*>(s.Control(batch, 5));
        ASSERT_NE(combo, nullptr);
        ASSERT_EQ(combo->count(), 2);
        EXPECT_EQ(combo->currentIndex(), 0);
        EXPECT_EQ(combo->itemText(0).left(10).toStdString(), "default : ");
        EXPECT_EQ(combo->itemText(1).left(8).toStdString(), "other : ");
        EXPECT_EQ(s.ControlText(batch, 7), kResourceDescription);
        EXPECT_TRUE(s.IsControlChecked(batch, 3));
        Picture(s, batch, "print_batch_dialog_en.png");
        Click(s, batch, 2);
    });
    services_.PrintBatch();
    EXPECT_TRUE(shown);
    EXPECT_EQ(f_->application->CountDocuments(), 0u);
    EXPECT_EQ(g_opens, 0);
    EXPECT_EQ(ReadAll(g_pcl), "");

    // OK with the file's own format: both returns print, the forms manager
    // hidden meanwhile and shown again afterwards.
    ChooseAllThen([](QtWindowSystem& s, WindowHandle batch) {
        auto* combo = qobject_cast<QComboBox*>(s.Control(batch, 5));
        ASSERT_NE(combo, nullptr);
        combo->setCurrentIndex(1);
        Q_EMIT combo->activated(1);
        combo->setCurrentIndex(0);
        Q_EMIT combo->activated(0);
        EXPECT_NE(s.ControlText(batch, 7), kResourceDescription);
        EXPECT_FALSE(s.ControlText(batch, 7).empty());
        Click(s, batch, 1);
    });
    services_.PrintBatch();
    const std::string pcl = ReadAll(g_pcl);
    EXPECT_GT(g_opens, 0);
    EXPECT_EQ(g_opensWithManagerShown, 0);
    EXPECT_TRUE(testing::TestWindowSystem().WidgetOf(g_manager)->isVisible());
    EXPECT_EQ(Count(pcl, "Arsenault"), Count(pcl, "Bouchard"));
    EXPECT_GT(Count(pcl, "Arsenault"), 0u);
    EXPECT_LT(pcl.find("Arsenault"), pcl.find("Bouchard")) << "the files print in the batch's order";
    EXPECT_EQ(f_->application->CountDocuments(), 0u);
    EXPECT_EQ(DefaultPrintJobOptions().english, 1);
}

TEST_F(PrintBatchCommandTest, PrintServiceClosesTheReturnAndWritesOneResultFile)
{
    // The service's print format, as the program ships it.
    fs::copy_file(fs::path(QUILLON_RUNTIME_DIR) / "fmts" / "eprnserv.fmt", folder_ / "fmts" / "eprnserv.fmt");
    f_->Trigger(commands::kFileNew);
    f_->boxes.Answer(kButtonNo);
    WhenShown([](QtWindowSystem& s, WindowHandle service) {
        Click(s, service, kAddAll);
        s.SetControlText(service, 7, "77");
        s.SetControlText(service, 25, "1234567");
        s.Control(service, 1)->setFocus();
        Click(s, service, 1);
    });
    services_.PrintService();
    EXPECT_EQ(f_->application->CountDocuments(), 0u);
    EXPECT_FALSE(fs::exists(folder_ / "FU123456.tmp"));
    const std::string result = ReadAll(folder_ / "FU77.psr");
    EXPECT_EQ(Count(result, "!177    1234567  E1 0"), 2u) << result.substr(0, 200);
    EXPECT_LT(result.find("Arsenault"), result.find("Bouchard"));
    EXPECT_TRUE(testing::TestWindowSystem().WidgetOf(g_manager)->isVisible());
}

TEST_F(PrintBatchCommandTest, InFrenchTheDialogShowsItsFrenchTextsAndTheFrenchLanguage)
{
    SetProgramUsesFrench(true);
    ChooseAllThen([](QtWindowSystem& s, WindowHandle batch) {
        EXPECT_TRUE(s.IsControlChecked(batch, 4));
        EXPECT_EQ(s.WidgetOf(batch)->windowTitle().toStdString(), "Impression en lot");
        EXPECT_EQ(s.ControlText(batch, 7), "Chaque dossier du lot s'imprime avec ce format.");
        Picture(s, batch, "print_batch_dialog_fr.png");
        Click(s, batch, 2);
    });
    services_.PrintBatch();
    EXPECT_EQ(g_opens, 0);
}

}  // namespace
}  // namespace quillon
