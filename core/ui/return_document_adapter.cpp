// The application's document operations over a ReturnDocument, and the
// factory of such documents.
#include "core/ui/return_document_adapter.h"

#include "core/document/client_file.h"
#include "core/document/document_host.h"
#include "core/document/engine_hooks.h"

namespace quillon {

// Passes the application's document calls on to the ReturnDocument it owns, most of them straight
// through. The exceptions prepare something first: recalculation after opening resets the form
// position, and view queries allow for there being no active view. The factory chooses the
// settings for each new adapter and hands on its host, which is held by reference and so must
// outlive the factory.
ReturnDocumentAdapter::ReturnDocumentAdapter(DocumentHost& host, DocumentSettings settings)
    : document_(host, std::move(settings))
{}

void ReturnDocumentAdapter::RecalculateAfterOpen()
{
    // `position` is a reference, so the reset changes the document's own position before the
    // engine hook receives it. The year, version and warning flag come from the header of side 0,
    // whichever side is selected.
    FormPosition& position = document_.position();
    position.cell = 0;
    position.copy = -1;
    position.form = -1;
    const ReturnFileHeader& header = document_.header(0);
    ProgramEngineHooks().recalculateReturn(position, header.warnAfterOpen, header.year, header.version);
}

bool ReturnDocumentAdapter::HasPassword(int side) const
{
    // The cast lets this const method call header() on a non-const document; only the password
    // state is read.
    return const_cast<ReturnDocument&>(document_).header(side).HasPassword();
}

bool ReturnDocumentAdapter::CheckPassword(int side, const std::string& password) const
{
    // The namespace must be spelled out: inside the class, plain CheckPassword finds this member
    // and hides the free function.
    return quillon::CheckPassword(const_cast<ReturnDocument&>(document_).header(side), password);
}

void ReturnDocumentAdapter::SetPassword(int side, const std::string& password)
{
    document_.SetSidePassword(side, password);
}

std::optional<Location> ReturnDocumentAdapter::ActiveViewLocation() const
{
    if (const DocumentView* view = document_.activeView()) return view->location;
    return std::nullopt;
}

bool ReturnDocumentAdapter::ActiveViewHasFocus() const
{
    const DocumentView* view = document_.activeView();
    return view && view->HasFocus();
}

void ReturnDocumentAdapter::UpdateActiveViewMenus()
{
    if (DocumentView* view = document_.activeView()) view->UpdateMenus();
}

void ReturnDocumentAdapter::DocumentMessage(int message, const Location* location)
{
    document_.DocumentMessage(static_cast<std::uint32_t>(message), location);
}

std::unique_ptr<AppDocument> ReturnDocumentFactory::CreateDocument()
{
    // Fixed settings win; otherwise the options are read anew on each call. `settings` is a copy,
    // so moving from it below leaves fixed_ intact for the next document.
    std::optional<DocumentSettings> settings = fixed_ ? fixed_ : DocumentSettingsFromOptions();
    if (!settings) return nullptr;
    return std::make_unique<ReturnDocumentAdapter>(host_, std::move(*settings));
}

}  // namespace quillon
