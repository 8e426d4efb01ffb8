// The installed factory of printing surfaces.
#include "core/ui/print_surface.h"

namespace quillon {

namespace {
// A local static is set up on first use, so a factory may be installed even during static
// initialization. The reference lets the setter and the readers share one variable.
PrintSurfaceFactory& Factory()
{
    static PrintSurfaceFactory factory = nullptr;
    return factory;
}
}  // namespace

void SetPrintSurfaceFactory(PrintSurfaceFactory factory)
{
    Factory() = factory;
}

bool HasPrintSurfaceFactory()
{
    return Factory() != nullptr;
}

std::unique_ptr<PrintSurface> CreatePrintSurface(const std::string& outputFile, const std::string& documentName)
{
    if (!Factory()) return nullptr;
    return Factory()(outputFile, documentName);
}

}  // namespace quillon
