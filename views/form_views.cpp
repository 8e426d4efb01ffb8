// The window program opens a form view for every view kind it does not
// build itself (the table and linked-copy views and the letter windows
// come later and show their form as a plain form view meanwhile). No Qt.
#include "views/form_views.h"

#include "platform/view_openers.h"
#include "views/form_view.h"

namespace quillon {

void InstallFormViews()
{
    SetFormViewOpener([](ReturnDocument& document, const Location& location, FrameHost* frame, std::uint8_t) {
        FormView::Open(document, location, frame);
    });
}

}  // namespace quillon
