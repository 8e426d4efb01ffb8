// A couple's save as one transaction: a failure injected at every step, a
// child process killed at every step and at random moments, and the
// recovery of a folder (committed journals finished, leftovers removed,
// live commits left alone).
#include "core/files/file_transaction.h"

#include "core/document/engine_hooks.h"
#include "core/document/client_file.h"
#include "core/files/file_bytes.h"
#include "core/model/forms_database.h"
#include "core/model/form_registry.h"
#include "core/document/return_document.h"
#include "tests/support/document_fixtures.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstring>
#include <csignal>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <random>
#include <sys/file.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace quillon {
namespace {

using testing::DocumentWorkspace;
using testing::kTestSingle;
using testing::ScriptedHost;

class CoupleSaveTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ResetEngineHooks();
        settings_ = workspace_.Settings();
        settings_.networkLocking = false;  // the child and the parent share the files
        settings_.commit.syncToDisk = false;
        settings_.commit.probe = [this](CommitStep step, std::size_t file) { return probe_(step, file); };
        auto document = std::make_unique<ReturnDocument>(host_, settings_);
        ASSERT_TRUE(document->New());
        ASSERT_EQ(AssignSideFile(1, "EVE", *document), AssignResult::kAssigned);
        SetValues(*document, 1);
        host_.files.push_back(FileSpec{workspace_.dir(), "ADAM"});
        ASSERT_TRUE(document->SaveAs());
    }
    void TearDown() override
    {
        ResetEngineHooks();
        UninstallFormRoutines();
    }

    static void SetValues(ReturnDocument& document, double value)
    {
        CellAt(kTestSingle, 2, 0, *document.formSet(0))->amount = value;
        CellAt(kTestSingle, 2, 0, *document.formSet(1))->amount = -value;
    }
    std::unique_ptr<ReturnDocument> Open()
    {
        auto document = std::make_unique<ReturnDocument>(host_, settings_);
        if (!document->OpenFile(FileSpec{workspace_.dir(), "ADAM.95"})) {
            return nullptr;
        }
        return document;
    }
    // The value both files hold; fails the test when they differ.
    double SavedValue()
    {
        auto document = Open();
        EXPECT_NE(document, nullptr);
        if (document == nullptr || !document->HasSpouse()) {
            ADD_FAILURE() << "the couple does not open";
            return 0;
        }
        const double taxpayer = CellAt(kTestSingle, 2, 0, *document->formSet(0))->amount;
        const double spouse = CellAt(kTestSingle, 2, 0, *document->formSet(1))->amount;
        EXPECT_EQ(taxpayer, -spouse) << "the two files come from different saves";
        return taxpayer;
    }
    // The same check without a document: the folder's recovery, as an open
    // runs it, and both files decoded (quicker, for many trials).
    double RecoveredValue()
    {
        RecoverFolder(workspace_.dir(), kClientFileExtension);
        double values[2] = {0, 0};
        for (int side = 0; side < 2; ++side) {
            const FileBytes file =
                ReadFileBytes(workspace_.Path(side == 0 ? "ADAM.95" : "EVE.95"), kMaxClientFileBytes);
            std::size_t offset = 0;
            auto header = DecodeClientFileHeader(file.bytes, "couple", &offset);
            EXPECT_TRUE(header.ok());
            if (!header.ok()) {
                return 0;
            }
            SharedFormTable shared;
            FormSet set;
            EXPECT_TRUE(ReadFormsDatabaseBytes(databaseBytes_, "frms.db", set, shared).ok());
            EXPECT_TRUE(DecodeClientFileSections(file.bytes, "couple", offset, header->version, set).ok());
            values[side] = CellAt(kTestSingle, 2, 0, set)->amount;
        }
        EXPECT_EQ(values[0], -values[1]) << "the two files come from different saves";
        return values[0];
    }
    std::vector<std::string> Leftovers() const
    {
        std::vector<std::string> names;
        for (const auto& entry : std::filesystem::directory_iterator(workspace_.dir())) {
            const std::string name = entry.path().filename().string();
            if (name.find(".tmp") != std::string::npos || name.find(".jnl") != std::string::npos) {
                names.push_back(name);
            }
        }
        return names;
    }
    // The steps of one couple's save, in order.
    std::vector<std::pair<CommitStep, std::size_t>> RecordSteps()
    {
        std::vector<std::pair<CommitStep, std::size_t>> steps;
        probe_ = [&steps](CommitStep step, std::size_t file) {
            steps.emplace_back(step, file);
            return true;
        };
        auto document = Open();
        EXPECT_TRUE(document && document->Save());
        probe_ = Pass;
        return steps;
    }
    static bool Pass(CommitStep, std::size_t) { return true; }

    DocumentWorkspace workspace_;
    ScriptedHost host_;
    DocumentSettings settings_;
    const std::vector<std::uint8_t> databaseBytes_ = EncodeFormsDatabase(DocumentWorkspace::Database());
    std::function<bool(CommitStep, std::size_t)> probe_ = Pass;
};

