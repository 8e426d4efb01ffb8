// The client-file dialogs: Open previews each selected file's own header
// (an earlier file's e-file boxes do not stay checked, a file that is not a
// client file leaves the preview, a directory change clears it, a status
// click does not stick); Save As writes its description and status into
// the header only when the dialog ends with OK. A locked return's SIN is
// not shown.
#include "platform/client_file_dialog.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QTimer>
#include <filesystem>
#include <functional>
#include <fstream>

#include "core/model/form_model.h"
#include "core/ui/window_object.h"
#include "tests/platform/qt_test_app.h"
#include "tests/support/resource_fixtures.h"
#include "tests/support/script_tool.h"

namespace quillon {
namespace {

// Exercises the Open and Save As dialogs as real modal Qt dialogs. Client files are encoded into a
// scratch folder, a step is queued with WhenShown, and RunClientFileDialog then blocks while that
// step emits the dialog's signals, reads the preview through Preview and ends the dialog. The step
// therefore has to be queued before the dialog is run, and what the caller gets back is checked
// after it returns. The French flag is shared by the program, so both tests switch it off again
// when their language loop is done.
void WriteClientFile(const std::filesystem::path& path, const ReturnFileHeader& header)
{
    FormSet set;
    const auto bytes = EncodeClientFile(header, set);
    ASSERT_FALSE(bytes.empty());
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

ReturnFileHeader Header(const char* name, std::uint32_t sin, std::uint8_t status, std::uint8_t t1, std::uint8_t tp1)
{
    ReturnFileHeader header;
    header.clientName = name;
    header.description = std::string("File of ") + name;
    header.sin = sin;
    header.clientStatus = status;
    header.t1Status = t1;
    header.tp1Status = tp1;
    return header;
}

// The zero timer fires from the modal event loop that the dialog starts, which is why this returns
// at once and the caller runs the dialog next. The step is copied into the timer's lambda, so a
// temporary may be passed, but what the step itself captures by reference must outlive the dialog.
void WhenShown(std::function<void(QFileDialog&)> step)
{
    QTimer::singleShot(0, [step] {
        auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
        ASSERT_NE(dialog, nullptr);
        step(*dialog);
    });
}

template <class W>
W* Child(QFileDialog& dialog, const QString& name)
{
    W* found = dialog.findChild<W*>(name);
    EXPECT_NE(found, nullptr) << name.toStdString();
    return found;
}

// The checked box of each e-file column (0 for none) and the status.
struct Shown {
    std::string name;
    std::string description;
    int status;
    int t1;
    int tp1;
    bool operator==(const Shown&) const = default;
};

// Reads the preview back as one comparable value. A status of -1 means that no radio button is
// checked. A column with more than one checked box also gives -1: with boxes 1 and 3 checked, t1
// goes from 0 to 1 and then to -1, so a box left over from an earlier file cannot pass for a
// single choice.
Shown Preview(QFileDialog& dialog)
{
    Shown shown{Child<QLabel>(dialog, "ClientName")->text().toStdString(),
                Child<QLineEdit>(dialog, "ClientDescription")->text().toStdString(), -1, 0, 0};
    for (int i = 0; i < 7; ++i)
        if (Child<QRadioButton>(dialog, QStringLiteral("Status%1").arg(i))->isChecked()) shown.status = i;
    for (int i = 1; i <= 5; ++i) {
        if (Child<QCheckBox>(dialog, QStringLiteral("T1Status%1").arg(i))->isChecked())
            shown.t1 = shown.t1 == 0 ? i : -1;
        if (Child<QCheckBox>(dialog, QStringLiteral("TP1Status%1").arg(i))->isChecked())
            shown.tp1 = shown.tp1 == 0 ? i : -1;
    }
    return shown;
}

void Picture(QFileDialog& dialog, const std::string& name)
{
    const auto folder = quillon::testing::OutputFolder();
    std::filesystem::create_directories(folder);
    EXPECT_TRUE(dialog.grab().save(QString::fromStdString((folder / name).string())));
}

TEST(ClientFileDialog, OpenPreviewsEachFilesOwnHeader)
{
    testing::TestWindowSystem();
    testing::ScratchFolder folder;
    WriteClientFile(folder / "ADAM.95", Header("Adam Tremblay", 130692544, 3, 4, 2));
    WriteClientFile(folder / "EVE.95", Header("Eve Tremblay", 0, 5, 1, 0));
    // The locked file has the same SIN as Adam's, so an empty SIN label comes from the lock and
    // not from a missing number.
    ReturnFileHeader locked = Header("Locked Return", 130692544, 0, 0, 0);
    locked.passwordHash = "$argon2id$v=19$m=65536,t=2,p=1$c2FsdHNhbHQ$aGFzaGhhc2g";
    WriteClientFile(folder / "LOCKED.95", locked);
    folder.Write("JUNK.95", "not a client file at all");
    const std::string dir = folder.Path().string();
    for (const bool french : {false, true}) {
        SetProgramUsesFrench(french);
        WhenShown([&dir, french](QFileDialog& d) {
            EXPECT_EQ(Preview(d), (Shown{"", "", 0, 0, 0}));
            // The file list tells the dialog of each selection.
            d.currentChanged(QString::fromStdString(dir + "/ADAM.95"));
            EXPECT_EQ(Preview(d), (Shown{"Adam Tremblay", "File of Adam Tremblay", 3, 4, 2}));
            EXPECT_EQ(Child<QLabel>(d, "ClientSin")->text().toStdString(), "130-692-544");
            Picture(d, french ? "open_client_file_fr.png" : "open_client_file_en.png");
            // A locked return shows no SIN.
            d.currentChanged(QString::fromStdString(dir + "/LOCKED.95"));
            EXPECT_EQ(Child<QLabel>(d, "ClientSin")->text().toStdString(), "");
            d.currentChanged(QString::fromStdString(dir + "/EVE.95"));
            EXPECT_EQ(Preview(d), (Shown{"Eve Tremblay", "File of Eve Tremblay", 5, 1, 0}));
            // Eve's preview is the one on show, so an unreadable file must leave her values, not
            // blanks.
            d.currentChanged(QString::fromStdString(dir + "/JUNK.95"));
            EXPECT_EQ(Preview(d), (Shown{"Eve Tremblay", "File of Eve Tremblay", 5, 1, 0}));
            // The status only shows here.
            Child<QRadioButton>(d, "Status0")->click();
            EXPECT_EQ(Preview(d).status, 5);
            d.directoryEntered(QString::fromStdString(dir));
            EXPECT_EQ(Preview(d), (Shown{"", "", 0, 0, 0}));
            d.reject();
        });
        // Checks that a rejected dialog leaves the caller's file name as it was.
        FileSpec spec{dir, "KEEP.95"};
        EXPECT_FALSE(RunClientFileDialog(spec, nullptr));
        EXPECT_EQ(spec.name, "KEEP.95");
    }
    SetProgramUsesFrench(false);
}

TEST(ClientFileDialog, SaveAsWritesTheHeaderOnlyOnOk)
{
    testing::TestWindowSystem();
    testing::ScratchFolder folder;
    const std::string dir = folder.Path().string();
    ReturnFileHeader header = Header("Adam Tremblay", 130692544, 1, 2, 0);
    const auto edit = [](QFileDialog& d) {
        auto* description = Child<QLineEdit>(d, "ClientDescription");
        EXPECT_EQ(description->text().toStdString(), "File of Adam Tremblay");
        description->selectAll();
        // Replaces the selected text with 50 characters; the saved description is expected to hold
        // 40 of them, the length at which the field stops.
        description->insert(QString(50, QLatin1Char('x')));
        Child<QRadioButton>(d, "Status4")->click();
    };
    // The same header serves both rounds and the accepted run after them. The edit step first
    // expects the old description, so a value written by a rejected dialog would also fail the
    // next run.
    for (const bool french : {false, true}) {
        SetProgramUsesFrench(french);
        WhenShown([&edit, french](QFileDialog& d) {
            edit(d);
            Picture(d, french ? "save_client_file_fr.png" : "save_client_file_en.png");
            d.reject();
        });
        FileSpec spec{dir, "ADAM.95"};
        EXPECT_FALSE(RunClientFileDialog(spec, &header));
        EXPECT_EQ(header.clientStatus, 1);
        EXPECT_EQ(header.description, "File of Adam Tremblay");
    }
    SetProgramUsesFrench(false);
    WhenShown([&edit, &dir](QFileDialog& d) {
        edit(d);
        d.selectFile(QString::fromStdString(dir + "/NEWNAME"));
        // QFileDialog declares accept as protected, so the slot is called by name through the
        // meta-object.
        QMetaObject::invokeMethod(&d, "accept");
    });
    FileSpec spec{dir, "ADAM.95"};
    ASSERT_TRUE(RunClientFileDialog(spec, &header));
    EXPECT_EQ(header.clientStatus, 4);
    EXPECT_EQ(header.description, std::string(40, 'x'));
    // The name was chosen without an extension, and the dialog is expected to add .95.
    EXPECT_EQ(spec.name, "NEWNAME.95");
    // The canonical form resolves links, so a temporary folder reached through a link still
    // compares equal.
    EXPECT_EQ(std::filesystem::path(spec.directory), std::filesystem::canonical(folder.Path()));
}

}  // namespace
}  // namespace quillon
