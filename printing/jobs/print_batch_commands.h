// The Print Batch and Print Service menu commands: the open returns are
// closed, the user chooses the client files (and for a batch its print
// format and language in the Print Batch dialog), and the files are printed
// with the forms manager hidden.
#pragma once

#include "core/ui/application.h"
#include "core/ui/window_object.h"

#include <filesystem>
#include <string>
#include <vector>

namespace quillon {

// Print Batch (125): the language of the print, the batch's print format
// (the entries of the formats folder, with the description of the chosen
// one) and the print options. OK stores the language in the default options.
class PrintBatchDialog final : public DialogObject {
public:
    explicit PrintBatchDialog(std::filesystem::path formatsFolder);
    void OnCreate() override;
    void OnControl(int id, long information) override;

    // The chosen format's name (empty: none chosen), after OK.
    [[nodiscard]] const std::string& PrintFormat() const { return format_; }

private:
    std::filesystem::path formats_;
    std::vector<std::string> list_;
    std::string format_;
};

void PrintBatchCommand(const BatchPrintHost& host);
void PrintServiceCommand(const BatchPrintHost& host);

}  // namespace quillon
