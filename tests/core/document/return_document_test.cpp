// The return document: New, a couple saved and opened again, partner and
// lock refusals, passwords, a save that fails half way, closing, side-file
// assignment and the messages that views send.
#include "core/document/return_document.h"

#include "core/cells/cell_library.h"
#include "core/cells/field_formats.h"
#include "core/document/engine_hooks.h"
#include "core/files/file_utils.h"
#include "core/model/form_link.h"
#include "core/model/form_registry.h"
#include "tests/support/document_fixtures.h"
#include "tests/support/scripted_message_host.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sched.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace quillon {
namespace {

using testing::DocumentWorkspace;
using testing::kTestMulti;
using testing::kTestQuebec;
using testing::kTestSingle;
using testing::RecordingView;
using testing::ScriptedHost;

// Runs return documents on files in a workspace folder, with a scripted host in place of the
// dialogs: a test queues file names, answers and passwords in it and reads back the numbers of the
// messages shown. The helpers make, open and save documents, and SaveCouple leaves the pair
// ADAM.95 and EVE.95 that many tests start from. A successful QueryClose gives up the lock files,
// so tests call it before another document opens the same file. Engine hooks and form routines
// belong to the whole program and are reset between tests.
class ReturnDocumentTest : public ::testing::Test {
protected:
    // Password hashing is slow on purpose, so the suite lowers its cost before its first test and
    // restores it after the last. The limits hold for the process, and a suite run later would
    // otherwise inherit them.
    static void SetUpTestSuite() { SetMinimalPasswordHashLimits(); }
    static void TearDownTestSuite() { SetInteractivePasswordHashLimits(); }
    void SetUp() override { ResetEngineHooks(); }
    void TearDown() override
    {
        // Several tests install hooks that capture their local variables by reference. Left in
        // place, such a hook would write to variables that no longer exist when a later test's
        // document calls it.
        ResetEngineHooks();
        UninstallFormRoutines();
    }

    std::unique_ptr<ReturnDocument> MakeDocument(DocumentSettings settings)
    {
        // The document works with the fixture's own host, so files, answers and passwords queued
        // after this call still reach it. It must not outlive the test.
        return std::make_unique<ReturnDocument>(host_, std::move(settings));
    }
    std::unique_ptr<ReturnDocument> NewDocument()
    {
        auto document = MakeDocument(workspace_.Settings());
        // A failure is recorded with EXPECT because ASSERT can be used only in functions that
        // return void. The document is returned even when New failed.
        EXPECT_TRUE(document->New());
        return document;
    }
    std::unique_ptr<ReturnDocument> OpenDocument(const std::string& name, bool expectOpen = true)
    {
        auto document = MakeDocument(workspace_.Settings());
        // The document comes back whether or not the file opened. A caller that expects a refusal
        // can drop the result, which destroys the document at once.
        EXPECT_EQ(document->OpenFile(FileSpec{workspace_.dir(), name}), expectOpen) << name;
        return document;
    }
    static FormCell& Cell(ReturnDocument& document, int side, std::uint16_t form, std::uint16_t cell,
                          std::uint16_t copy = 0)
    {
        FormCell* found = CellAt(form, cell, copy, *document.formSet(side));
        EXPECT_NE(found, nullptr);
        // Gives the caller something to refer to after the failed check above, so the test reports
        // a failure and does not crash. It is shared by all calls and keeps what was written to
        // it.
        static FormCell none;
        return found != nullptr ? *found : none;
    }
    // A saved couple: ADAM.95 (taxpayer) and EVE.95 (spouse), with a link
    // from the taxpayer's single-copy form to a copy of the spouse's.
    void SaveCouple()
    {
        auto document = NewDocument();
        // The spouse's side must exist before the cells of side 1 below can be reached. Only a
        // plain name is given; the file becomes EVE.95.
        ASSERT_EQ(AssignSideFile(1, "EVE", *document), AssignResult::kAssigned);
        ASSERT_TRUE(document->HasSpouse());
        Cell(*document, 0, kTestSingle, 1).text.Assign("Adam");
        Cell(*document, 0, 199, 10).text.Assign("Adam Tremblay");
        Cell(*document, 0, 199, 11).longValue = 130692544;
        Cell(*document, 1, kTestSingle, 2).amount = 99.95;
        // The cell form takes form, copy, cell and side, the copy form takes form, copy and side.
        // Here a is cell 5 of the taxpayer's copy 1, and b asks for a copy on side 1 with 0 for
        // its number.
        Location a = InitLocationCell(kTestSingle, 1, 5, 0);
        Location b = InitLocationCopy(kTestMulti, 0, 1);
        ASSERT_TRUE(CreateCopyLink(document->position(), a, b));
        // The copy number is read from b after the link was made, so the amount goes to the linked
        // copy. The test that opens the couple again follows the link and expects 12.5 there.
        Cell(*document, 1, kTestMulti, 4, b.copy).amount = 12.5;
        document->SetModified(true);
        // One queued name serves the whole couple: the dialog gives the taxpayer's file, and the
        // spouse's file already has its name from the assignment above.
        host_.files.push_back(FileSpec{workspace_.dir(), "ADAM"});
        ASSERT_TRUE(document->SaveAs());
        EXPECT_FALSE(document->IsModified());
        // Closing gives up both locks. Without it a test that opens ADAM.95 next would depend on
        // when this document is destroyed.
        ASSERT_TRUE(document->QueryClose());
    }