TEST_F(CoupleSaveTest, AFailureAtAnyStepLeavesBothFilesOfOneSave)
{
    const auto steps = RecordSteps();
    ASSERT_GE(steps.size(), 12u);
    double expected = 1;
    for (std::size_t k = 0; k < steps.size(); ++k) {
        auto document = Open();
        ASSERT_NE(document, nullptr);
        SetValues(*document, 100.0 + k);
        document->SetModified(true);
        std::size_t call = 0;
        probe_ = [&call, k](CommitStep, std::size_t) { return call++ != k; };
        host_.shown.clear();
        const bool saved = document->Save();
        probe_ = Pass;
        const bool beforeCommit = steps[k].first < CommitStep::kReplace;
        SCOPED_TRACE(::testing::Message() << "failure at call " << k << ", step " << static_cast<int>(steps[k].first)
                                          << ", file " << steps[k].second);
        EXPECT_EQ(saved, !beforeCommit);
        EXPECT_EQ(document->IsModified(), beforeCommit);
        if (beforeCommit) {
            // The message names the file whose step failed and why.
            ASSERT_EQ(host_.Numbers(), std::vector<int>{25});
            const bool spouseStep = steps[k].first <= CommitStep::kSyncTemp && steps[k].second == 1;
            EXPECT_EQ(host_.shown[0].args[0], spouseStep ? "EVE.95" : "ADAM.95");
            EXPECT_EQ(host_.shown[0].args[1], std::strerror(ENOSPC));
        } else {
            EXPECT_TRUE(host_.shown.empty());
            expected = 100.0 + k;
        }
        EXPECT_EQ(Leftovers(), std::vector<std::string>{});
        document.reset();
        EXPECT_EQ(SavedValue(), expected);
    }
}

// Runs `body` in a child process and waits for it; true when the child was
// killed by SIGKILL.
template <class Body>
bool RunChild(Body body, std::chrono::microseconds killAfter = std::chrono::microseconds(-1))
{
    const pid_t child = ::fork();
    if (child == 0) {
        body();
        ::_exit(0);
    }
    if (killAfter.count() >= 0) {
        std::this_thread::sleep_for(killAfter);
        ::kill(child, SIGKILL);
    }
    int status = 0;
    ::waitpid(child, &status, 0);
    return WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL;
}

TEST_F(CoupleSaveTest, AKillAtAnyStepLeavesBothFilesOfOneSave)
{
    const auto steps = RecordSteps();
    double expected = 1;
    for (std::size_t k = 0; k <= steps.size(); ++k) {
        auto document = Open();
        ASSERT_NE(document, nullptr);
        const double value = 200.0 + k;
        SetValues(*document, value);
        std::size_t call = 0;
        probe_ = [&call, k](CommitStep, std::size_t) {
            if (call++ == k) {
                ::raise(SIGKILL);
            }
            return true;
        };
        const bool killed = RunChild([&] { static_cast<void>(document->Save()); });
        probe_ = Pass;
        EXPECT_EQ(killed, k < steps.size());
        document.reset();
        // Killed after the journal's rename: the next open finishes the save.
        if (k >= steps.size() || steps[k].first > CommitStep::kCommitJournal) {
            expected = value;
        }
        EXPECT_EQ(SavedValue(), expected) << "killed at call " << k;
        // The open finished or removed the save's journal. What a save killed
        // before its commit point left waits for the folder's sweep, which
        // the first open of the folder in a process (the program's next
        // start) runs.
        for (const std::string& name : Leftovers()) {
            EXPECT_NE(name.find(".tmp"), std::string::npos) << "killed at call " << k << ": " << name;
        }
        RecoverFolder(workspace_.dir(), kClientFileExtension);
        EXPECT_EQ(Leftovers(), std::vector<std::string>{}) << "killed at call " << k;
    }
}

