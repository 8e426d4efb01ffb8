// Message boxes, questions, side texts and document settings for return
// documents, through the message-box host and the resource files.
#include "core/document/document_host.h"

#include "core/settings/ini_settings.h"
#include "core/settings/message_box.h"
#include "core/settings/resource_files.h"

#include <algorithm>

namespace quillon {
namespace {

enum class Severity { kInformation, kWarning, kError };

// Messages of group 900 that are not information boxes.
Severity SeverityOf(int number)
{
    switch (number) {
        case 22:
        case 23:   // a client or profile file that is damaged or not ours
        case 24:   // a file that cannot be opened
        case 25:   // a file that cannot be written
        case 144:  // a save that the next open completes
        case 43:
        case 50:
        case 51:
            return Severity::kError;
        case 35:
        case 53:
        case 60:
        case 64:
        case 68:
        case 69:
        case 70:
        case 143:
            return Severity::kWarning;
        default:
            return Severity::kInformation;
    }
}

std::vector<MessageArg> ArgsOf(const std::vector<std::string>& args)
{
    return std::vector<MessageArg>(args.begin(), args.end());
}

}  // namespace

void MessageBoxDocumentHost::ShowMessage(int number, const std::vector<std::string>& args)
{
    const auto list = ArgsOf(args);
    switch (SeverityOf(number)) {
        case Severity::kInformation:
            ShowInformationV(number, list);
            break;
        case Severity::kWarning:
            ShowWarningV(number, list);
            break;
        case Severity::kError:
            ShowErrorV(number, list);
            break;
    }
}

Answer MessageBoxDocumentHost::AskQuestion(int number, const std::vector<std::string>& args, bool withCancel)
{
    const auto list = ArgsOf(args);
    const int result = withCancel ? AskYesNoCancelV(number, list) : AskYesNoV(number, list);
    if (result == kButtonYes) {
        return Answer::kYes;
    }
    return result == kButtonNo || !withCancel ? Answer::kNo : Answer::kCancel;
}

std::optional<std::string> MessageBoxDocumentHost::PromptPassword(int side)
{
    std::string answer;
    const std::vector<MessageArg> args = {MessageArg(SideText(side))};
    const int result = PromptForTextV(answer, 67, 67, 900, true, args);
    if (result != 1) {
        std::fill(answer.begin(), answer.end(), '\0');
        return std::nullopt;
    }
    return answer;
}

std::string MessageBoxDocumentHost::SideText(int side)
{
    return GetText(1100, static_cast<std::uint16_t>(side == 1 ? 1 : 0));
}

std::string MessageBoxDocumentHost::UntitledWord()
{
    const std::string word = GetText(1100, 2);
    return word.empty() ? std::string("Untitled") : word;
}

std::optional<DocumentSettings> DocumentSettingsFromOptions()
{
    const ProgramOptions& options = CurrentOptions();
    // Message 43 names the folder the setting gives (its key only when the
    // setting is missing or empty).
    const auto folderOf = [](IniKey key, const char* name) {
        const auto text = IniGetString(MakeSetting(IniSection::Path, key));
        return text && !text->empty() ? *text : std::string(name);
    };
    const auto clients = DirectorySetting(IniKey::Clients);
    if (!clients) {
        ShowError(43, folderOf(IniKey::Clients, "Clients"));
        return std::nullopt;
    }
    const auto format = DefaultPrintFormatSpec(options);
    if (!format) {
        ShowError(43, folderOf(IniKey::Fmts, "Fmts"));
        return std::nullopt;
    }
    DocumentSettings settings;
    settings.clientsDirectory = clients->string();
    settings.fmtsDirectory = format->directory.string();
    if (!format->name.empty()) {
        settings.defaultPrintFormat = WithPrintFormatExtension(format->name);
    }
    settings.networkLocking = options.Has(ProgramOptions::kNetworkLock);
    return settings;
}

}  // namespace quillon
