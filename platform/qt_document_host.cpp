// Open and save dialogs for client files over Qt, and the document list
// of the application for the return documents.
#include "platform/qt_document_host.h"
#include "platform/view_openers.h"

#include <QApplication>
#include <QTimer>

#include "core/ui/return_document_adapter.h"
#include "core/ui/window_object.h"
#include "platform/client_file_dialog.h"
#include "platform/qt_text.h"
#include "platform/letter_window.h"
#include "platform/report_window.h"

namespace quillon {

namespace {

// Connects return documents to the Qt program: it runs the client file dialogs, opens views and
// gives access to the application's documents. CreateView picks the window from the view kind, and
// the form views and print format dialogs are reached through function pointers that other code
// installs. The application and frame are set after construction, so the methods that use the
// application check it for null first.
constexpr std::uint8_t kLetterViewKind = 4;
constexpr std::uint8_t kReportViewKind = 5;

}  // namespace

bool QtDocumentHost::ChooseFileToOpen(FileSpec& spec)
{
    return RunClientFileDialog(spec, nullptr);
}

bool QtDocumentHost::ChooseFileToSave(FileSpec& spec, ReturnFileHeader& header)
{
    return RunClientFileDialog(spec, &header);
}

// Kind 5 opens a report and kind 4 a letter. Other kinds go to the installed opener together with
// the kind itself, so that it can tell them apart. With no opener installed the user gets a
// message and no view is made.
void QtDocumentHost::CreateView(ReturnDocument& document, const Location& location, std::uint8_t viewKind)
{
    if (viewKind == kReportViewKind) {
        ReportWindow::Open(document, location, frame_);
        return;
    }
    if (viewKind == kLetterViewKind) {
        LetterWindow::Open(document, location, frame_);
        return;
    }
    if (FormViewOpener opener = CurrentFormViewOpener()) {
        opener(document, location, frame_, viewKind);
        return;
    }
    services_.NotAvailable(ProgramUsesFrench() ? "Affichage des formulaires" : "Form view");
}

namespace {
// Null until a setter runs. CreateView reads this pointer at each call, so an opener installed
// later serves the next view.
FormViewOpener g_formViewOpener = nullptr;
AttachmentListOpener g_attachmentListOpener = nullptr;
}  // namespace

void SetAttachmentListOpener(AttachmentListOpener opener)
{
    g_attachmentListOpener = opener;
}

AttachmentListOpener CurrentAttachmentListOpener()
{
    return g_attachmentListOpener;
}

void SetFormViewOpener(FormViewOpener opener)
{
    g_formViewOpener = opener;
}

FormViewOpener CurrentFormViewOpener()
{
    return g_formViewOpener;
}

// The pointers are borrowed from the adapters, so they must not be kept past the closing of a
// document. Documents of other classes fail the cast and are left out.
std::vector<ReturnDocument*> QtDocumentHost::OpenDocuments()
{
    std::vector<ReturnDocument*> documents;
    if (!application_) return documents;
    for (std::size_t i = 0; i < application_->CountDocuments(); ++i)
        if (auto* adapter = dynamic_cast<ReturnDocumentAdapter*>(application_->DocumentAt(i)))
            documents.push_back(&adapter->Document());
    return documents;
}

void QtDocumentHost::ActivateDocument(ReturnDocument& document)
{
    if (!application_) return;
    for (std::size_t i = 0; i < application_->CountDocuments(); ++i) {
        auto* adapter = dynamic_cast<ReturnDocumentAdapter*>(application_->DocumentAt(i));
        // Documents are matched by address, not by content. Without a match the active document
        // stays as it is.
        if (adapter && &adapter->Document() == &document) application_->SetActiveDocument(adapter);
    }
}

void QtDocumentHost::SendToActiveDocument(std::uint32_t message, const Location* location)
{
    if (application_) application_->SendToActiveDocument(static_cast<int>(message), location);
}

bool QtDocumentHost::AutomaticCalculation()
{
    return application_ ? application_->AutomaticCalculation() : true;
}

void QtDocumentHost::ShowBusyCursor()
{
    QApplication::setOverrideCursor(Qt::WaitCursor);
    // Qt stacks override cursors, so each call queues its own restore. The zero timer fires when
    // events are next processed, after the work that follows this call.
    QTimer::singleShot(0, [] { QApplication::restoreOverrideCursor(); });
}

namespace {
PrintFormatChooser g_formatChooser = nullptr;
}

void SetPrintFormatChooser(PrintFormatChooser chooser)
{
    g_formatChooser = chooser;
}

std::string QtDocumentHost::FormatsFolder() const
{
    auto* adapter = application_ ? dynamic_cast<ReturnDocumentAdapter*>(application_->GetActiveDocument()) : nullptr;
    return adapter ? adapter->Document().settings().fmtsDirectory : std::string();
}

bool QtDocumentHost::ChoosePrintFormatToLoad(std::string& name,
                                             std::array<std::string, kPrintFormatDescriptions>& lines)
{
    // The first argument tells the shared chooser which dialog to run: false loads, true saves.
    // Without a chooser, name and lines keep their values.
    if (g_formatChooser) return g_formatChooser(false, FormatsFolder(), name, lines);
    services_.NotAvailable(ProgramUsesFrench() ? "Charger un format d'impression" : "Load Print Format");
    return false;
}

bool QtDocumentHost::ChoosePrintFormatToSave(std::string& name,
                                             std::array<std::string, kPrintFormatDescriptions>& lines)
{
    if (g_formatChooser) return g_formatChooser(true, FormatsFolder(), name, lines);
    services_.NotAvailable(ProgramUsesFrench() ? "Enregistrer le format d'impression" : "Save Print Format");
    return false;
}

}  // namespace quillon