TEST_F(CoupleSaveTest, AKillAtRandomMomentsLeavesBothFilesOfOneSave)
{
    // The child saves again and again; the parent kills it at a random
    // moment within its first two saves.
    auto document = Open();
    ASSERT_NE(document, nullptr);
    auto oneSave = std::chrono::microseconds::max();
    for (int i = 0; i < 3; ++i) {
        const auto start = std::chrono::steady_clock::now();
        ASSERT_TRUE(document->Save());
        oneSave = std::min(
            oneSave, std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now() - start));
    }
    std::mt19937 random(17);
    std::uniform_int_distribution<long> moment(0, 3 * oneSave.count() / 2);
    double highest = 1;
    for (int trial = 0; trial < 200; ++trial) {
        const double base = 1000.0 * (trial + 1);
        RunChild(
            [&] {
                for (int n = 1;; ++n) {
                    SetValues(*document, base + n);
                    static_cast<void>(document->Save());
                }
            },
            std::chrono::microseconds(moment(random)));
        const double value = RecoveredValue();
        ASSERT_TRUE(value == highest || (value > base && value < base + 1000)) << "trial " << trial;
        highest = value;
        ASSERT_EQ(Leftovers(), std::vector<std::string>{}) << "trial " << trial;
    }
    document.reset();
    EXPECT_EQ(SavedValue(), highest);
}

TEST_F(CoupleSaveTest, RecoveriesRacingSavesLeaveBothFilesOfOneSave)
{
    // Other users open returns of the folder while this couple is saved
    // again and again: each open's recovery removes every temporary file
    // of the folder it can lock, however young. A save either leaves both
    // files of itself or says it failed.
    auto document = Open();
    ASSERT_NE(document, nullptr);
    struct Opens {
        std::atomic<bool> stop{false};
        std::vector<std::thread> threads;
        ~Opens()
        {
            stop = true;
            for (std::thread& thread : threads) {
                thread.join();
            }
        }
    } opens;
    for (int i = 0; i < 3; ++i) {
        opens.threads.emplace_back([&] {
            while (!opens.stop) {
                RecoverFolder(workspace_.dir(), kClientFileExtension);
            }
        });
    }
    double expected = 1;
    for (int n = 2; n < 150; ++n) {
        SetValues(*document, n);
        host_.shown.clear();
        const bool saved = document->Save();
        const double value = RecoveredValue();
        if (saved) {
            ASSERT_EQ(value, n) << "save " << n << " reported done";
        } else {
            ASSERT_EQ(host_.Numbers(), std::vector<int>{25}) << "save " << n;
            ASSERT_TRUE(value == expected || value == n) << "save " << n;
        }
        expected = value;
    }
    document.reset();
    EXPECT_EQ(SavedValue(), expected);
}

// A rename that fails after the commit point, and again when it is tried
// once more (the spouse's file has become a folder): the message says the
// save is completed at the next open, and that open completes it once the
// folder is gone.
TEST_F(CoupleSaveTest, ASaveFailingAfterItsCommitPointSaysTheNextOpenCompletesIt)
{
    auto document = Open();
    ASSERT_NE(document, nullptr);
    SetValues(*document, 42);
    document->SetModified(true);
    probe_ = [this](CommitStep step, std::size_t file) {
        if (step == CommitStep::kReplace && file == 1) {
            std::filesystem::remove(workspace_.Path("EVE.95"));
            std::filesystem::create_directory(workspace_.Path("EVE.95"));
        }
        return true;
    };
    host_.shown.clear();
    EXPECT_FALSE(document->Save());
    probe_ = Pass;
    ASSERT_EQ(host_.Numbers(), std::vector<int>{144});
    EXPECT_EQ(host_.shown[0].args[0], "EVE.95");
    EXPECT_TRUE(document->IsModified());
    document.reset();
    std::filesystem::remove(workspace_.Path("EVE.95"));
    EXPECT_EQ(SavedValue(), 42);
    EXPECT_EQ(Leftovers(), std::vector<std::string>{});
}

// ---------------------------------------------------------------------------
// Recovery of a folder

class FolderRecoveryTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        std::string pattern = (std::filesystem::temp_directory_path() / "quillon-jnl-XXXXXX").string();
        ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
        dir_ = pattern;
    }
    void TearDown() override { std::filesystem::remove_all(dir_); }
    std::string Path(const std::string& name) const { return dir_ + "/" + name; }
    void Write(const std::string& name, const std::string& text) const { std::ofstream(Path(name)) << text; }
    std::string Read(const std::string& name) const
    {
        std::ifstream in(Path(name));
        return std::string(std::istreambuf_iterator<char>(in), {});
    }
    bool Exists(const std::string& name) const { return std::filesystem::exists(Path(name)); }

    std::string dir_;
};

