// Print Batch and Print Service as the menu runs them.
#include "printing/jobs/print_batch_commands.h"

#include "core/document/return_document.h"
#include "core/ui/resource_ui.h"
#include "core/ui/window_system.h"
#include "printing/devices/print_job_options.h"
#include "printing/jobs/print_batch.h"
#include "printing/jobs/print_dialogs.h"

#include <algorithm>

namespace quillon {

namespace {

// Both commands follow one path: the open returns are closed, the host's callbacks collect the
// user's choices, the forms manager is hidden, and the files go to the print run with an opener
// built from the host. A host may leave callbacks empty: without a chooser the command ends, and
// without the others that step is passed over or no return opens. The batch puts its dialog
// between choosing the files and printing, and the dialog object must live through the run because
// its format name is passed by reference.
constexpr std::size_t kMaxFormatName = 100;

// The forms manager is hidden, without idle recalculation, for as long as
// the object lives.
class FormsManagerHidden {
public:
    explicit FormsManagerHidden(const BatchPrintHost& host) : host_(host)
    {
        if (host_.showFormsManager) host_.showFormsManager(false);
    }
    // The destructor shows the forms manager again on every way out of the command, an exception
    // during printing included.
    ~FormsManagerHidden()
    {
        if (host_.showFormsManager) host_.showFormsManager(true);
    }
    FormsManagerHidden(const FormsManagerHidden&) = delete;
    FormsManagerHidden& operator=(const FormsManagerHidden&) = delete;

private:
    const BatchPrintHost& host_;
};

ReturnOpener OpenerOf(const BatchPrintHost& host)
{
    // The host is captured by reference, so the opener must not outlive it. A host without
    // openReturn gives null, which the print run takes as a file that cannot be opened.
    return [&host](const std::string& path) -> std::unique_ptr<ReturnDocument> {
        return host.openReturn ? host.openReturn(path) : nullptr;
    };
}

}  // namespace

PrintBatchDialog::PrintBatchDialog(std::filesystem::path formatsFolder)
    : DialogObject(kPrintBatchDialog), formats_(std::move(formatsFolder))
{}

void PrintBatchDialog::OnCreate()
{
    WindowSystem& w = *GetWindowSystem();
    w.SetControlChecked(Window(), ProgramUsesFrench() ? 4 : 3, true);
    list_ = ListPrintFormats(formats_, false);
    w.SetControlItems(Window(), 5, list_);
    // The returns are closed before the dialog: the first format is
    // offered and the description keeps its resource text.
    if (!list_.empty()) w.SelectItem(Window(), 5, 0);
    DialogObject::OnCreate();
}

void PrintBatchDialog::OnControl(int id, long information)
{
    WindowSystem& w = *GetWindowSystem();
    switch (id) {
        case kDialogOk: {
            DefaultPrintJobOptions().english = w.IsControlChecked(Window(), 3) ? 1 : 0;
            const int chosen = w.SelectedItem(Window(), 5);
            format_.clear();
            if (chosen >= 0 && static_cast<std::size_t>(chosen) < list_.size()) {
                const std::string& entry = list_[static_cast<std::size_t>(chosen)];
                // An entry reads as name, " : " and title, so the cut at the first '.', ' ' or ';'
                // leaves the bare name: "ABC : Summary" gives "ABC". Without any of these the
                // whole entry is taken, up to 100 characters.
                format_ = entry.substr(0, std::min(entry.find_first_of(". ;"), kMaxFormatName));
            }
            EndDialog(kDialogOk);
            return;
        }
        case kDialogCancel:
            EndDialog(kDialogCancel);
            return;
        case 3:
        case 4:
            w.SetControlChecked(Window(), id, true);
            return;
        case 5:
            if (information >= 0 && static_cast<std::size_t>(information) < list_.size())
                w.SetControlText(Window(), 7,
                                 PrintFormatDescription(formats_, list_[static_cast<std::size_t>(information)]));
            return;
        case 6: {
            PrintOptionsDialog options;
            (void)options.Run();
            return;
        }
        default:
            return;
    }
}

void PrintBatchCommand(const BatchPrintHost& host)
{
    if (host.closeReturns) host.closeReturns();
    std::vector<std::string> files;
    // The returns are already closed here, so a cancelled choice leaves them closed.
    if (!host.chooseBatchFiles || !host.chooseBatchFiles(files)) return;
    PrintBatchDialog dialog(host.formatsFolder);
    if (dialog.Run() != kDialogOk) return;
    // Made only after OK, so a cancelled dialog never hides the forms manager.
    FormsManagerHidden hidden(host);
    (void)PrintBatch(files, dialog.PrintFormat(), OpenerOf(host));
}

void PrintServiceCommand(const BatchPrintHost& host)
{
    if (host.closeReturns) host.closeReturns();
    PrintServiceRequest request;
    if (!host.chooseServiceJob || !host.chooseServiceJob(request)) return;
    PrintServiceJob job;
    job.federal = request.federal;
    job.provincial = request.provincial;
    job.copies = request.copies;
    job.office = request.officeNumber;
    job.client = request.clientNumber;
    job.region = request.regionCode;
    job.files = request.files;
    FormsManagerHidden hidden(host);
    (void)PrintService(job, OpenerOf(host));
}

}  // namespace quillon
