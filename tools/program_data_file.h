// Writing a data file of the built tree: replaced atomically, then made
// readable by every user of the machine (mode 0644), as program data is;
// only files that carry a client's data are kept to their owner.
#pragma once

#include "core/files/file_bytes.h"

#include <cstdint>
#include <span>
#include <string>
#include <sys/stat.h>

namespace quillon::tools {

// False when the file cannot be written or its mode cannot be set.
inline bool WriteProgramDataFile(const std::string& path, std::span<const std::uint8_t> bytes)
{
    return WriteFileAtomically(path, bytes) && ::chmod(path.c_str(), 0644) == 0;
}

}  // namespace quillon::tools
