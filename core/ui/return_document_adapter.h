// A return document as the application object sees it: the application's
// document operations carried out by a ReturnDocument, and the factory of
// such documents for New and Open.
#pragma once

#include <memory>

#include "core/document/return_document.h"
#include "core/ui/app_document.h"

namespace quillon {

class ReturnDocumentAdapter final : public AppDocument {
public:
    ReturnDocumentAdapter(DocumentHost& host, DocumentSettings settings);

    [[nodiscard]] ReturnDocument& Document() { return document_; }

    bool New() override { return document_.New(); }
    bool Open() override { return document_.Open(); }
    void RecalculateAfterOpen() override;
    bool QueryClose() override { return document_.QueryClose(); }
    void Save() override { document_.Save(); }
    void SaveAs() override { document_.SaveAs(); }
    void ChoosePrintFormat() override { document_.ChoosePrintFormat(); }
    void SavePrintFormatAs() override { document_.SavePrintFormatAs(); }
    bool IsModified() const override { return document_.IsModified(); }
    void MarkModified() override { document_.SetModified(true); }
    bool HasSpouseReturn() const override { return document_.HasSpouse(); }
    int CurrentSide() const override { return document_.currentSide(); }
    void SelectSide(int side) override { document_.SelectSide(side); }
    void SetRecalculationPending(bool pending) override { document_.SetRecalculationPending(pending); }
    bool HasPassword(int side) const override;
    bool CheckPassword(int side, const std::string& password) const override;
    void SetPassword(int side, const std::string& password) override;
    void ClearPassword(int side) override { document_.ClearSidePassword(side); }
    std::string TaxpayerFileName() const override { return document_.clientFile(0).name; }
    std::optional<Location> ActiveViewLocation() const override;
    bool ActiveViewHasFocus() const override;
    void UpdateActiveViewMenus() override;
    void CloseAllViews() override { document_.CloseAllViews(); }
    void DocumentMessage(int message, const Location* location) override;
    void DoCommand(int command) override { document_.DoCommand(command, 0); }

private:
    ReturnDocument document_;
};

// Makes return documents with the settings of the moment (the Clients and
// Fmts folders, the default print format, network locking); none when a
// folder setting cannot be used (message 900/43 has been shown).
class ReturnDocumentFactory final : public DocumentFactory {
public:
    explicit ReturnDocumentFactory(DocumentHost& host) : host_(host) {}
    // Documents with these settings instead of those of the INI files.
    ReturnDocumentFactory(DocumentHost& host, DocumentSettings settings) : host_(host), fixed_(std::move(settings)) {}
    std::unique_ptr<AppDocument> CreateDocument() override;

private:
    DocumentHost& host_;
    std::optional<DocumentSettings> fixed_;
};

}  // namespace quillon