TEST_F(FolderRecoveryTest, CommittedJournalsAreFinishedAndLeftoversRemoved)
{
    // A commit killed after its journal's rename, with one of its two files
    // already in place: the other one is finished.
    const std::vector<std::uint8_t> one = {'n', 'e', 'w', '1'};
    const std::vector<std::uint8_t> two = {'n', 'e', 'w', '2'};
    Write("A.95", "old1");
    Write("B.95", "old2");
    CommitOptions options;
    options.probe = [](CommitStep step, std::size_t file) {
        if (step == CommitStep::kReplace && file == 1) {
            ::raise(SIGKILL);
        }
        return true;
    };
    const std::vector<PendingFile> files = {{Path("A.95"), one}, {Path("B.95"), two}};
    ASSERT_TRUE(RunChild([&] { static_cast<void>(CommitFiles(files, options)); }));
    EXPECT_EQ(Read("A.95"), "new1");
    EXPECT_EQ(Read("B.95"), "old2");
    ASSERT_TRUE(Exists(JournalNameFor("A.95")));

    // Leftovers of killed saves, a damaged journal, files of others, and a
    // temporary file that a live save holds.
    Write("C.95.tmpAbc123", "partial");
    Write("C.95.jnl.tmpZyx987", "commit 1\n");
    Write("D.95.jnl", "commit 1\nD.95.tmpQwerty\tD.95\nend 0000000000000000\n");
    Write("D.95.tmpQwerty", "not committed");
    Write("D.95", "kept");
    Write("notes.tmpAbcdef", "someone else's");
    Write("E.txt.tmp123456", "someone else's");
    Write("F.95.tmpLive12", "being written");
    const int live = ::open(Path("F.95.tmpLive12").c_str(), O_RDONLY);
    ASSERT_GE(live, 0);
    ASSERT_EQ(::flock(live, LOCK_EX), 0);

    EXPECT_EQ(RecoverFolder(dir_, ".95"), 5);
    ::close(live);
    EXPECT_EQ(Read("A.95"), "new1");
    EXPECT_EQ(Read("B.95"), "new2");
    EXPECT_EQ(Read("D.95"), "kept");
    std::vector<std::string> left;
    for (const auto& entry : std::filesystem::directory_iterator(dir_)) {
        left.push_back(entry.path().filename().string());
    }
    std::sort(left.begin(), left.end());
    EXPECT_EQ(left, (std::vector<std::string>{"A.95", "B.95", "D.95", "E.txt.tmp123456", "F.95.tmpLive12",
                                              "notes.tmpAbcdef"}));
}

TEST_F(FolderRecoveryTest, OneFileIsReplacedWithoutAJournal)
{
    // The steps of a commit of one file: no journal, the rename is the
    // commit point.
    const std::vector<std::uint8_t> bytes = {'n', 'e', 'w'};
    const std::vector<PendingFile> files = {{Path("A.95"), bytes}};
    std::vector<CommitStep> steps;
    CommitOptions options;
    options.syncToDisk = false;
    options.probe = [&steps](CommitStep step, std::size_t) {
        steps.push_back(step);
        return true;
    };
    Write("A.95", "old");
    ASSERT_TRUE(CommitFiles(files, options));
    EXPECT_EQ(steps, (std::vector<CommitStep>{CommitStep::kCreateTemp, CommitStep::kWriteTemp, CommitStep::kSyncTemp,
                                              CommitStep::kReplace, CommitStep::kSyncFolder}));
    const auto leftovers = [this] {
        std::vector<std::string> names;
        for (const auto& entry : std::filesystem::directory_iterator(dir_)) {
            names.push_back(entry.path().filename().string());
        }
        return names;
    };
    // A failure or a kill at any step leaves the old file or the new one,
    // and nothing else once the folder is recovered.
    for (std::size_t k = 0; k < steps.size(); ++k) {
        SCOPED_TRACE(::testing::Message() << "step " << static_cast<int>(steps[k]));
        const bool replaced = steps[k] > CommitStep::kReplace;
        Write("A.95", "old");
        std::size_t call = 0;
        options.probe = [&call, k](CommitStep, std::size_t) { return call++ != k; };
        EXPECT_EQ(static_cast<bool>(CommitFiles(files, options)), replaced);
        EXPECT_EQ(Read("A.95"), replaced ? "new" : "old");
        EXPECT_EQ(leftovers(), std::vector<std::string>{"A.95"});

        Write("A.95", "old");
        call = 0;
        options.probe = [&call, k](CommitStep, std::size_t) {
            if (call++ == k) {
                ::raise(SIGKILL);
            }
            return true;
        };
        ASSERT_TRUE(RunChild([&] { static_cast<void>(CommitFiles(files, options)); }));
        RecoverFolder(dir_, ".95");
        EXPECT_EQ(Read("A.95"), replaced ? "new" : "old");
        EXPECT_EQ(leftovers(), std::vector<std::string>{"A.95"});
    }
    // A journal of the file left by a failed recovery is replaced through a
    // journal of the new commit, so that no later recovery brings back its
    // older contents.
    Write("A.95.tmpOlder1", "older");
    Write("A.95.jnl", "commit 1\nA.95.tmpOlder1\tA.95\nend 0000000000000000\n");
    steps.clear();
    options.probe = [&steps](CommitStep step, std::size_t) {
        steps.push_back(step);
        return true;
    };
    ASSERT_TRUE(CommitFiles(files, options));
    EXPECT_NE(std::find(steps.begin(), steps.end(), CommitStep::kCommitJournal), steps.end());
    RecoverFolder(dir_, ".95");
    EXPECT_EQ(Read("A.95"), "new");
    EXPECT_EQ(leftovers(), std::vector<std::string>{"A.95"});
}

