// The document host's parts that need no window of their own: numbered
// messages, questions and the masked password prompt through the message
// boxes, the side texts from the resource files, and the document settings
// taken from the program's INI settings. The window frame derives from
// MessageBoxDocumentHost and adds the dialogs and views.
#pragma once

#include "core/document/return_document.h"

#include <optional>
#include <string>
#include <vector>

namespace quillon {

class MessageBoxDocumentHost : public DocumentHost {
public:
    // Information, warning or error box of group 900 as the message's
    // number calls for.
    void ShowMessage(int number, const std::vector<std::string>& args) override;
    // Question 27 asks Yes, No and Cancel; the others Yes and No.
    Answer AskQuestion(int number, const std::vector<std::string>& args, bool withCancel) override;
    // The masked prompt (900, 67) naming the side; the answer is wiped from
    // the prompt's buffer.
    std::optional<std::string> PromptPassword(int side) override;
    // Text (1100, side).
    std::string SideText(int side) override;
    // Text (1100, 2), in the program's language.
    std::string UntitledWord() override;
};

// The settings of new documents from the INI settings: the Clients and
// Fmts folders, the default print-format name and network locking. Nothing
// (after message 900/43 naming the setting) when a folder cannot be resolved.
std::optional<DocumentSettings> DocumentSettingsFromOptions();

}  // namespace quillon
