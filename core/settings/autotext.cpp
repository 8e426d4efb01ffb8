// Reading and writing the AutoText phrases of one language.
#include "core/settings/autotext.h"

#include "core/settings/ini_settings.h"
#include "core/text/byte_escapes.h"
#include "core/text/charset.h"

#include <string_view>

namespace quillon {

namespace {

const char* SectionOf(bool french)
{
    return french ? "French" : "English";
}

// The INI reader ends a value at its next "=" or ";", drops the blanks at
// the end of a line, and a line end starts another line: those bytes, "\"
// and the other control characters are written as "\x" and two
// hexadecimal digits, so that a phrase comes back as it was typed.
bool NeedsEscape(std::string_view phrase, std::size_t i)
{
    const auto c = static_cast<unsigned char>(phrase[i]);
    const bool last = i + 1 == phrase.size();
    return c < 0x20 || c == 0x7F || c == '=' || c == ';' || c == '\\' || (last && c == ' ');
}

}  // namespace

std::vector<std::string> LoadAutoText(const std::filesystem::path& file, bool french)
{
    std::vector<std::string> phrases;
    for (std::size_t i = 0; i < kAutoTextMaxPhrases; ++i) {
        const std::optional<std::string> value = IniReadKey(file, SectionOf(french), std::to_string(i));
        if (!value) break;
        // A "\" that starts no escape was written before phrases were escaped.
        std::string phrase = UnescapeBytes(*value, false).value_or(*value);
        if (phrase.size() > kAutoTextMaxLength) phrase.resize(kAutoTextMaxLength);
        phrases.push_back(OemToAnsi(phrase));
    }
    return phrases;
}

bool SaveAutoText(const std::filesystem::path& file, bool french, const std::vector<std::string>& phrases,
                  std::size_t loadedCount)
{
    // One replacement of the file: a failure or a kill leaves the old list
    // or the new one, never a mixture.
    std::vector<IniKeyChange> keys;
    std::size_t k = 0;
    for (; k < phrases.size() && k < kAutoTextMaxPhrases; ++k)
        keys.push_back({std::to_string(k), EscapeBytes(AnsiToOem(phrases[k]), NeedsEscape)});
    for (std::size_t stale = k; stale < loadedCount && stale < kAutoTextMaxPhrases; ++stale)
        keys.push_back({std::to_string(stale), std::nullopt});
    return keys.empty() || IniWriteKeys(file, SectionOf(french), keys);
}

}  // namespace quillon
