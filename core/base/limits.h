// Limits of the program's records and files in one place. Every count or
// length read from a file is checked against one of these before anything
// is allocated. No I/O.
#pragma once

#include <cstddef>
#include <cstdint>

namespace quillon::limits {

inline constexpr std::size_t kStreamStringMax = 255;           // length-byte strings in streams
inline constexpr int kMaxFormNumber = 1023;                    // forms of a return are 1..1023
inline constexpr int kMaxCellsPerForm = 1024;                  // cells of one form copy
inline constexpr int kCalcUnitBytes = 100;                     // request bytes per side
inline constexpr int kPrintFormatEntries = 1024;               // print-format entries per side
inline constexpr std::size_t kMenuTreeEntries = 512;           // entries of one menu bar resource
inline constexpr std::size_t kMenuTextMax = 255;               // characters of one menu text
inline constexpr std::size_t kCopiesPerFormMax = 1000;         // copies of one form in a client file
inline constexpr std::size_t kCellsPerClientFileMax = 500000;  // cells the copies of one client file make
inline constexpr std::size_t kFormsDatabaseBytesMax = std::size_t{4} * 1024 * 1024;  // "frms.db"
inline constexpr std::size_t kSettingsFileBytesMax = std::size_t{1024} * 1024;       // an INI file

// True when [offset, offset + length) lies inside a buffer of `size` bytes,
// written so that it cannot overflow.
constexpr bool FitsIn(std::size_t offset, std::size_t length, std::size_t size)
{
    return offset <= size && length <= size - offset;
}

}  // namespace quillon::limits
