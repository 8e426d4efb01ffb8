// Binds the window program's view opener to the form views. No Qt.
#pragma once

namespace quillon {

void InstallFormViews();

}  // namespace quillon
