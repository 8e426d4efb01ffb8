// The AutoText phrases: one list per language in the INI file
// "Autotext.ini", keys "0", "1", ... in list order without gaps, values in
// the PC character set with "=", ";", "\", control characters and a blank
// at the end written as "\xHH" (the INI reader's rules would cut them). No
// Qt.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace quillon {

inline constexpr const char* kAutoTextFileName = "Autotext.ini";
inline constexpr std::size_t kAutoTextMaxPhrases = 100;
inline constexpr std::size_t kAutoTextMaxLength = 1023;

// The phrases of the language's section, converted to the program's
// character set: up to the first missing key, at most 100, each at most
// 1023 characters. A missing file or section gives an empty list.
std::vector<std::string> LoadAutoText(const std::filesystem::path& file, bool french);

// Writes the first 100 phrases as keys 0..k-1 and deletes the keys from k
// up to `loadedCount` that the earlier list held, in one replacement of the
// file (the old list or the new one, whatever strikes). False when the file
// cannot be written.
bool SaveAutoText(const std::filesystem::path& file, bool french, const std::vector<std::string>& phrases,
                  std::size_t loadedCount);

}  // namespace quillon
