// A client file opened as a return and recalculated as the file asks.
#include "core/document/return_opener.h"

#include "core/document/engine_hooks.h"
#include "core/document/return_document.h"

#include <filesystem>

namespace quillon {

// Opens a client file as a document of its own: the path becomes an absolute directory and a name,
// the file is read, and only then does the engine recalculate with the warning flag, year and
// version from header 0.
FileSpec SpecOfPath(const std::string& path)
{
    const std::filesystem::path p = std::filesystem::absolute(path);
    FileSpec spec;
    spec.directory = p.parent_path().string();
    spec.name = p.filename().string();
    return spec;
}

std::unique_ptr<ReturnDocument> OpenClientReturn(DocumentHost& host, const DocumentSettings& settings,
                                                 const std::string& path)
{
    auto document = std::make_unique<ReturnDocument>(host, settings);
    // On failure the new document is destroyed here, before its header is looked at.
    if (!document->OpenFile(SpecOfPath(path))) return nullptr;
    const ReturnFileHeader& header = document->header(0);
    ProgramEngineHooks().recalculateReturn(document->position(), header.warnAfterOpen, header.year, header.version);
    return document;
}

}  // namespace quillon
