// Scripted host, recording view and workspace for document tests.
// Real documents and files in scratch folders; no Qt, no engine.
#include "tests/support/document_fixtures.h"

#include "core/document/print_format.h"
#include "core/files/file_bytes.h"

#include <cstdlib>
#include <filesystem>
#include <stdexcept>

namespace quillon::testing {

void ScriptedHost::ShowMessage(int number, const std::vector<std::string>& args)
{
    shown.push_back({number, args});
}

Answer ScriptedHost::AskQuestion(int number, const std::vector<std::string>& args, bool)
{
    // Questions go into the same list as messages, so Numbers gives the order of both together.
    shown.push_back({number, args});
    if (answers.empty()) {
        return Answer::kYes;
    }
    const Answer answer = answers.front();
    answers.pop_front();
    return answer;
}

std::optional<std::string> ScriptedHost::PromptPassword(int)
{
    // Counted before the script is looked at, so cancelled prompts count too. A nullopt entry
    // cancels at that point of the script and lets later entries answer later prompts.
    ++passwordPrompts;
    if (passwords.empty()) {
        return std::nullopt;
    }
    auto answer = passwords.front();
    passwords.pop_front();
    return answer;
}

bool ScriptedHost::ChooseFileToOpen(FileSpec& spec)
{
    // An exhausted script and an empty entry both cancel and leave `spec` untouched, but only the
    // entry is consumed. With {nullopt, A} the first call returns false, the second gives A, and a
    // third returns false again.
    if (files.empty() || !files.front()) {
        if (!files.empty()) {
            files.pop_front();
        }
        return false;
    }
    spec = *files.front();
    files.pop_front();
    return true;
}

bool ScriptedHost::ChooseFileToSave(FileSpec& spec, ReturnFileHeader&)
{
    // Opening and saving draw on the one `files` queue, so a test lists its choices in the order
    // the dialogs come up.
    return ChooseFileToOpen(spec);
}

void ScriptedHost::CreateView(ReturnDocument& document, const Location& location, std::uint8_t viewKind)
{
    // The host owns the view. Unregistering it from the document does not destroy it, so a test
    // can still read its flags after it was closed or discarded.
    created.push_back(std::make_unique<RecordingView>(document, location, viewKind));
}

std::vector<int> ScriptedHost::Numbers() const
{
    std::vector<int> numbers;
    for (const ShownMessage& message : shown) {
        numbers.push_back(message.number);
    }
    return numbers;
}

FormsDatabase DocumentWorkspace::Database()
{
    const auto T = CellType::kText;
    const auto A = CellType::kAmount;
    const auto L = CellType::kLong;
    // Types are listed from cell 0, and cells past the list are amounts: form 1 has an amount, a
    // text and then an amount. The trailing 1 marks form 217 as shared, while for kTestQuebec the
    // zeros fill the shared and view-kind arguments so that its 1 sets `quebec`.
    return MakeFormsDatabase({
        FormShape(1, 0, 3, {A, T}),                           // towsnd
        FormShape(2, 0, 160, std::vector<CellType>(160, T)),  // towefl
        FormShape(kTestSingle, 0, 6, {A, T, A, L, A, A}),
        FormShape(kTestMulti, 1, 8),
        FormShape(kTestChild, 1, 5),
        FormShape(kTestQuebec, 0, 4, {}, 0, 0, 1),
        FormShape(199, 0, 12, {A, A, A, A, A, A, A, A, A, A, T, L}),  // towclt
        FormShape(216, 0, 3, {A, T}),                                 // towdep
        FormShape(217, 0, 4, {A, T, A}, 1),                           // towdft, shared
        FormShape(237, 0, 75, std::vector<CellType>(75, T)),          // towidt
        FormShape(267, 0, 124, std::vector<CellType>(124, T)),        // towpip
        FormShape(kTestHighForm, 1, 4),
    });
}

DocumentWorkspace::DocumentWorkspace()
{
    std::string pattern = (std::filesystem::temp_directory_path() / "quillon-doc-XXXXXX").string();
    // mkdtemp writes the chosen name over the X's in place, so it needs the string's own writable
    // buffer, and `pattern` then holds the real directory. Setup errors throw, so no test body
    // runs on a half-made workspace.
    if (::mkdtemp(pattern.data()) == nullptr) {
        throw std::runtime_error("cannot make a workspace directory");
    }
    dir_ = pattern;
    if (!WriteFormsDatabaseFile(Path("frms.db"), Database())) {
        throw std::runtime_error("cannot write the forms database");
    }
    // The time is a fixed text rather than the clock's, so it does not vary between runs.
    const auto fmt = EncodePrintFormat(MakeDefaultPrintFormat(), "Mon Jan  1 00:00:00 1996");
    if (!WriteFileAtomically(Path(kDefaultPrintFormatName), fmt)) {
        throw std::runtime_error("cannot write the default print format");
    }
}

DocumentWorkspace::~DocumentWorkspace()
{
    std::error_code ignored;
    std::filesystem::remove_all(dir_, ignored);
}

DocumentSettings DocumentWorkspace::Settings()
{
    DocumentSettings settings;
    // Client files and print formats share the one directory. The preparer profile path is set
    // too, but the constructor writes no such file. `sharedForms` points into this workspace,
    // which must therefore outlive the documents using these settings.
    settings.clientsDirectory = dir_;
    settings.fmtsDirectory = dir_;
    settings.formsDatabasePath = Path("frms.db");
    settings.preparerProfilePath = Path(kPreparerProfileName);
    settings.sharedForms = &shared_;
    return settings;
}

}  // namespace quillon::testing
