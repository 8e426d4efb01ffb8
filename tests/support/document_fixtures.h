// Test fixtures for return documents: a scripted host that records the
// messages and questions a document raises and answers them from a script,
// a recording view, and a workspace directory holding a small forms
// database, the default print format and the client files of a test.
#pragma once

#include "core/document/return_document.h"
#include "core/model/forms_database.h"
#include "tests/support/form_fixtures.h"

#include <deque>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace quillon::testing {

struct ShownMessage {
    int number = 0;
    std::vector<std::string> args;
};

class RecordingView;

class ScriptedHost : public DocumentHost {
public:
    void ShowMessage(int number, const std::vector<std::string>& args) override;
    Answer AskQuestion(int number, const std::vector<std::string>& args, bool withCancel) override;
    std::optional<std::string> PromptPassword(int side) override;
    bool ChooseFileToOpen(FileSpec& spec) override;
    bool ChooseFileToSave(FileSpec& spec, ReturnFileHeader& header) override;
    void CreateView(ReturnDocument& document, const Location& location, std::uint8_t viewKind) override;
    std::string SideText(int side) override { return side == 1 ? "Spouse" : "Taxpayer"; }
    std::vector<ReturnDocument*> OpenDocuments() override { return documents; }
    void ActivateDocument(ReturnDocument& document) override { activated = &document; }
    void FormsManagerEvent(int event) override { events.push_back(event); }
    bool ChoosePrintFormatToLoad(std::string& name, std::array<std::string, kPrintFormatDescriptions>&) override
    {
        return ChooseFormat(name);
    }
    bool ChoosePrintFormatToSave(std::string& name, std::array<std::string, kPrintFormatDescriptions>&) override
    {
        return ChooseFormat(name);
    }
    bool ChooseFormat(std::string& name)
    {
        if (formats.empty()) {
            return false;
        }
        name = formats.front();
        formats.pop_front();
        return true;
    }

    // Numbers of the messages and questions shown, in order.
    std::vector<int> Numbers() const;

    std::vector<ShownMessage> shown;
    std::deque<Answer> answers;                        // Yes when empty
    std::deque<std::optional<std::string>> passwords;  // cancelled when empty
    std::deque<std::optional<FileSpec>> files;         // cancelled when empty
    std::deque<std::string> formats;                   // print-format names; cancelled when empty
    std::vector<ReturnDocument*> documents;
    std::vector<std::unique_ptr<RecordingView>> created;
    std::vector<int> events;
    ReturnDocument* activated = nullptr;
    int passwordPrompts = 0;
};

class RecordingView : public DocumentView {
public:
    RecordingView(ReturnDocument& document, const Location& location, std::uint8_t kind_ = 0)
        : DocumentView(document, location), kind(kind_)
    {}
    std::optional<Location> CurrentField() const override { return field; }
    bool CommitField() override
    {
        ++commits;
        return acceptCommit;
    }
    void Refresh(int flag) override { refreshes.push_back(flag); }
    void StoreRoutineResult(std::int32_t result) override { routineResults.push_back(result); }
    void OnClose() override
    {
        closed = true;
        if (!staysOpen) document().UnregisterView(*this);
    }
    void Discard() override
    {
        discarded = true;
        document().UnregisterView(*this);
    }

    std::uint8_t kind = 0;
    std::optional<Location> field;
    bool acceptCommit = true;
    int commits = 0;
    bool closed = false;
    bool staysOpen = false;  // OnClose keeps the view, as a refused entry does
    bool discarded = false;
    std::vector<int> refreshes;
    std::vector<std::int32_t> routineResults;
};

// A fresh directory with "frms.db" (the shapes below), "default.fmt" and a
// shared-form table of its own; removed with everything in it at the end.
class DocumentWorkspace {
public:
    DocumentWorkspace();
    ~DocumentWorkspace();
    DocumentWorkspace(const DocumentWorkspace&) = delete;
    DocumentWorkspace& operator=(const DocumentWorkspace&) = delete;

    const std::string& dir() const { return dir_; }
    std::string Path(const std::string& name) const { return dir_ + "/" + name; }
    DocumentSettings Settings();
    // The forms database of the workspace.
    static FormsDatabase Database();
    SharedFormTable& shared() { return shared_; }

private:
    std::string dir_;
    SharedFormTable shared_;
};

// Forms of the workspace database (numbers are registry numbers).
inline constexpr std::uint16_t kTestSingle = 3;      // toasaa: single copy; cells 1 text, 2 amount, 3 long
inline constexpr std::uint16_t kTestMulti = 24;      // toabua: copies on demand, amounts
inline constexpr std::uint16_t kTestChild = 25;      // toaexp: copies on demand, linked from kTestMulti
inline constexpr std::uint16_t kTestQuebec = 30;     // toafta: a Quebec form
inline constexpr std::uint16_t kTestHighForm = 500;  // toabub: above the client-file range

}  // namespace quillon::testing
