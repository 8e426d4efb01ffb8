// What a return document needs of the window program: the open and save
// dialogs for client files, the list of open documents and the active one,
// the forms manager's events, and views (report windows; the form views are
// not available yet). Messages and
// questions come from the message boxes. Private to platform/ and app/.
#pragma once

#include "core/document/document_host.h"
#include "core/ui/application.h"

namespace quillon {

// The Load (save false) and Save Print Format dialogs over the formats
// folder, installed by the views layer; without them the commands say that
// they are not available.
using PrintFormatChooser = bool (*)(bool save, const std::string& folder, std::string& name,
                                    std::array<std::string, kPrintFormatDescriptions>& lines);
void SetPrintFormatChooser(PrintFormatChooser chooser);

class QtDocumentHost final : public MessageBoxDocumentHost {
public:
    explicit QtDocumentHost(AppServices& services) : services_(services) {}
    // The application whose document list the documents see.
    void SetApplication(ApplicationObject* application) { application_ = application; }
    // The frame whose status bar and menus the views use.
    void SetFrame(FrameHost* frame) { frame_ = frame; }

    bool ChooseFileToOpen(FileSpec& spec) override;
    bool ChooseFileToSave(FileSpec& spec, ReturnFileHeader& header) override;
    void CreateView(ReturnDocument& document, const Location& location, std::uint8_t viewKind) override;
    std::vector<ReturnDocument*> OpenDocuments() override;
    void ActivateDocument(ReturnDocument& document) override;
    void SendToActiveDocument(std::uint32_t message, const Location* location) override;
    void FormsManagerEvent(int number) override { services_.FormsManagerUserEvent(number); }
    void RedrawFormsManager() override { services_.RedrawFormsManager(); }
    // AutoText with a document but no form view: the list only.
    void RunAutoTextDialog() override { services_.AutoText(); }
    bool AutomaticCalculation() override;
    // The wait cursor until the program is back in its event loop.
    void ShowBusyCursor() override;
    bool ChoosePrintFormatToLoad(std::string& name, std::array<std::string, kPrintFormatDescriptions>& lines) override;
    bool ChoosePrintFormatToSave(std::string& name, std::array<std::string, kPrintFormatDescriptions>& lines) override;

private:
    // The formats folder of the active return ("" without one).
    std::string FormatsFolder() const;

    AppServices& services_;
    ApplicationObject* application_ = nullptr;
    FrameHost* frame_ = nullptr;
};

}  // namespace quillon