    // Members are destroyed in reverse order, so the host goes first and the workspace last.
    // Documents are locals of the test bodies and are gone before either.
    DocumentWorkspace workspace_;
    ScriptedHost host_;
};

TEST_F(ReturnDocumentTest, NewDocumentsAreNumberedUntitled)
{
    auto first = NewDocument();
    // Numbering looks at the documents the host lists, and NewDocument does not list them itself.
    // Without this line the second document would find no other one and be Untitled1 too.
    host_.documents.push_back(first.get());
    auto second = NewDocument();
    host_.documents.push_back(second.get());
    EXPECT_EQ(first->clientFile(0).name, "Untitled1");
    EXPECT_EQ(second->clientFile(0).name, "Untitled2");
    EXPECT_TRUE(first->IsUntitled());
    ASSERT_NE(first->printFormatTable(0), nullptr);
    EXPECT_EQ(first->printFormatTable(0)->at(199).applicableChoice, 1);
    // Only the list entry goes, the first document still exists. With Untitled2 alone in the list
    // the lowest free number is 1 again, so the third document does not become Untitled3.
    host_.documents.erase(host_.documents.begin());
    auto third = NewDocument();
    EXPECT_EQ(third->clientFile(0).name, "Untitled1");
}

TEST_F(ReturnDocumentTest, NewFailsWithoutTheFormsDatabase)
{
    DocumentSettings settings = workspace_.Settings();
    // Only the path is changed, the rest of the settings are good, so message 22 can come from
    // nothing but the missing forms database.
    settings.formsDatabasePath = workspace_.Path("missing.db");
    auto document = MakeDocument(settings);
    EXPECT_FALSE(document->New());
    EXPECT_EQ(host_.Numbers(), std::vector<int>{22});
}

// Each file names the other in its header, so either one leads to the pair. The sides come from
// the files and not from the order of opening: ADAM.95 is side 0 in both rounds.
TEST_F(ReturnDocumentTest, ACoupleIsSavedAndOpenedAgainFromEitherFile)
{
    SaveCouple();
    ASSERT_TRUE(FileExists(workspace_.Path("ADAM.95")));
    ASSERT_TRUE(FileExists(workspace_.Path("EVE.95")));
    EXPECT_FALSE(FileExists(workspace_.Path("ADAM.LOK")));
    for (const char* name : {"ADAM.95", "EVE.95"}) {
        auto document = OpenDocument(name);
        ASSERT_TRUE(document->HasSpouse()) << name;
        EXPECT_EQ(document->clientFile(0).name, "ADAM.95");
        EXPECT_EQ(document->clientFile(1).name, "EVE.95");
        EXPECT_FALSE(document->IsUntitled());
        EXPECT_EQ(document->lock(0).path(), workspace_.Path("ADAM.LOK"));
        EXPECT_EQ(document->lock(1).path(), workspace_.Path("EVE.LOK"));
        EXPECT_EQ(Cell(*document, 0, kTestSingle, 1).text.view(), "Adam");
        EXPECT_EQ(Cell(*document, 1, kTestSingle, 2).amount, 99.95);
        EXPECT_EQ(document->header(0).clientName, "Adam Tremblay");
        // Follows the link from cell 5 of the taxpayer's form to the key it holds, then looks that
        // copy up in the spouse's set. This shows that links between the two files survive the
        // save, and that they still point at the right copy.
        const FormLink* across = FirstLineChildAny(*document->formSet(0), InitCellAddress(kTestSingle, 1, 5));
        ASSERT_NE(across, nullptr);
        EXPECT_EQ(across->key.side, 1);
        const FormCopy* target = FindFormCopy(kTestMulti, across->key.copy, *document->formSet(1));
        ASSERT_NE(target, nullptr);
        EXPECT_EQ(target->cells[4].amount, 12.5);
        EXPECT_TRUE(document->QueryClose());
    }
}

TEST_F(ReturnDocumentTest, PartnersThatDoNotNameEachOtherAreRefused)
{
    auto maker = NewDocument();
    auto set = maker->BuildFormSet();
    ReturnFileHeader x;
    // X names Y as its partner, but Y names Z. The pair holds only when both headers agree, so the
    // open stops with message 51, which gives both names, and X's lock is given up again.
    x.otherFile = "Y.95";
    ReturnFileHeader y;
    y.side = 1;
    y.otherFile = "Z.95";
    ASSERT_TRUE(WriteFileAtomically(workspace_.Path("X.95"), EncodeClientFile(x, *set)));
    ASSERT_TRUE(WriteFileAtomically(workspace_.Path("Y.95"), EncodeClientFile(y, *set)));
    host_.shown.clear();
    auto document = OpenDocument("X.95", false);
    ASSERT_EQ(host_.Numbers(), std::vector<int>{51});
    EXPECT_EQ(host_.shown[0].args, (std::vector<std::string>{"X.95", "Y.95"}));
    EXPECT_FALSE(FileExists(workspace_.Path("X.LOK")));
}

TEST_F(ReturnDocumentTest, APartnerNamedWithADirectoryIsRefused)
{
    auto maker = NewDocument();
    auto set = maker->BuildFormSet();
    ReturnFileHeader x;
    // A partner is looked for beside the file that names it. A name that carries a directory is
    // treated like a damaged file, message 23, and is not followed.
    x.otherFile = "../elsewhere.95";
    ASSERT_TRUE(WriteFileAtomically(workspace_.Path("X.95"), EncodeClientFile(x, *set)));
    host_.shown.clear();
    OpenDocument("X.95", false);
    EXPECT_EQ(host_.Numbers(), std::vector<int>{23});
}

TEST_F(ReturnDocumentTest, WrongYearAndDamagedFilesAreRefusedWithTheirMessages)
{
    auto maker = NewDocument();
    auto set = maker->BuildFormSet();
    auto bytes = EncodeClientFile(ReturnFileHeader{}, *set);
    // The year is a 16-bit number stored low byte first at offset 10. 1995 is 0x07CB, so changing
    // the low byte to 0xCA makes it 1994 and leaves the rest of the file intact.
    bytes[10] = 0xCA;  // year 1994 (0x07CA)
    ASSERT_TRUE(WriteFileAtomically(workspace_.Path("OLD.95"), bytes));
    // The password field begins at 8 + 349 = 357 in this header, so a file of 300 bytes ends
    // before its header does.
    const std::vector<std::uint8_t> cut(bytes.begin(), bytes.begin() + 300);
    ASSERT_TRUE(WriteFileAtomically(workspace_.Path("CUT.95"), cut));
    // The first form entry's length taken over the second entry: read by
    // its lengths alone, the second form would be skipped without a word.
    auto swallowed = EncodeClientFile(ReturnFileHeader{}, *set);
    // Bytes 6 and 7 hold the header's length, low byte first. The header follows at offset 8, and
    // five more bytes stand before the first form entry, which gives 6 + length + 2 + 5.
    const std::size_t first = 6 + (swallowed[6] | swallowed[7] << 8) + 2 + 5;
    // An entry starts with seven bytes for its form code, then a 32-bit length, low byte first,
    // then that many bytes of content. Its content therefore begins 11 bytes after its start.
    const auto lengthAt = [&](std::size_t entry) {
        return static_cast<std::uint32_t>(swallowed[entry + 7] | swallowed[entry + 8] << 8 |
                                          swallowed[entry + 9] << 16 | swallowed[entry + 10] << 24);
    };
    // The new length covers the first entry's own content, the 11 leading bytes of the second and
    // the second's content. With lengths of 50 and 30 it would be 50 + 11 + 30 = 91, and a reader
    // stepping by lengths would land exactly on the third entry.
    const std::uint32_t grown = lengthAt(first) + 11 + lengthAt(first + 11 + lengthAt(first));
    for (int i = 0; i < 4; ++i) {
        swallowed[first + 7 + static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(grown >> (8 * i));
    }
    ASSERT_TRUE(WriteFileAtomically(workspace_.Path("LENGTH.95"), swallowed));
    struct Case {
        const char* name;
        int message;
    };
    // Each kind of refusal has its own message: 28 for another year, 23 for damaged content and 24
    // for a file that cannot be read. All of them name the file as their first argument.
    for (const Case& c : {Case{"OLD.95", 28}, Case{"CUT.95", 23}, Case{"LENGTH.95", 23}, Case{"NONE.95", 24}}) {
        host_.shown.clear();
        OpenDocument(c.name, false);
        EXPECT_EQ(host_.Numbers(), std::vector<int>{c.message}) << c.name;
        if (!host_.shown.empty()) {
            EXPECT_EQ(host_.shown[0].args[0], c.name);
        }
    }
    host_.shown.clear();
    OpenDocument("OLD.95", false);
    // The year message carries the file's year and the expected year, each followed by a second
    // number, which is 105 for both here.
    EXPECT_EQ(host_.shown[0].args, (std::vector<std::string>{"OLD.95", "1994", "105", "1995", "105"}));
}

TEST_F(ReturnDocumentTest, AFileHeldByOneDocumentIsRefusedToAnother)
{
    SaveCouple();
    auto first = OpenDocument("ADAM.95");
    host_.shown.clear();
    // Another process (or a document this program does not list) holds it.
    OpenDocument("ADAM.95", false);
    EXPECT_EQ(host_.Numbers(), std::vector<int>{50});
    // A listed document with the file is activated without a message.
    host_.documents.push_back(first.get());
    host_.shown.clear();
    OpenDocument("ADAM.95", false);
    EXPECT_TRUE(host_.shown.empty());
    EXPECT_EQ(host_.activated, first.get());
}

// Makes `folder` one that this process cannot write to, as a share or a
// disc would be: a mode without write permission, or, for root, whom modes
// do not stop, a read-only bind mount in a mount namespace of its own (so
// only this process sees it). False when neither can be had.
bool MakeFolderReadOnly(const std::string& folder)
{
    // Mode 0555 keeps reading and searching allowed, so the return can still be opened. For root
    // the steps build on one another: a mount namespace of its own, private propagation so that
    // the mount does not spread, the folder bound onto itself to make it a mount point, and only
    // then the read-only remount.
    if (::geteuid() != 0) {
        if (::chmod(folder.c_str(), 0555) != 0) {
            return false;
        }
    } else if (::unshare(CLONE_NEWNS) != 0 || ::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0 ||
               ::mount(folder.c_str(), folder.c_str(), nullptr, MS_BIND, nullptr) != 0 ||
               ::mount(nullptr, folder.c_str(), nullptr, MS_BIND | MS_REMOUNT | MS_RDONLY, nullptr) != 0) {
        return false;
    }
    // Asks the system for the result, since a call can succeed and the folder still be writable,
    // for instance through other privileges of the process.
    return ::access(folder.c_str(), W_OK) != 0;
}

TEST_F(ReturnDocumentTest, AReturnInAFolderThatCannotBeWrittenOpensReadOnly)
{
    SaveCouple();
    const FileBytes adam = ReadFileBytes(workspace_.Path("ADAM.95"), kMaxClientFileBytes);
    const FileBytes eve = ReadFileBytes(workspace_.Path("EVE.95"), kMaxClientFileBytes);
    // Created before the fork so that both processes know the same folder: the child saves into it
    // and the parent opens the copy from it afterwards.
    DocumentWorkspace elsewhere;
    struct stat before {};
    // For a user other than root the changed mode is on disk and outlasts the child. The parent
    // puts back the old permission bits, which 07777 picks out of the mode, so that the workspace
    // can be cleaned up.
    ASSERT_EQ(::stat(workspace_.dir().c_str(), &before), 0);
    // The folder is made read-only in a child process; its failures become
    // its exit status.
    const pid_t child = ::fork();
    if (child == 0) {
        // Status 77 tells the parent that no read-only folder could be had here, which skips the
        // test. It is kept apart from 1, a failed check, and 0, success.
        if (!MakeFolderReadOnly(workspace_.dir())) {
            ::_exit(77);
        }
        // ASSERT returns from the function it stands in. Inside this lambda it ends only the
        // checks, and the child still reaches the _exit below; in the test body itself it would
        // let the child carry on into the rest of the test program.
        [&] {
            host_.shown.clear();
            auto document = OpenDocument("ADAM.95");
            EXPECT_TRUE(document->IsReadOnly());
            ASSERT_TRUE(document->HasSpouse());
            EXPECT_EQ(Cell(*document, 1, kTestSingle, 2).amount, 99.95);
            EXPECT_EQ(host_.Numbers(), std::vector<int>{88});
            // EXPECT goes on after a failure, so the first message is read only when there is one;
            // indexing an empty list would end the child without a usable report.
            EXPECT_EQ(host_.shown.empty() ? "" : host_.shown[0].args[0], "ADAM.95");
            EXPECT_FALSE(FileExists(workspace_.Path("ADAM.LOK")));
            // Save is refused with the file's name and the reason.
            Cell(*document, 1, kTestSingle, 2).amount = 5;
            // The edit can still be made in a read-only return. Only the save is refused, and the
            // document stays modified, so the change can be taken to another folder.
            document->SetModified(true);
            host_.shown.clear();
            EXPECT_FALSE(document->Save());
            EXPECT_EQ(host_.Numbers(), std::vector<int>{25});
            EXPECT_EQ(host_.shown.empty() ? "" : host_.shown[0].args[0], "ADAM.95");
            EXPECT_TRUE(document->IsModified());
            // Save As: the same folder is refused and asked again; another
            // folder takes both files and ends the read-only state.
            host_.files.push_back(FileSpec{workspace_.dir(), "COPY"});
            // The second name is needed because a refused folder brings the dialog back. One
            // message 25 for two names shows that the first was refused and the second taken.
            host_.files.push_back(FileSpec{elsewhere.dir(), "ADAM"});
            host_.shown.clear();
            EXPECT_TRUE(document->SaveAs());
            EXPECT_EQ(host_.Numbers(), std::vector<int>{25});
            EXPECT_FALSE(document->IsReadOnly());
            EXPECT_FALSE(document->IsModified());
            EXPECT_TRUE(document->QueryClose());
        }();
        ::_exit(::testing::Test::HasFailure() ? 1 : 0);
    }
    // Only the parent gets here. The child left through _exit, which runs no destructors, so the
    // workspace folders that the parent still needs were not removed by its copies of these
    // objects.
    ASSERT_GT(child, 0);
    int status = 0;
    ::waitpid(child, &status, 0);
    ::chmod(workspace_.dir().c_str(), before.st_mode & 07777);
    ASSERT_TRUE(WIFEXITED(status));
    if (WEXITSTATUS(status) == 77) {
        GTEST_SKIP() << "no folder could be made read-only for this process";
    }
    EXPECT_EQ(WEXITSTATUS(status), 0) << "the child's failures are printed above";
    // Both original files must be byte for byte what they were before the child ran. The changed
    // amount of 5 belongs only to the pair saved elsewhere.
    EXPECT_EQ(ReadFileBytes(workspace_.Path("ADAM.95"), kMaxClientFileBytes).bytes, adam.bytes);
    EXPECT_EQ(ReadFileBytes(workspace_.Path("EVE.95"), kMaxClientFileBytes).bytes, eve.bytes);
    auto copy = MakeDocument(elsewhere.Settings());
    ASSERT_TRUE(copy->OpenFile(FileSpec{elsewhere.dir(), "ADAM.95"}));
    EXPECT_TRUE(copy->HasSpouse());
    EXPECT_EQ(Cell(*copy, 1, kTestSingle, 2).amount, 5.0);
}

TEST_F(ReturnDocumentTest, ALockFileThatCannotBeMadeSaysWhy)
{
    SaveCouple();
    // Something that is not a file stands where the lock file goes.
    std::filesystem::create_directory(workspace_.Path("ADAM.LOK"));
    host_.shown.clear();
    OpenDocument("ADAM.95", false);
    EXPECT_EQ(host_.Numbers(), std::vector<int>{89});
    // The second argument is the system's own text for the error. Opening a directory for writing
    // gives EISDIR, and so the user can tell this from message 50, a lock held by someone else.
    EXPECT_EQ(host_.shown.empty() ? std::vector<std::string>{} : host_.shown[0].args,
              (std::vector<std::string>{"ADAM.95", std::strerror(EISDIR)}));
}

TEST_F(ReturnDocumentTest, PasswordIsAskedCheckedAndNeverStored)
{
    {
        auto document = NewDocument();
        ASSERT_TRUE(document->SetSidePassword(0, "Secret"));
        host_.files.push_back(FileSpec{workspace_.dir(), "LOCKED"});
        ASSERT_TRUE(document->SaveAs());
        ASSERT_TRUE(document->QueryClose());
    }
    const FileBytes file = ReadFileBytes(workspace_.Path("LOCKED.95"), kMaxClientFileBytes);
    // The password is set as "Secret" and later accepted as "secret", so its letter case does not
    // count. The file is searched for it as typed and in capitals.
    for (const std::string& needle : {std::string("Secret"), std::string("SECRET")}) {
        EXPECT_EQ(std::search(file.bytes.begin(), file.bytes.end(), needle.begin(), needle.end()), file.bytes.end());
    }
    host_.shown.clear();
    // The queue is used in order: the wrong password brings message 68 and a second prompt, the
    // next one opens the file. This accounts for one message and two prompts.
    host_.passwords = {std::string("wrong"), std::string("secret")};
    auto opened = OpenDocument("LOCKED.95");
    EXPECT_EQ(host_.Numbers(), std::vector<int>{68});
    EXPECT_EQ(host_.passwordPrompts, 2);
    ASSERT_TRUE(opened->QueryClose());

    host_.shown.clear();
    host_.passwords.clear();  // the prompt is cancelled
    // A cancelled prompt refuses the open without a message. The lock must be gone as well, or the
    // file would stay locked after an open that never happened.
    OpenDocument("LOCKED.95", false);
    EXPECT_TRUE(host_.shown.empty());
    EXPECT_FALSE(FileExists(workspace_.Path("LOCKED.LOK")));
}

TEST_F(ReturnDocumentTest, AHeaderDamagedIntoAPasswordIsRefusedWithoutAPrompt)
{
    // Bytes cut out of the header at offset 149 bring later bytes of the
    // file into it: here a run of 40 "Q" of a text cell (scrambled, never
    // zero) comes to lie over the password field and the status bytes, so
    // the header reads as a return locked by "QQQQQQQQ" with no NUL after.
    auto maker = NewDocument();
    auto set = maker->BuildFormSet();
    // Forty equal bytes make a run that is easy to find in the encoded file and long enough to
    // cover the password field and the bytes after it. Text is stored scrambled, so the search
    // below uses the scrambled "Q".
    CellAt(kTestSingle, 1, 0, *set)->text.Assign(std::string(40, 'Q'));
    auto bytes = EncodeClientFile(ReturnFileHeader{}, *set);
    const std::vector<std::uint8_t> run(40, ScrambleByte('Q'));
    const auto found = std::search(bytes.begin(), bytes.end(), run.begin(), run.end());
    ASSERT_NE(found, bytes.end());
    const std::size_t runAt = static_cast<std::size_t>(found - bytes.begin());
    const std::size_t passwordAt = 8 + 349;
    // The run must lie behind the password field, because taking bytes out can only move it
    // towards the start of the file.
    ASSERT_GT(runAt, passwordAt + 2);
    // With the run at 1000, for example, the cut is 1002 - 357 = 645 bytes. Erasing them at offset
    // 149 moves byte 1002 to 357, the start of the password field, and 38 bytes of the run lie
    // from there on.
    const std::size_t cut = runAt + 2 - passwordAt;  // old runAt + 2 moves to the password field
    bytes.erase(bytes.begin() + 149, bytes.begin() + static_cast<long>(149 + cut));
    ASSERT_TRUE(WriteFileAtomically(workspace_.Path("SHIFTED.95"), bytes));
    host_.shown.clear();
    OpenDocument("SHIFTED.95", false);
    // The header has to be refused before anyone is asked. No password typed could match this one,
    // and the user would be prompted for a return that never had a password.
    EXPECT_EQ(host_.passwordPrompts, 0);
    EXPECT_EQ(host_.Numbers(), std::vector<int>{23});
    EXPECT_FALSE(FileExists(workspace_.Path("SHIFTED.LOK")));
}

TEST_F(ReturnDocumentTest, AnOldScrambledPasswordIsUpgradedAtTheNextSave)
{
    auto maker = NewDocument();
    auto set = maker->BuildFormSet();
    auto bytes = EncodeClientFile(ReturnFileHeader{}, *set);
    const std::string old = "OLDPW";
    // Writes the password the old way, each character scrambled in place, into a file that was
    // encoded without one. The field starts at 8 + 349, as in the shifted header above.
    for (std::size_t i = 0; i < old.size(); ++i) {
        bytes[8 + 349 + i] = ScrambleByte(static_cast<std::uint8_t>(old[i]));
    }
    ASSERT_TRUE(WriteFileAtomically(workspace_.Path("LEGACY.95"), bytes));
    host_.passwords = {std::string("oldpw")};
    auto document = OpenDocument("LEGACY.95");
    // Opening checks the old form of the password and saving replaces it: the header then holds a
    // hash and no old password. Three spellings, "OLDPW", "oldpw" and "OldPw", all count as the
    // same one.
    ASSERT_TRUE(document->Save());
    ASSERT_TRUE(document->QueryClose());
    auto header = PeekClientFileHeader(workspace_.Path("LEGACY.95"));
    ASSERT_TRUE(header);
    EXPECT_TRUE(header->legacyPassword.empty());
    EXPECT_FALSE(header->passwordHash.empty());
    EXPECT_TRUE(CheckPassword(*header, "OldPw"));
}

TEST_F(ReturnDocumentTest, ASaveFailingHalfWayKeepsThePreviousFile)
{
    SaveCouple();
    const FileBytes before = ReadFileBytes(workspace_.Path("ADAM.95"), kMaxClientFileBytes);
    DocumentSettings settings = workspace_.Settings();
    // The probe is asked at each step of the commit, and a false answer makes that step fail. Only
    // the writing of the temporary files is failed, which comes before any return file is
    // replaced.
    settings.commit.probe = [](CommitStep step, std::size_t) {
        return step != CommitStep::kWriteTemp;  // the disk fills up
    };
    auto document = MakeDocument(settings);
    ASSERT_TRUE(document->OpenFile(FileSpec{workspace_.dir(), "ADAM.95"}));
    Cell(*document, 0, kTestSingle, 1).text.Assign("Changed");
    document->SetModified(true);
    host_.shown.clear();
    EXPECT_FALSE(document->Save());
    ASSERT_EQ(host_.Numbers(), std::vector<int>{25});
    EXPECT_EQ(host_.shown[0].args[0], "ADAM.95");
    // The document must stay modified, since nothing reached the disk; otherwise it could be
    // closed without a question and the change lost.
    EXPECT_TRUE(document->IsModified());
    EXPECT_EQ(ReadFileBytes(workspace_.Path("ADAM.95"), kMaxClientFileBytes).bytes, before.bytes);
    std::size_t leftovers = 0;
    for (const auto& entry : std::filesystem::directory_iterator(workspace_.dir())) {
        // The comparison adds 1 for each file whose name contains ".tmp". A failed save has to
        // remove its own temporary files.
        leftovers += entry.path().filename().string().find(".tmp") != std::string::npos;
    }
    EXPECT_EQ(leftovers, 0u);
}

// Once a folder has been swept in this process, an open no longer reads the
// whole folder: it still finishes a couple's save that a kill interrupted
// after its commit point, whichever side's file is opened, and leaves the
// folder's other leftovers to the next sweep.
TEST_F(ReturnDocumentTest, AnInterruptedCoupleSaveIsFinishedFromEitherFileAfterTheFolderWasSwept)
{
    SaveCouple();
    ASSERT_TRUE(OpenDocument("ADAM.95")->QueryClose());  // the folder's sweep of this process
    const std::string stray = workspace_.Path("OTHER.95.tmpABCDEF");
    // A leftover of another file's save, made after the sweep. It must still be there at the end,
    // which shows that the opens below dealt only with the couple's own files.
    ASSERT_TRUE(WriteFileAtomically(stray, std::vector<std::uint8_t>{1, 2, 3}));
    double amount = 99.95;
    for (const char* opened : {"ADAM.95", "EVE.95"}) {
        // The amount differs in each round, 100.95 and then 101.95, so a value left by the first
        // round cannot pass for the second. The child gets it through the fork, and the parent
        // compares with the same variable.
        amount += 1.0;
        const pid_t child = ::fork();
        if (child == 0) {
            DocumentSettings settings = workspace_.Settings();
            // Ending a process does not lose what it has handed to the system, so waiting for the
            // disk would only slow the test down.
            settings.commit.syncToDisk = false;
            settings.commit.probe = [](CommitStep step, std::size_t) {
                // At this step the new contents and the journal are written, but no file has been
                // replaced yet. _exit ends the process there with no cleanup, as a kill would.
                if (step == CommitStep::kReplace) ::_exit(0);  // killed just after the commit point
                return true;
            };
            auto document = MakeDocument(settings);
            // The exit status says what happened: 0 means the save was cut off at the intended
            // step, 2 that the open failed, and 3 that Save came back.
            if (!document->OpenFile(FileSpec{workspace_.dir(), "ADAM.95"})) ::_exit(2);
            Cell(*document, 1, kTestSingle, 2).amount = amount;
            document->SetModified(true);
            document->Save();
            ::_exit(3);  // the save was not interrupted
        }
        ASSERT_GT(child, 0);
        int status = 0;
        ::waitpid(child, &status, 0);
        ASSERT_TRUE(WIFEXITED(status));
        ASSERT_EQ(WEXITSTATUS(status), 0) << opened;
        // The child ended while it held the locks, and this open still has to succeed. The new
        // amount lies in the spouse's file, so opening ADAM.95 must finish the partner's file as
        // well.
        auto document = OpenDocument(opened);
        ASSERT_TRUE(document->HasSpouse()) << opened;
        EXPECT_EQ(Cell(*document, 1, kTestSingle, 2).amount, amount) << opened;
        EXPECT_TRUE(document->QueryClose());
        // The journal has to be gone once the save is finished, or later opens would find it
        // again.
        for (const auto& entry : std::filesystem::directory_iterator(workspace_.dir())) {
            const std::string name = entry.path().filename().string();
            EXPECT_TRUE(name.find(".jnl") == std::string::npos) << opened << ": " << name;
        }
    }
    EXPECT_TRUE(FileExists(stray));
}

TEST_F(ReturnDocumentTest, QueryCloseAsksToSaveAModifiedDocument)
{
    SaveCouple();
    struct Case {
        Answer answer;
        bool closes;
        bool modifiedAfter;
    };
    for (const Case& c :
         {Case{Answer::kCancel, false, true}, Case{Answer::kNo, true, false}, Case{Answer::kYes, true, false}}) {
        // Every round starts from a newly opened document, so the previous one must have released
        // its locks. That is why the cancelled case below is closed a second time, with No as the
        // answer.
        auto document = OpenDocument("ADAM.95");
        document->SetModified(true);
        host_.shown.clear();
        host_.answers = {c.answer};
        EXPECT_EQ(document->QueryClose(), c.closes);
        EXPECT_EQ(host_.Numbers(), std::vector<int>{27});
        EXPECT_EQ(document->IsModified(), c.modifiedAfter);
        // A lock is kept exactly as long as the document stays open. Cancel keeps it; Yes and No
        // both give it up.
        EXPECT_EQ(document->lock(0).IsHeld(), !c.closes);
        if (!c.closes) {
            host_.answers = {Answer::kNo};
            EXPECT_TRUE(document->QueryClose());
        }
    }
}

TEST_F(ReturnDocumentTest, SaveAndCloseCommitTheActiveViewFirst)
{
    SaveCouple();
    auto document = OpenDocument("ADAM.95");
    // A view enters itself in the document's list when it is made. It is declared after the
    // document and so is destroyed before it.
    RecordingView view(*document, InitLocationCopy(kTestSingle, 1, 0));
    document->SetActiveView(&view);
    view.acceptCommit = false;
    document->SetModified(true);
    // A view that refuses its commit stops Save and QueryClose alike, before anything is written
    // or asked. Each attempt asks the view once, hence two commits.
    EXPECT_FALSE(document->Save());
    EXPECT_FALSE(document->QueryClose());
    EXPECT_EQ(view.commits, 2);
    EXPECT_TRUE(document->IsModified());
    view.acceptCommit = true;
    EXPECT_TRUE(document->Save());
    EXPECT_FALSE(document->IsModified());
}

TEST_F(ReturnDocumentTest, SaveCommitsWhatWasTypedInAViewThatLostTheFocus)
{
    SaveCouple();
    auto document = OpenDocument("ADAM.95");
    RecordingView active(*document, InitLocationCopy(kTestSingle, 1, 0));
    // This view is never made active; it is reached only through the document's list of views.
    // What was typed in it would be missing from the file if Save asked the active view alone.
    RecordingView left(*document, InitLocationCopy(kTestMulti, 1, 0));
    document->SetActiveView(&active);
    document->SetModified(true);
    left.acceptCommit = false;
    // The active view accepts its commit, then the other one refuses and the save stops. On the
    // second attempt the refusing view is asked again, which makes its count 2.
    EXPECT_FALSE(document->Save());
    EXPECT_EQ(active.commits, 1);
    EXPECT_EQ(left.commits, 1);
    EXPECT_TRUE(document->IsModified());
    left.acceptCommit = true;
    EXPECT_TRUE(document->Save());
    EXPECT_EQ(left.commits, 2);
    EXPECT_FALSE(document->IsModified());
}

TEST_F(ReturnDocumentTest, ClosingTheReturnDiscardsAViewThatKeepsARefusedEntry)
{
    auto document = NewDocument();
    RecordingView refusing(*document, InitLocationCopy(kTestSingle, 1, 0));
    RecordingView other(*document, InitLocationCopy(kTestMulti, 1, 0));
    // This view stays when it is asked to close. QueryClose then discards it, because a view
    // refers to its document and must not be left behind; the other view closes when asked and is
    // not discarded.
    refusing.staysOpen = true;
    EXPECT_TRUE(document->QueryClose());
    EXPECT_TRUE(refusing.closed);
    EXPECT_TRUE(refusing.discarded) << "no view outlives its return";
    EXPECT_TRUE(other.closed);
    EXPECT_FALSE(other.discarded);
    EXPECT_TRUE(document->views().empty());
}

TEST_F(ReturnDocumentTest, AssignSideFileRefusesBadOrTakenNames)
{
    auto document = NewDocument();
    std::vector<std::string> stored;
    // The hook notes each call as side and name, so "1:" means side 1 with an empty name. It
    // captures a local by reference, which is why TearDown has to reset the hooks.
    ProgramEngineHooks().storeClientFileNames = [&](FormPosition&, int side, const std::string& name) {
        stored.push_back(std::to_string(side) + ":" + name);
    };
    ASSERT_EQ(AssignSideFile(0, "ADAM", *document), AssignResult::kAssigned);
    // A period, a space and an empty name are each refused with message 60. The name is typed
    // without its extension, so a period has no place in it.
    for (const char* bad : {"A.B", "A B", ""}) {
        host_.shown.clear();
        EXPECT_EQ(AssignSideFile(1, bad, *document), AssignResult::kRestored) << bad;
        EXPECT_EQ(host_.Numbers(), std::vector<int>{60});
    }
    host_.shown.clear();
    // The name is well formed, but it is the taxpayer's own. Both sides would then be saved to one
    // file, so it is refused with message 35.
    EXPECT_EQ(AssignSideFile(1, "ADAM", *document), AssignResult::kRestored);
    EXPECT_EQ(host_.Numbers(), std::vector<int>{35});
    EXPECT_FALSE(document->HasSpouse());
    EXPECT_EQ(stored.back(), "1:");  // the spouse's cells show its (empty) old name again
}

TEST_F(ReturnDocumentTest, AnExistingSpouseFileCanBeLoadedOrReplaced)
{
    SaveCouple();
    // A single return saved under the name the spouse will get.
    {
        auto single = NewDocument();
        // The text marks this return, so the blocks below can tell whether the spouse's side was
        // loaded from SOLO.95 or started empty.
        Cell(*single, 0, kTestSingle, 1).text.Assign("Single");
        host_.files.push_back(FileSpec{workspace_.dir(), "SOLO"});
        ASSERT_TRUE(single->SaveAs());
        ASSERT_TRUE(single->QueryClose());
    }
    {
        // Each block has its own document, destroyed at its end. That also gives up the lock on
        // SOLO, so the next block can assign the same name without message 50.
        auto document = NewDocument();
        host_.shown.clear();
        host_.answers = {Answer::kYes};  // 63: load it as the spouse's return
        ASSERT_EQ(AssignSideFile(1, "SOLO", *document), AssignResult::kAssigned);
        EXPECT_EQ(host_.Numbers(), std::vector<int>{63});
        ASSERT_TRUE(document->HasSpouse());
        EXPECT_EQ(Cell(*document, 1, kTestSingle, 1).text.view(), "Single");
    }
    {
        auto document = NewDocument();
        host_.shown.clear();
        // The answers are used in the order of the questions. No to loading leads to the second
        // question, and Yes there starts an empty return under the name; SOLO.95 itself is not
        // read into the cells.
        host_.answers = {Answer::kNo, Answer::kYes};  // 63 No, 61 Yes: a new empty spouse return
        ASSERT_EQ(AssignSideFile(1, "SOLO", *document), AssignResult::kAssigned);
        EXPECT_EQ(host_.Numbers(), (std::vector<int>{63, 61}));
        ASSERT_TRUE(document->HasSpouse());
        EXPECT_EQ(Cell(*document, 1, kTestSingle, 1).text.view(), "");
    }
    {
        // EVE.95 belongs to ADAM's return: refused with warning 64.
        auto document = NewDocument();
        host_.shown.clear();
        // Yes is answered to 63, but the file's header names ADAM.95 as its partner. Loading it
        // would take a spouse out of another couple, so the side goes back to having no file.
        host_.answers = {Answer::kYes};
        EXPECT_EQ(AssignSideFile(1, "EVE", *document), AssignResult::kRestored);
        EXPECT_EQ(host_.Numbers(), (std::vector<int>{63, 64}));
        EXPECT_FALSE(document->HasSpouse());
        EXPECT_EQ(document->clientFile(1).name, "");
    }
}

TEST_F(ReturnDocumentTest, CommitMessageRunsTheRoutineOnTheCommittedField)
{
    static Location seen;
    static int runs = 0;
    // The routine captures nothing and reports through the two statics. A static keeps its value
    // when the test is repeated in one process, so the count is set back here.
    runs = 0;
    ASSERT_TRUE(InstallFormRoutine("Form_toabua", [](FormPosition& position) -> std::int32_t {
        seen = InitLocationCell(static_cast<std::uint16_t>(position.form), static_cast<std::uint16_t>(position.copy),
                                static_cast<std::uint16_t>(position.cell), position.side);
        ++runs;
        return 1;
    }));
    auto document = NewDocument();
    ASSERT_EQ(AddFormCopy(kTestMulti, *document->formSet(0)), 1);
    ASSERT_EQ(AddFormCopy(kTestMulti, *document->formSet(0)), 2);
    RecordingView view(*document, InitLocationCopy(kTestMulti, 1, 0));
    // The view stands on copy 1 while the committed field is in copy 2. The routine has to run on
    // the field's copy, which also becomes the form's current copy.
    view.field = InitLocationCell(kTestMulti, 2, 6, 0);
    document->DocumentMessage(kMsgCommitField, nullptr, &view);
    EXPECT_EQ(runs, 1);
    EXPECT_EQ(seen, InitLocationCell(kTestMulti, 2, 6, 0));
    EXPECT_EQ(CurrentFormCopyNumber(kTestMulti, *document->formSet(0)), 2);
    EXPECT_EQ(view.routineResults, std::vector<std::int32_t>{1});
    EXPECT_EQ(view.refreshes, std::vector<int>{0});
    // A form without an installed routine runs nothing.
    RecordingView other(*document, InitLocationCopy(kTestSingle, 1, 0));
    document->DocumentMessage(kMsgCommitField, nullptr, &other);
    EXPECT_TRUE(other.routineResults.empty());

    // Called directly, the routine runs on the field given (its copy 1 now
    // selected) and its result is returned; the caller shows the changes
    // itself, so no view is handed the result or refreshed.
    EXPECT_EQ(document->RunFieldRoutine(InitLocationCell(kTestMulti, 1, 5, 0)), std::optional<std::int32_t>(1));
    EXPECT_EQ(runs, 2);
    EXPECT_EQ(seen, InitLocationCell(kTestMulti, 1, 5, 0));
    EXPECT_EQ(CurrentFormCopyNumber(kTestMulti, *document->formSet(0)), 1);
    EXPECT_EQ(view.routineResults, std::vector<std::int32_t>{1});
    EXPECT_EQ(view.refreshes, std::vector<int>{0});
    // A form without a routine gives no value at all, which a caller can tell from a routine that
    // ran and returned 0.
    EXPECT_EQ(document->RunFieldRoutine(InitLocationCell(kTestSingle, 1, 3, 0)), std::nullopt);
    EXPECT_EQ(runs, 2);
}

// The commit of one entry on the single-copy form's amount line 2 (100.00
// before) and number line 3 (0 before), whose routine refuses a negative
// amount.
class CommitEntryTest : public ReturnDocumentTest {
protected:
    void SetUp() override
    {
        ReturnDocumentTest::SetUp();
        // The tests call SetUp again for each case. The old view refers to the old document, so it
        // has to go before NewDocument's result replaces that document below.
        view_.reset();
        runs_ = 0;
        ASSERT_TRUE(InstallFormRoutine("Form_toasaa", [](FormPosition& position) -> std::int32_t {
            ++runs_;
            const FormCell* amount = CellAt(kTestSingle, 2, 0, *position.currentSet);
            // A result of 1 refuses the entry and 0 accepts it. The routine runs after the cell
            // was written, so it sees the new amount and the refusal has to undo it.
            return amount != nullptr && amount->amount < 0.0 ? 1 : 0;
        }));
        document_ = NewDocument();
        Line(2).amount = 100.0;
        // Preparing the document sets its own marks. Both are cleared so that what a test finds
        // afterwards comes from the one commit it makes.
        document_->SetModified(false);
        document_->SetRecalculationPending(false);
    }
    FormCell& Line(std::uint16_t n) { return Cell(*document_, 0, kTestSingle, n); }
    // Commits through a view of the form; the boxes shown go to shown_.
    EntryOutcome Commit(std::uint16_t form, std::uint16_t cell, int format, const char* typed, bool overridable,
                        OverrideEntry how, std::optional<int> answer = std::nullopt)
    {
        // The boxes are caught only while this object exists, so each commit records its own. An
        // answer is queued only when the case expects a question.
        testing::ScriptedMessageHost boxes;
        if (answer) boxes.Answer(*answer);
        view_ = std::make_unique<RecordingView>(*document_, InitLocationCopy(form, 1, 0));
        const EntryOutcome outcome =
            document_->CommitEntry({InitLocationCell(form, 1, cell, 0), typed, format, overridable}, how, view_.get());
        shown_.clear();
        for (const testing::RecordedBox& box : boxes.Boxes()) shown_.push_back(box.index);
        return outcome;
    }

    // A routine without captures can reach only statics, so the count is a member of the class and
    // not of the object. SetUp sets it back to 0 for each case.
    static inline int runs_ = 0;
    // The view is declared after the document and is therefore destroyed first, while the document
    // it refers to still exists.
    std::unique_ptr<ReturnDocument> document_;
    std::unique_ptr<RecordingView> view_;
    std::vector<int> shown_;
};

// What the field's format or the client file refuses never reaches the
// cell and runs no routine; what the routine refuses is put back; only an
// entry taken waits for the recalculation.
TEST_F(CommitEntryTest, TheFormatChecksTheEntryAndTheRoutineMayRefuseIt)
{
    namespace ff = field_format;
    // Each case gives both lines after the commit, so an entry that changed the wrong line is
    // noticed too. A refused entry must leave 100.00 and 0 as SetUp made them.
    const struct Case {
        const char* what;
        std::uint16_t form;
        std::uint16_t cell;
        int format;
        const char* typed;
        EntryOutcome outcome;
        int box;              // 0: none
        double amount;        // line 2 after
        std::int32_t number;  // line 3 after
    } cases[] = {
        // From the right 4, 4*2=8, 5, 2*2=4, 9, 6*2=12-9=3, 0, 3*2=6, 1 sum to 40.
        {"an insurance number", kTestSingle, 3, ff::kSin, "130 692 544", EntryOutcome::kTaken, 0, 100.0, 130692544},
        // The same digits with 5 last sum to 41.
        {"a wrong check digit", kTestSingle, 3, ff::kSin, "130692545", EntryOutcome::kValueRefused, kMessageBadSin,
         100.0, 0},
        // Nine digits whose first is 0 are below 100,000,000.
        {"nine digits from 0", kTestSingle, 3, ff::kSin, "046454286", EntryOutcome::kValueRefused, kMessageBadSin,
         100.0, 0},
        // February 1995 has 28 days.
        {"an impossible date", kTestSingle, 3, ff::kY4md, "1995-02-30", EntryOutcome::kValueRefused, kMessageBadDate,
         100.0, 0},
        {"an amount typo", kTestSingle, 2, ff::kDollar, "4o000", EntryOutcome::kValueRefused, kMessageBadAmount, 100.0,
         0},
        // 3,000,000,000 dollars do not fit the file's 32 bits.
        {"an amount the file cannot keep", kTestSingle, 2, ff::kDollar, "3000000000", EntryOutcome::kValueRefused, 74,
         100.0, 0},
        {"a form no client file keeps", kTestQuebec, 2, ff::kDollar, "5", EntryOutcome::kFormNotKept, 74, 100.0, 0},
        {"an amount the routine refuses", kTestSingle, 2, ff::kDollar, "-5", EntryOutcome::kRoutineRefused, 0, 100.0,
         0},
        {"an amount", kTestSingle, 2, ff::kDollar, "1,234.56", EntryOutcome::kTaken, 0, 1234.56, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Without a new document the amount, the flags and the routine count of one case would
        // carry over into the next.
        SetUp();
        EXPECT_EQ(Commit(c.form, c.cell, c.format, c.typed, false, OverrideEntry::kAsk), c.outcome);
        EXPECT_EQ(shown_, c.box == 0 ? std::vector<int>{} : std::vector<int>{c.box});
        EXPECT_EQ(Line(2).amount, c.amount);
        EXPECT_EQ(Line(3).longValue, c.number);
        EXPECT_FALSE(IsOverridden(Line(2)));
        // The routine ran on the cell for an entry that reached it, its
        // result handed to the view, which is refreshed.
        const bool reached = c.outcome == EntryOutcome::kTaken || c.outcome == EntryOutcome::kRoutineRefused;
        // An entry reaches the routine only after its format and the client file's limits accepted
        // it. A refusal by the routine therefore still counts one run and one refresh, and hands
        // the result 1 to the view.
        EXPECT_EQ(runs_, reached ? 1 : 0);
        EXPECT_EQ(view_->routineResults, reached ? std::vector<std::int32_t>{c.outcome == EntryOutcome::kTaken ? 0 : 1}
                                                 : std::vector<std::int32_t>{});
        EXPECT_EQ(view_->refreshes.size(), reached ? 1u : 0u);
        // A refused entry that reached the routine still leaves the document modified, although
        // the amount is back at 100.00. Only an entry that was taken makes a recalculation
        // pending.
        EXPECT_EQ(document_->IsModified(), reached);
        EXPECT_EQ(document_->IsRecalculationPending(), c.outcome == EntryOutcome::kTaken);
    }
}

// 250 typed on line 2 in each way an entry becomes an override or not.
TEST_F(CommitEntryTest, ACalculatedLineTakesTheEntryAsTheOverrideAskedFor)
{
    // kAsk asks only over a calculation not yet overridden. kMark marks an overridable line
    // without asking and leaves an entry line plain, while kAlways marks even an entry line.
    // kNever refuses a calculated value with kCalculated, but lets an existing override take a new
    // amount and stay one.
    const struct Case {
        const char* what;
        bool overridable;    // the field shows a calculated line
        bool wasOverridden;  // before
        OverrideEntry how;
        std::optional<int> answer;  // to question 7
        EntryOutcome outcome;
        bool asked;       // question 7 shown
        double amount;    // after
        bool overridden;  // after
    } cases[] = {
        {"typed over a calculation, Yes", true, false, OverrideEntry::kAsk, kButtonYes, EntryOutcome::kTaken, true,
         250.0, true},
        {"typed over a calculation, No", true, false, OverrideEntry::kAsk, kButtonNo, EntryOutcome::kUnchanged, true,
         100.0, false},
        {"typed over an override", true, true, OverrideEntry::kAsk, {}, EntryOutcome::kTaken, false, 250.0, true},
        {"typed into an entry line", false, false, OverrideEntry::kAsk, {}, EntryOutcome::kTaken, false, 250.0, false},
        {"pasted over a calculation", true, false, OverrideEntry::kMark, {}, EntryOutcome::kTaken, false, 250.0, true},
        {"pasted into an entry line",
         false,
         false,
         OverrideEntry::kMark,
         {},
         EntryOutcome::kTaken,
         false,
         250.0,
         false},
        {"named an override", false, false, OverrideEntry::kAlways, {}, EntryOutcome::kTaken, false, 250.0, true},
        {"no override over a calculation",
         true,
         false,
         OverrideEntry::kNever,
         {},
         EntryOutcome::kCalculated,
         false,
         100.0,
         false},
        {"no override over an override",
         true,
         true,
         OverrideEntry::kNever,
         {},
         EntryOutcome::kTaken,
         false,
         250.0,
         true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SetUp();
        // The mark goes on after SetUp, because SetUp replaces the document and its cells.
        if (c.wasOverridden) SetCellFlags(Line(2), kCellOverridden);
        EXPECT_EQ(Commit(kTestSingle, 2, field_format::kDollar, "250", c.overridable, c.how, c.answer), c.outcome);
        EXPECT_EQ(shown_, c.asked ? std::vector<int>{7} : std::vector<int>{});
        EXPECT_EQ(Line(2).amount, c.amount);
        EXPECT_EQ(IsOverridden(Line(2)) != 0, c.overridden);
    }
    // An override the routine refuses leaves the line calculated, as it was.
    SetUp();
    // The entry is written and marked before the routine sees it, so its refusal has to take back
    // two things: the amount returns to 100.00 and the override mark goes.
    EXPECT_EQ(Commit(kTestSingle, 2, field_format::kDollar, "-5", true, OverrideEntry::kAlways),
              EntryOutcome::kRoutineRefused);
    EXPECT_EQ(Line(2).amount, 100.0);
    EXPECT_FALSE(IsOverridden(Line(2)));
}

TEST_F(ReturnDocumentTest, ViewMessagesOnASingleReturn)
{
    auto document = NewDocument();
    int recalculations = 0;
    // Counts the calls without calculating anything; 0 is returned as the result. The counter is a
    // local, so the hook is good only within this test.
    ProgramEngineHooks().recalculateBothPersons = [&](FormPosition&) {
        ++recalculations;
        return 0;
    };
    // 100 opens a first copy with its defaults; a second view of the same copy is not listed.
    const Location multi = InitLocationCopy(kTestMulti, 0, 0);
    // Copy 0 asks for the form's first copy. There is none yet, so one is made and the view opens
    // on copy 1.
    document->DocumentMessage(kMsgOpenFormView, &multi);
    ASSERT_EQ(host_.created.size(), 1u);
    EXPECT_EQ(host_.created[0]->location.copy, 1);
    EXPECT_EQ(CountFormCopies(kTestMulti, *document->formSet(0)), 1);
    // The view has the same location as the one the host made, and the document keeps one view per
    // location. The list therefore stays at one entry, though this object exists.
    RecordingView duplicate(*document, host_.created[0]->location);
    EXPECT_EQ(document->views().size(), 1u);
    // Asked again for the form's first copy, it shows the open view.
    document->DocumentMessage(kMsgOpenFormView, &multi);
    EXPECT_EQ(host_.created.size(), 1u);
    EXPECT_EQ(document->activeView(), host_.created[0].get());
    // A refused form shows message 34.
    const Location refused = InitLocationCopy(20, 0, 0);
    document->DocumentMessage(kMsgOpenFormView, &refused);
    EXPECT_EQ(host_.Numbers(), std::vector<int>{34});
    // 300 without a spouse does nothing; 250 shows the same form on the taxpayer's side.
    document->DocumentMessage(kDocMsgSwitchSide);
    EXPECT_EQ(document->currentSide(), 0);
    document->SetActiveView(host_.created[0].get());
    document->DocumentMessage(kDocMsgOtherSideView);
    EXPECT_EQ(host_.created.size(), 1u);
    EXPECT_EQ(document->activeView(), host_.created[0].get());
    // 210 recalculates only when pending, and refreshes the views either way.
    document->DocumentMessage(kDocMsgRecalculate);
    document->SetRecalculationPending(true);
    document->DocumentMessage(kDocMsgRecalculate);
    EXPECT_EQ(recalculations, 1);
    EXPECT_FALSE(document->IsRecalculationPending());
    EXPECT_EQ(host_.created[0]->refreshes, (std::vector<int>{1, 1}));
    // 230 for a location no view shows keeps the overridden bit.
    FormCell& cell = Cell(*document, 0, kTestSingle, 2);
    SetCellFlags(cell, kCellOverridden);
    const Location unseen = InitLocationCell(kTestSingle, 1, 2, 0);
    document->DocumentMessage(kMsgRefreshCell, &unseen);
    EXPECT_EQ(cell.flags, kCellOverridden);
    // 240 closes the view of that copy.
    document->DocumentMessage(kMsgCloseFormView, &host_.created[0]->location);
    // The host keeps the view objects it made after they are closed, so the flag can still be read
    // here although the document no longer lists the view.
    EXPECT_TRUE(host_.created[0]->closed);
    EXPECT_TRUE(document->views().empty());
}

}  // namespace
}  // namespace quillon

namespace quillon {
namespace {

TEST_F(ReturnDocumentTest, AReturnWhosePrintFormatIsMissingOpensWithTheDefault)
{
    {
        auto document = NewDocument();
        PrintFormat partial;
        // Only this form has an entry, so choosing the format makes form 199 unavailable. The
        // default table offers 199, and this difference shows below which of the two a document is
        // using.
        partial.table[kTestSingle] = {2, 0, 1, 1, 0, 0};
        ASSERT_TRUE(WriteFileAtomically(workspace_.Path("OFFICE.fmt"), EncodePrintFormat(partial, "date")));
        host_.formats = {"OFFICE"};
        ASSERT_TRUE(document->ChoosePrintFormat());
        EXPECT_TRUE(document->IsModified());
        EXPECT_EQ(document->printFormatFile(0), "OFFICE.fmt");
        EXPECT_EQ(document->printFormatTable(0)->at(199).applicableChoice, kFormNotAvailable);
        host_.files.push_back(FileSpec{workspace_.dir(), "MOVED"});
        ASSERT_TRUE(document->SaveAs());
        ASSERT_TRUE(document->QueryClose());
    }
    // The return names its print format and does not contain it, so a deleted format file is
    // noticed only when the return is opened.
    std::filesystem::remove(workspace_.Path("OFFICE.fmt"));
    host_.shown.clear();
    auto document = OpenDocument("MOVED.95");
    EXPECT_EQ(host_.Numbers(), (std::vector<int>{24, 24}));  // two attempts, then the default
    EXPECT_EQ(document->printFormatFile(0), kDefaultPrintFormatName);
    EXPECT_EQ(document->printFormatTable(0)->at(199).applicableChoice, 1);
    ASSERT_TRUE(document->QueryClose());

    // Without the default file as well, New and Open still give a return:
    // the built-in table with warning 73.
    std::filesystem::remove(workspace_.Path(kDefaultPrintFormatName));
    host_.shown.clear();
    auto reopened = OpenDocument("MOVED.95");
    // The previous open was not saved, so MOVED.95 still names OFFICE.fmt. That gives two attempts
    // for it, two for the default file, and then warning 73 for the built-in table.
    EXPECT_EQ(host_.Numbers(), (std::vector<int>{24, 24, 24, 24, 73}));
    EXPECT_EQ(host_.shown.back().args, std::vector<std::string>{kDefaultPrintFormatName});
    EXPECT_EQ(reopened->printFormatTable(0)->at(199).applicableChoice, 1);
    host_.shown.clear();
    auto fresh = NewDocument();
    // A new return has no format of its own to try first, so only the two attempts for the default
    // file and the warning remain.
    EXPECT_EQ(host_.Numbers(), (std::vector<int>{24, 24, 73}));
}

// Every open reads its print format again: one rewritten or damaged since
// the last open is taken as it now is, never as it was decoded before.
TEST_F(ReturnDocumentTest, APrintFormatChangedBetweenOpensIsTakenAsItNowIs)
{
    // Only the number of copies varies, which makes it the sign of the version of the file a
    // document has read.
    const auto writeFormat = [&](std::uint8_t copies) {
        PrintFormat format;
        format.table[kTestSingle] = {2, 0, copies, 1, 0, 0};
        ASSERT_TRUE(WriteFileAtomically(workspace_.Path("OFFICE.fmt"), EncodePrintFormat(format, "date")));
    };
    writeFormat(2);
    {
        auto document = NewDocument();
        host_.formats = {"OFFICE"};
        ASSERT_TRUE(document->ChoosePrintFormat());
        host_.files.push_back(FileSpec{workspace_.dir(), "KEPT"});
        ASSERT_TRUE(document->SaveAs());
        ASSERT_TRUE(document->QueryClose());
    }
    // The repeated 2 rewrites the file with the same content; 5 and 7 then change it while its
    // size stays the same. Each open must show the number just written.
    for (std::uint8_t copies : {2, 2, 5, 7}) {
        writeFormat(copies);
        auto document = OpenDocument("KEPT.95");
        EXPECT_EQ(document->printFormatFile(0), "OFFICE.fmt");
        EXPECT_EQ(document->printFormatTable(0)->at(kTestSingle).copies, copies);
        ASSERT_TRUE(document->QueryClose());
    }
    // Three bytes cannot hold a print format, so the file is present but unreadable. That gives
    // message 23 where a missing file gives 24.
    ASSERT_TRUE(WriteFileAtomically(workspace_.Path("OFFICE.fmt"), std::vector<std::uint8_t>{'n', 'o', 't'}));
    host_.shown.clear();
    auto damaged = OpenDocument("KEPT.95");
    EXPECT_EQ(host_.Numbers(), (std::vector<int>{23, 23}));  // refused twice, then the default
    EXPECT_EQ(damaged->printFormatFile(0), kDefaultPrintFormatName);
}

TEST_F(ReturnDocumentTest, SavePrintFormatAsWritesTheCurrentSide)
{
    auto document = NewDocument();
    // The table is changed in memory only, so the 3 reaches the disk through the save below.
    document->printFormatTable(0)->at(kTestSingle).copies = 3;
    host_.formats = {"MINE"};
    ASSERT_TRUE(document->SavePrintFormatAs());
    // A format is saved under a plain name in the formats folder. A name that leads out of it is
    // refused with message 25.
    host_.formats = {"../outside"};
    host_.shown.clear();
    EXPECT_FALSE(document->SavePrintFormatAs());
    EXPECT_EQ(host_.Numbers(), std::vector<int>{25});
    // The name may be given without its extension, which is added. The table still has the 3
    // copies that were written to this file.
    document->SetPrintFormatFile("MINE", false);
    EXPECT_EQ(document->printFormatFile(0), "MINE.fmt");
    EXPECT_EQ(document->printFormatTable(0)->at(kTestSingle).copies, 3);
}

}  // namespace
}  // namespace quillon

namespace quillon {
namespace {

TEST_F(ReturnDocumentTest, SaveAsMovesTheSpouseFileAlongWithItsOwnQuestionAndLock)
{
    SaveCouple();
    const std::string other = workspace_.Path("other");
    std::filesystem::create_directory(other);
    // A spouse file already stands in the target folder, so moving the couple there would
    // overwrite it, and that brings question 62.
    std::filesystem::copy_file(workspace_.Path("EVE.95"), other + "/EVE.95");
    auto document = OpenDocument("ADAM.95");
    host_.shown.clear();
    // The first name leads to the question. After No the dialog comes back and takes the empty
    // entry, which stands for Cancel, so SaveAs returns false.
    host_.files = {FileSpec{other, "ADAM2"}, std::nullopt};
    host_.answers = {Answer::kNo};  // keep the spouse file that is there: the dialog comes back, cancelled
    EXPECT_FALSE(document->SaveAs());
    EXPECT_EQ(host_.Numbers(), std::vector<int>{62});
    // A cancelled Save As must leave the document on its old files, with their locks still held.
    EXPECT_TRUE(FileExists(workspace_.Path("EVE.LOK")));

    host_.files = {FileSpec{other, "ADAM2"}};
    host_.answers = {Answer::kYes};
    ASSERT_TRUE(document->SaveAs());
    // The locks move with the files: the old folder's are gone and the new folder has one for each
    // side. Both headers must also name the new partner, or the couple could not be opened again.
    EXPECT_FALSE(FileExists(workspace_.Path("ADAM.LOK")));
    EXPECT_FALSE(FileExists(workspace_.Path("EVE.LOK")));
    EXPECT_TRUE(FileExists(other + "/ADAM2.LOK"));
    EXPECT_TRUE(FileExists(other + "/EVE.LOK"));
    auto spouse = PeekClientFileHeader(other + "/EVE.95");
    ASSERT_TRUE(spouse);
    EXPECT_EQ(spouse->otherFile, "ADAM2.95");
    EXPECT_EQ(spouse->side, 1);
    EXPECT_EQ(PeekClientFileHeader(other + "/ADAM2.95")->otherFile, "EVE.95");
}

// Save As of a couple under a new name in the folder its files are in: the
// spouse file stays with the couple on disk, and the new couple's spouse
// gets a file of its own, "<taxpayer>-spouse" (the next number when that
// name is taken). Both couples open afterwards, each with its own values.
TEST_F(ReturnDocumentTest, SaveAsOfACoupleBesideItsFilesLeavesBothCouplesWhole)
{
    SaveCouple();
    // Takes the name the second new couple would get first. The file is no return at all, so its
    // existence alone must be enough to move on to "ADAM3-spouse2".
    std::ofstream(workspace_.Path("ADAM3-spouse.95")) << "someone else's";
    const struct {
        const char* taxpayer;
        const char* spouse;  // the new couple's spouse file
        const char* lock;    // and its lock
    } cases[] = {
        {"ADAM2", "ADAM2-spouse.95", "ADAM2-spouse.LOK"},
        {"ADAM3", "ADAM3-spouse2.95", "ADAM3-spouse2.LOK"},
    };
    for (const auto& c : cases) {
        auto document = OpenDocument("ADAM.95");
        // The change is made after opening and saved only under the new name. ADAM.95 and EVE.95
        // must therefore keep 99.95, and each new couple has 7.5.
        Cell(*document, 1, kTestSingle, 2).amount = 7.5;
        host_.shown.clear();
        host_.files = {FileSpec{workspace_.dir(), c.taxpayer}};
        ASSERT_TRUE(document->SaveAs()) << c.taxpayer;
        EXPECT_EQ(host_.Numbers(), std::vector<int>{142}) << c.taxpayer;
        EXPECT_EQ(document->clientFile(1).name, c.spouse);
        EXPECT_EQ(document->lock(1).path(), workspace_.Path(c.lock));
        EXPECT_FALSE(FileExists(workspace_.Path("EVE.LOK")));
        ASSERT_TRUE(document->QueryClose());
    }
    // The text written above is 14 characters long. An unchanged size shows that the foreign file
    // was not overwritten.
    EXPECT_EQ(ReadFileBytes(workspace_.Path("ADAM3-spouse.95"), 100).bytes.size(), 14u);
    const struct {
        const char* taxpayer;
        const char* spouse;
        double spouseAmount;
    } couples[] = {
        {"ADAM.95", "EVE.95", 99.95},
        {"ADAM2.95", "ADAM2-spouse.95", 7.5},
        {"ADAM3.95", "ADAM3-spouse2.95", 7.5},
    };
    for (const auto& c : couples) {
        host_.shown.clear();
        auto document = OpenDocument(c.taxpayer);
        // The text after the check is built only when the check fails, and then there is at least
        // one message, so front() has something to return.
        EXPECT_TRUE(host_.shown.empty()) << c.taxpayer << ": message " << host_.Numbers().front();
        ASSERT_TRUE(document->HasSpouse()) << c.taxpayer;
        EXPECT_EQ(document->clientFile(1).name, c.spouse);
        EXPECT_EQ(Cell(*document, 1, kTestSingle, 2).amount, c.spouseAmount) << c.taxpayer;
        EXPECT_TRUE(document->QueryClose());
    }
    // Saved again under its own name, a couple keeps its spouse file.
    auto document = OpenDocument("ADAM2.95");
    host_.shown.clear();
    host_.files = {FileSpec{workspace_.dir(), "ADAM2"}};
    // Taxpayer name and folder are the ones the document already has, so there is no second couple
    // to keep apart and no message 142.
    ASSERT_TRUE(document->SaveAs());
    EXPECT_TRUE(host_.shown.empty());
    EXPECT_EQ(document->clientFile(1).name, "ADAM2-spouse.95");
}

// A name the save's journal could not carry, or the preparer type again, is
// refused and the dialog comes back.
TEST_F(ReturnDocumentTest, SaveAsRefusesANameWithAControlCharacter)
{
    // The last two names are written as split literals because a hexadecimal escape takes in all
    // hex digits that follow, and B is one: \x7f followed directly by B would be read as a single
    // character.
    for (const char* name : {"A\tB", "A\nB", "A\rB",
                             "A\x7f"
                             "B",
                             "A\x01"
                             "B"}) {
        auto document = NewDocument();
        host_.shown.clear();
        // The refused name brings the dialog back, and the empty second entry cancels it. Without
        // that entry the refusal could not be told from a dialog that simply ended.
        host_.files = {FileSpec{workspace_.dir(), name}, std::nullopt};
        EXPECT_FALSE(document->SaveAs());
        EXPECT_EQ(host_.Numbers(), std::vector<int>{143});
        EXPECT_TRUE(document->IsUntitled());
        EXPECT_FALSE(FileExists(workspace_.Path(std::string(name) + ".95")));
        // The same document can then be saved under an ordinary name, so the refusal left nothing
        // behind that blocks it.
        host_.files = {FileSpec{workspace_.dir(), "PLAIN"}};
        EXPECT_TRUE(document->SaveAs());
        EXPECT_TRUE(document->QueryClose());
    }
}

TEST_F(ReturnDocumentTest, AMissingPartnerOfATaxpayerOrAMarkedReturnLeavesASingleReturn)
{
    auto maker = NewDocument();
    auto set = maker->BuildFormSet();
    // The X in this cell is the mark the test is named for. The other cell holds the partner's
    // name, and the header names the same partner, whose file does not exist.
    CellAt(267, 123, 0, *set)->text.Assign("X");
    CellAt(216, 1, 0, *set)->text.Assign("GONE");
    ReturnFileHeader header;
    header.otherFile = "GONE.95";
    ASSERT_TRUE(WriteFileAtomically(workspace_.Path("MARKED.95"), EncodeClientFile(header, *set)));
    host_.shown.clear();
    auto document = OpenDocument("MARKED.95");
    EXPECT_EQ(host_.Numbers(), std::vector<int>{70});
    EXPECT_FALSE(document->HasSpouse());
    // The missing partner is taken off the form as well, so the return no longer names a file it
    // was opened without.
    EXPECT_EQ(Cell(*document, 0, 216, 1).text.view(), "");
    // Without the mark a taxpayer's file still opens with the warning; a
    // spouse's file without its taxpayer's file cannot be read.
    CellAt(267, 123, 0, *set)->text.Assign("");
    ASSERT_TRUE(WriteFileAtomically(workspace_.Path("PLAIN.95"), EncodeClientFile(header, *set)));
    host_.shown.clear();
    auto plain = OpenDocument("PLAIN.95");
    EXPECT_EQ(host_.Numbers(), std::vector<int>{70});
    EXPECT_FALSE(plain->HasSpouse());
    // Only the side changes, to the spouse's. A spouse's file cannot stand alone, so the missing
    // partner now refuses the open with message 24 where it was a warning before.
    header.side = 1;
    ASSERT_TRUE(WriteFileAtomically(workspace_.Path("WIFE.95"), EncodeClientFile(header, *set)));
    host_.shown.clear();
    OpenDocument("WIFE.95", false);
    EXPECT_EQ(host_.Numbers(), std::vector<int>{24});
}

TEST_F(ReturnDocumentTest, SavedHeaderCarriesTheFilingStatusAndWarnsWhenSent)
{
    auto document = NewDocument();
    Cell(*document, 0, 2, 150).text.Assign("X");
    Cell(*document, 0, 2, 152).text.Assign("X");
    Cell(*document, 0, 1, 1).text.Assign("X");
    host_.files.push_back(FileSpec{workspace_.dir(), "FILER"});
    ASSERT_TRUE(document->SaveAs());
    auto header = PeekClientFileHeader(workspace_.Path("FILER.95"));
    ASSERT_TRUE(header);
    // Both header fields were filled at the save from the cells ticked above; the test did not set
    // them itself.
    EXPECT_EQ(header->t1Status, 1);
    EXPECT_EQ(header->sendTicked, 1);
    // The cells would give 1 again at the next save. A status of 3 must not be overwritten by
    // that, and it is also what brings message 53 when the file is opened.
    document->header(0).t1Status = 3;  // sent: kept as it is
    ASSERT_TRUE(document->Save());
    EXPECT_EQ(PeekClientFileHeader(workspace_.Path("FILER.95"))->t1Status, 3);
    ASSERT_TRUE(document->QueryClose());
    host_.shown.clear();
    OpenDocument("FILER.95");
    EXPECT_EQ(host_.Numbers(), std::vector<int>{53});
}

TEST_F(ReturnDocumentTest, PreparerProfileIsSavedAndLoadedWithTheFirstFormSet)
{
    auto document = NewDocument();
    // The profile is a form of the shared table and not of a person's form set, so it is saved by
    // a call of its own and is no part of a client file.
    SharedFormEntry* profile = FindSharedSlot(kPreparerProfileForm, workspace_.shared());
    ASSERT_NE(profile, nullptr);
    FirstCopy(*profile->slot)->cells[1].text.Assign("Cabinet Roy");
    ASSERT_TRUE(document->SavePreparerProfile());

    // An empty table proves that the text comes from the profile file; the workspace's own table
    // already holds it in memory. It is declared before the document that uses it and so outlives
    // it.
    SharedFormTable fresh;
    DocumentSettings settings = workspace_.Settings();
    settings.sharedForms = &fresh;
    auto other = MakeDocument(settings);
    ASSERT_TRUE(other->New());
    EXPECT_EQ(FirstCopy(*FindSharedSlot(kPreparerProfileForm, fresh)->slot)->cells[1].text.view(), "Cabinet Roy");
    // A damaged profile is reported and leaves the profile empty.
    ASSERT_TRUE(WriteFileAtomically(workspace_.Path(kPreparerProfileName), std::vector<std::uint8_t>{'V', 'L'}));
    SharedFormTable third;
    settings.sharedForms = &third;
    host_.shown.clear();
    auto damaged = MakeDocument(settings);
    // The profile is not essential to a return, so New still succeeds. A third table is used
    // because the second has been filled already.
    ASSERT_TRUE(damaged->New());
    EXPECT_EQ(host_.Numbers(), std::vector<int>{23});
}

}  // namespace
}  // namespace quillon

namespace quillon {
namespace {

TEST_F(ReturnDocumentTest, AnAssignedSideFileIsLockedAndAHeldOneRefused)
{
    auto first = NewDocument();
    // Assigning a name locks the file at once, before the return has ever been saved, so that no
    // other document can settle on the same name in the meantime.
    ASSERT_EQ(AssignSideFile(1, "PARTNER", *first), AssignResult::kAssigned);
    EXPECT_TRUE(first->lock(1).IsHeld());
    EXPECT_TRUE(FileExists(workspace_.Path("PARTNER.LOK")));
    // Another program's document cannot take the same name.
    auto second = NewDocument();
    host_.shown.clear();
    EXPECT_EQ(AssignSideFile(1, "PARTNER", *second), AssignResult::kRestored);
    EXPECT_EQ(host_.Numbers(), std::vector<int>{50});
    // A new name releases the old lock.
    ASSERT_EQ(AssignSideFile(1, "OTHER", *first), AssignResult::kAssigned);
    EXPECT_FALSE(FileExists(workspace_.Path("PARTNER.LOK")));
    EXPECT_TRUE(FileExists(workspace_.Path("OTHER.LOK")));
}

}  // namespace
}  // namespace quillon

namespace quillon {
namespace {

// Answers the question of focus from a plain flag, so a test can decide which view has it without
// a window. Focus only sets the flag; nothing takes it from another view.
class FocusView : public RecordingView {
public:
    using RecordingView::RecordingView;
    bool HasFocus() const override { return focused; }
    void Focus() override { focused = true; }
    bool focused = false;
};

TEST_F(ReturnDocumentTest, SideMessagesAndReopeningViewsOnACouple)
{
    auto document = NewDocument();
    ASSERT_EQ(AssignSideFile(1, "EVE", *document), AssignResult::kAssigned);
    int applicability = 0;
    // Counts how often the applicability of the forms is worked out. The check below asks for at
    // least two, one for each switch of side, and leaves room for further calls.
    ProgramEngineHooks().computeDefaultApplicability = [&](FormPosition&) { ++applicability; };
    // 300 goes to the spouse and back.
    document->DocumentMessage(kDocMsgSwitchSide);
    EXPECT_EQ(document->currentSide(), 1);
    EXPECT_EQ(CurrentSideOf(document->position()), 1);
    document->DocumentMessage(kDocMsgSwitchSide);
    EXPECT_EQ(document->currentSide(), 0);
    EXPECT_GE(applicability, 2);
    // 250 opens the active view's form on the spouse's side.
    const Location single = InitLocationCopy(kTestSingle, 0, 0);
    document->DocumentMessage(kMsgOpenFormView, &single);
    ASSERT_EQ(host_.created.size(), 1u);
    document->SetActiveView(host_.created[0].get());
    document->DocumentMessage(kDocMsgOtherSideView);
    ASSERT_EQ(host_.created.size(), 2u);
    // The request is made from the taxpayer's view, and the new one shows copy 1 of the same form
    // on side 1.
    EXPECT_EQ(host_.created[1]->location, InitLocationCopy(kTestSingle, 1, 1));
    // The side shown is the current side, and the forms manager is told.
    EXPECT_EQ(document->currentSide(), 1);
    EXPECT_EQ(host_.events.back(), 420);
    // 600 closes and reopens every view at its location, in order.
    const std::vector<Location> before = {host_.created[0]->location, host_.created[1]->location};
    document->DocumentMessage(kDocMsgReopenViews);
    ASSERT_EQ(document->views().size(), 2u);
    EXPECT_TRUE(host_.created[0]->closed);
    EXPECT_TRUE(host_.created[1]->closed);
    EXPECT_EQ(document->views()[0]->location, before[0]);
    EXPECT_EQ(document->views()[1]->location, before[1]);
    // Closed views stay in the host's record, so two old and two new ones make four.
    EXPECT_EQ(host_.created.size(), 4u);
    // Closing the document closes every view.
    ASSERT_TRUE(document->QueryClose());
    EXPECT_TRUE(document->views().empty());
}

TEST_F(ReturnDocumentTest, ReopeningViewsGivesTheFocusBackToTheSameLocation)
{
    auto document = NewDocument();
    FocusView a(*document, InitLocationCopy(kTestSingle, 1, 0));
    FocusView b(*document, InitLocationCopy(kTestMulti, 1, 0));
    // The view is on copy 1, which a new return does not have yet. The copy must exist for the
    // view to be opened there again.
    ASSERT_EQ(AddFormCopy(kTestMulti, *document->formSet(0)), 1);
    b.focused = true;
    document->DocumentMessage(kDocMsgReopenViews);
    EXPECT_TRUE(a.closed);
    EXPECT_TRUE(b.closed);
    ASSERT_EQ(document->views().size(), 2u);
    // The focus follows the location and not the object: the view that had it is closed, and the
    // new one at the same place, second in the list as before, becomes active.
    EXPECT_EQ(document->activeView(), document->views()[1]);
    EXPECT_EQ(document->activeView()->location, InitLocationCopy(kTestMulti, 1, 0));
}

}  // namespace
}  // namespace quillon

namespace quillon {
namespace {

// The built tree carries what a new return needs on a fresh machine.
TEST_F(ReturnDocumentTest, NewWorksFromTheBuiltTree)
{
    // A table of the test's own keeps the workspace's shared forms out of it, so the forms come
    // from the built database.
    SharedFormTable shared;
    DocumentSettings settings = workspace_.Settings();
    settings.formsDatabasePath = std::string(QUILLON_RUNTIME_DIR) + "/frms.db";
    settings.fmtsDirectory = std::string(QUILLON_RUNTIME_DIR) + "/fmts";
    settings.sharedForms = &shared;
    auto document = MakeDocument(settings);
    // Prints the message numbers on a failure, since they tell which of the built files could not
    // be used.
    ASSERT_TRUE(document->New()) << ::testing::PrintToString(host_.Numbers());
    EXPECT_TRUE(host_.shown.empty());
    EXPECT_EQ(document->printFormatFile(0), kDefaultPrintFormatName);
    EXPECT_EQ(document->printFormatTable(0)->at(199).applicableChoice, 1);
    Cell(*document, 0, 199, 10).text.Assign("Fresh Client");
    host_.files.push_back(FileSpec{workspace_.dir(), "FRESH"});
    ASSERT_TRUE(document->SaveAs());
    // The name was typed into a cell of form 199 and is read back from the header, which the save
    // fills from that cell.
    EXPECT_EQ(PeekClientFileHeader(workspace_.Path("FRESH.95"))->clientName, "Fresh Client");
}

}  // namespace
}  // namespace quillon

namespace quillon {
namespace {

TEST_F(ReturnDocumentTest, AnAmountTooLargeForTheFileRefusesTheSaveOfBothSides)
{
    SaveCouple();
    const auto before = ReadFileBytes(workspace_.Path("ADAM.95"), kMaxClientFileBytes).bytes;
    auto document = OpenDocument("ADAM.95");
    // The taxpayer's change could be saved by itself. It must not be, since the spouse's amount of
    // 5.0e12 does not fit: ADAM.95 stays as it was, and message 25 names EVE.95, the file at
    // fault.
    Cell(*document, 0, kTestSingle, 1).text.Assign("Changed");
    Cell(*document, 1, kTestSingle, 2).amount = 5.0e12;
    document->SetModified(true);
    host_.shown.clear();
    EXPECT_FALSE(document->Save());
    ASSERT_EQ(host_.Numbers(), std::vector<int>{25});
    EXPECT_EQ(host_.shown[0].args[0], "EVE.95");
    EXPECT_TRUE(document->IsModified());
    EXPECT_EQ(ReadFileBytes(workspace_.Path("ADAM.95"), kMaxClientFileBytes).bytes, before);
}

}  // namespace
}  // namespace quillon

namespace quillon {
namespace {

TEST_F(ReturnDocumentTest, APrintFormatNamedWithADirectoryIsRefusedForTheDefault)
{
    auto maker = NewDocument();
    auto set = maker->BuildFormSet();
    ReturnFileHeader header;
    header.printFormatFile = "../../etc/x.fmt";
    ASSERT_TRUE(WriteFileAtomically(workspace_.Path("ODD.95"), EncodeClientFile(header, *set)));
    host_.shown.clear();
    auto document = OpenDocument("ODD.95");
    // The message is shown once, while a damaged format file in the formats folder shows it twice.
    // The return itself opens with the default format.
    EXPECT_EQ(host_.Numbers(), std::vector<int>{23});
    EXPECT_EQ(document->printFormatFile(0), kDefaultPrintFormatName);
}

}  // namespace
}  // namespace quillon

namespace quillon {
namespace {

TEST_F(ReturnDocumentTest, AFormTheDatabaseDoesNotKnowIsWrittenBackUnchanged)
{
    // An entry of a form code no database knows, as a later program might
    // write it: one copy with an amount in cell 2.
    const std::vector<std::uint8_t> entry = {'z', 'z', 'z', 'z',  'z',  'z', 0, 16, 0, 0,    0,    1,    0,   0,
                                             2,   0,   2,   0x35, 0x34, 0,   0, 0,  0, 0xFF, 0xFF, 0xFF, 0xFF};
    auto maker = NewDocument();
    auto set = maker->BuildFormSet();
    CellAt(kTestSingle, 1, 0, *set)->text.Assign("Known");
    KeptClientRecords kept;
    // The entry is 27 bytes long: six letters and a zero, four bytes of length, and the 16 bytes
    // of content that this length announces.
    kept.formEntries = {entry};
    ASSERT_TRUE(
        WriteFileAtomically(workspace_.Path("LATER.95"), EncodeClientFile(ReturnFileHeader{}, *set, nullptr, &kept)));
    auto document = OpenDocument("LATER.95");
    // A known cell is changed so that the save has something new to write. The unknown entry must
    // come through beside it, byte for byte, and the file must still open.
    Cell(*document, 0, kTestSingle, 1).text.Assign("Changed");
    ASSERT_TRUE(document->Save());
    const FileBytes saved = ReadFileBytes(workspace_.Path("LATER.95"), kMaxClientFileBytes);
    EXPECT_NE(std::search(saved.bytes.begin(), saved.bytes.end(), entry.begin(), entry.end()), saved.bytes.end());
    ASSERT_TRUE(document->QueryClose());
    auto again = OpenDocument("LATER.95");
    EXPECT_EQ(Cell(*again, 0, kTestSingle, 1).text.view(), "Changed");
}

}  // namespace
}  // namespace quillon

namespace quillon {
namespace {

TEST_F(ReturnDocumentTest, FilesDifferingAfterTheirFirstPeriodOpenTogether)
{
    for (const char* name : {"a.x", "a.y"}) {
        auto document = NewDocument();
        // The names hold a period of their own before the extension. A lock name cut at the first
        // period would be the same for both, and the second open would be refused as already held.
        host_.files.push_back(FileSpec{workspace_.dir(), std::string(name) + ".95"});
        ASSERT_TRUE(document->SaveAs());
        ASSERT_TRUE(document->QueryClose());
    }
    auto first = OpenDocument("a.x.95");
    host_.documents.push_back(first.get());
    host_.shown.clear();
    auto second = OpenDocument("a.y.95");
    EXPECT_TRUE(host_.shown.empty());
    EXPECT_TRUE(first->lock(0).IsHeld());
    EXPECT_TRUE(second->lock(0).IsHeld());
    // The list holds plain pointers and belongs to the host, which outlives the documents of this
    // test, so it is emptied before they are destroyed.
    host_.documents.clear();
}

TEST_F(ReturnDocumentTest, EnteringASidesOwnFileNameAgainIsNoConflict)
{
    auto document = NewDocument();
    ASSERT_EQ(AssignSideFile(1, "EVE", *document), AssignResult::kAssigned);
    host_.files.push_back(FileSpec{workspace_.dir(), "ADAM"});
    ASSERT_TRUE(document->SaveAs());
    host_.shown.clear();
    // Each side is given the name it already has. Its file exists and its lock is held, by this
    // same document, so neither the question about an existing file nor the refusal of a held one
    // may appear.
    for (const auto& [side, name] : {std::pair{1, "EVE"}, std::pair{0, "ADAM"}}) {
        EXPECT_EQ(AssignSideFile(side, name, *document), AssignResult::kAssigned) << name;
    }
    EXPECT_EQ(host_.Numbers(), std::vector<int>{});
    EXPECT_TRUE(document->lock(0).IsHeld());
    EXPECT_TRUE(document->lock(1).IsHeld());
    EXPECT_EQ(document->clientFile(1).name, "EVE.95");
}

}  // namespace
}  // namespace quillon

namespace quillon {
namespace {

TEST_F(ReturnDocumentTest, OpenDocumentsAreMatchedByTheirFullPath)
{
    // ADAM.95 here, another client's ADAM.95 in another folder, and adam.95
    // (another file on this file system) beside the first.
    const std::string other = workspace_.Path("other");
    std::filesystem::create_directory(other);
    for (const FileSpec& spec :
         {FileSpec{workspace_.dir(), "ADAM.95"}, FileSpec{other, "ADAM.95"}, FileSpec{workspace_.dir(), "adam.95"}}) {
        auto document = NewDocument();
        host_.files.push_back(spec);
        ASSERT_TRUE(document->SaveAs());
        ASSERT_TRUE(document->QueryClose());
    }
    auto first = OpenDocument("ADAM.95");
    // Only this document is listed, so it is the only one that an open can activate. The other two
    // files were closed after they were saved.
    host_.documents.push_back(first.get());
    const struct {
        FileSpec spec;
        bool activatesFirst;
    } cases[] = {
        {{other, "ADAM.95"}, false},
        {{workspace_.dir(), "adam.95"}, false},
        {{workspace_.dir() + "/./other/..", "ADAM.95"}, true},
    };
    // The third folder leads through "other" and back, so it names the workspace by another
    // spelling and must match the open document. The first two differ in folder or in letter case
    // and must open as files of their own.
    for (const auto& c : cases) {
        host_.activated = nullptr;
        auto document = MakeDocument(workspace_.Settings());
        EXPECT_EQ(document->OpenFile(c.spec), !c.activatesFirst) << FullPathOf(c.spec);
        EXPECT_EQ(host_.activated, c.activatesFirst ? first.get() : nullptr) << FullPathOf(c.spec);
    }
    host_.documents.clear();
}

}  // namespace
}  // namespace quillon

namespace quillon {
namespace {

// The file that was opened decides which side is shown first, though both rounds load the same
// couple. The position must agree with the document, so its current set is compared with the set
// of that side.
TEST_F(ReturnDocumentTest, OpeningTheSpousesFileMakesTheSpouseSideCurrent)
{
    SaveCouple();
    for (const auto& [name, side] : {std::pair{"EVE.95", 1}, std::pair{"ADAM.95", 0}}) {
        auto document = OpenDocument(name);
        EXPECT_EQ(document->currentSide(), side) << name;
        EXPECT_EQ(document->position().currentSet, document->formSet(side)) << name;
        ASSERT_TRUE(document->QueryClose());
    }
}

}  // namespace
}  // namespace quillon