TEST_F(FolderRecoveryTest, ACommitWhoseRenameDidNotHappenFails)
{
    // After the journal's commit point the second file's temporary file is
    // removed by someone who does not heed its lock: its rename cannot
    // happen, and the commit must not say it is done.
    Write("A.95", "old1");
    Write("B.95", "old2");
    const std::vector<std::uint8_t> one = {'n', 'e', 'w', '1'};
    const std::vector<std::uint8_t> two = {'n', 'e', 'w', '2'};
    CommitOptions options;
    options.probe = [this](CommitStep step, std::size_t file) {
        if (step == CommitStep::kReplace && file == 1) {
            for (const auto& entry : std::filesystem::directory_iterator(dir_)) {
                if (entry.path().filename().string().starts_with("B.95.tmp")) {
                    std::filesystem::remove(entry.path());
                }
            }
        }
        return true;
    };
    const std::vector<PendingFile> files = {{Path("A.95"), one}, {Path("B.95"), two}};
    const CommitResult result = CommitFiles(files, options);
    EXPECT_FALSE(result);
    EXPECT_EQ(result.failedFile, "B.95");
    EXPECT_EQ(Read("B.95"), "old2");
}

// Names holding a tab, a line end or a backslash are carried whole by the
// journal: a commit killed just after its commit point (at the first
// file's rename) is finished by the recovery, both files new.
TEST_F(FolderRecoveryTest, AJournalCarriesNamesWithTabsAndLineEnds)
{
    const struct {
        const char* first;
        const char* second;
    } cases[] = {
        {"A\tB.95", "C\tD.95"},
        {"A\nB.95", "C\rD.95"},
        {"A\\x41.95", "plain.95"},
        {"plain.95", "other.95"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.first);
        Write(c.first, "old1");
        Write(c.second, "old2");
        const std::vector<std::uint8_t> one = {'n', 'e', 'w', '1'};
        const std::vector<std::uint8_t> two = {'n', 'e', 'w', '2'};
        CommitOptions options;
        options.syncToDisk = false;
        options.probe = [](CommitStep step, std::size_t) {
            if (step == CommitStep::kReplace) ::raise(SIGKILL);
            return true;
        };
        const std::vector<PendingFile> files = {{Path(c.first), one}, {Path(c.second), two}};
        ASSERT_TRUE(RunChild([&] { static_cast<void>(CommitFiles(files, options)); }));
        EXPECT_EQ(Read(c.first), "old1");
        RecoverFolder(dir_, ".95");
        EXPECT_EQ(Read(c.first), "new1");
        EXPECT_EQ(Read(c.second), "new2");
        std::vector<std::string> left;
        for (const auto& entry : std::filesystem::directory_iterator(dir_)) {
            left.push_back(entry.path().filename().string());
        }
        std::sort(left.begin(), left.end());
        std::vector<std::string> expected = {c.first, c.second};
        std::sort(expected.begin(), expected.end());
        EXPECT_EQ(left, expected);
        std::filesystem::remove(Path(c.first));
        std::filesystem::remove(Path(c.second));
    }
}

TEST_F(FolderRecoveryTest, FilesOfOneCommitMustShareTheirFolder)
{
    std::filesystem::create_directory(Path("sub"));
    const std::vector<std::uint8_t> bytes = {'x'};
    const std::vector<PendingFile> files = {{Path("A.95"), bytes}, {Path("sub/B.95"), bytes}};
    const CommitResult result = CommitFiles(files);
    EXPECT_FALSE(result);
    EXPECT_EQ(result.failedFile, "B.95");
    EXPECT_FALSE(Exists("A.95"));
}

}  // namespace
}  // namespace quillon
