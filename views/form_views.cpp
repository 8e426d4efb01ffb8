// The window program opens the form views by view kind: 1 a table of the
// copies of a detail form, 2 a table of the copies linked under the view's
// copy, any other a form view (the letter windows come later and show
// their form as a plain form view meanwhile).
#include "views/form_views.h"

#include "platform/view_openers.h"
#include "views/cell_attachments.h"
#include "views/form_view.h"
#include "views/table_form_view.h"

namespace quillon {

void InstallFormViews()
{
    SetFormViewOpener([](ReturnDocument& document, const Location& location, FrameHost* frame, std::uint8_t kind) {
        switch (kind) {
            case 1:
                TableFormView::Open(document, location, frame);
                break;
            case 2:
                LinkedCopyFormView::Open(document, location, frame);
                break;
            default:
                FormView::Open(document, location, frame);
                break;
        }
    });
    SetAttachmentListOpener(
        [](ReturnDocument& document, const std::string& title) { ShowAttachedScheduleList(document, title); });
}

}  // namespace quillon
