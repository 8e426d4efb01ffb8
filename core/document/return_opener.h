// Opening a client file as a return of its own, as the Open command does:
// the file is read, then recalculated as the file asks. Used by the script
// driver and by the commands that print many client files.
#pragma once

#include "core/files/file_utils.h"

#include <memory>
#include <string>

namespace quillon {

class DocumentHost;
class ReturnDocument;
struct DocumentSettings;

// The directory and name of a path (made absolute).
FileSpec SpecOfPath(const std::string& path);

// Null when the file cannot be opened.
std::unique_ptr<ReturnDocument> OpenClientReturn(DocumentHost& host, const DocumentSettings& settings,
                                                 const std::string& path);

}  // namespace quillon
