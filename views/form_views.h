// Binds the window program's view opener to the form views.
#pragma once

namespace quillon {

void InstallFormViews();

}  // namespace quillon
