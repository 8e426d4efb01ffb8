// What the application object needs of one open return document, and the
// factory that makes documents for New and Open. The return document
// implements it; tests use small stand-ins.
#pragma once

#include <memory>
#include <optional>
#include <string>

#include "core/document/return_document.h"
#include "core/model/form_model.h"

namespace quillon {

class AppDocument {
public:
    virtual ~AppDocument() = default;

    // New: a new return (taxpayer side). False when it could not be made.
    virtual bool New() = 0;
    // Open: asks for a client file and opens it with its spouse file.
    // False when cancelled or refused (the document is then discarded).
    virtual bool Open() = 0;
    // Runs the whole-return recalculation that follows an open.
    virtual void RecalculateAfterOpen() = 0;
    // Asks whether to save changes (Yes, No, Cancel) and saves on Yes.
    // True when the document may be closed.
    virtual bool QueryClose() = 0;
    virtual void Save() = 0;
    virtual void SaveAs() = 0;
    virtual void ChoosePrintFormat() = 0;
    virtual void SavePrintFormatAs() = 0;

    [[nodiscard]] virtual bool IsModified() const = 0;
    virtual void MarkModified() = 0;
    [[nodiscard]] virtual bool HasSpouseReturn() const = 0;
    [[nodiscard]] virtual int CurrentSide() const = 0;
    virtual void SelectSide(int side) = 0;
    virtual void SetRecalculationPending(bool pending) = 0;

    // The side's password lock. Passwords arrive upper-cased and cut to 8
    // characters; the document keeps only what lets it check them.
    [[nodiscard]] virtual bool HasPassword(int side) const = 0;
    [[nodiscard]] virtual bool CheckPassword(int side, const std::string& password) const = 0;
    virtual void SetPassword(int side, const std::string& password) = 0;
    virtual void ClearPassword(int side) = 0;
    [[nodiscard]] virtual std::string TaxpayerFileName() const = 0;

    // The active view: its location, whether it has the focus, its menus.
    [[nodiscard]] virtual std::optional<Location> ActiveViewLocation() const = 0;
    [[nodiscard]] virtual bool ActiveViewHasFocus() const = 0;
    virtual void UpdateActiveViewMenus() = 0;
    virtual void CloseAllViews() = 0;

    // Document messages (100 with a location; the others without).
    virtual void DocumentMessage(int message, const Location* location) = 0;
    // Commands the application passes on (to the document, then its view).
    virtual void DoCommand(int command) = 0;
};

class DocumentFactory {
public:
    virtual ~DocumentFactory() = default;
    [[nodiscard]] virtual std::unique_ptr<AppDocument> CreateDocument() = 0;
};

}  // namespace quillon
