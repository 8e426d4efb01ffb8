// Reading and writing the AutoText phrases of one language.
#include "core/settings/autotext.h"

#include "core/settings/ini_settings.h"
#include "core/text/charset.h"

namespace quillon {

namespace {

const char* SectionOf(bool french)
{
    return french ? "French" : "English";
}

}  // namespace

std::vector<std::string> LoadAutoText(const std::filesystem::path& file, bool french)
{
    std::vector<std::string> phrases;
    for (std::size_t i = 0; i < kAutoTextMaxPhrases; ++i) {
        std::optional<std::string> value = IniReadKey(file, SectionOf(french), std::to_string(i));
        if (!value) break;
        if (value->size() > kAutoTextMaxLength) value->resize(kAutoTextMaxLength);
        phrases.push_back(OemToAnsi(*value));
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
        keys.push_back({std::to_string(k), AnsiToOem(phrases[k])});
    for (std::size_t stale = k; stale < loadedCount && stale < kAutoTextMaxPhrases; ++stale)
        keys.push_back({std::to_string(stale), std::nullopt});
    return keys.empty() || IniWriteKeys(file, SectionOf(french), keys);
}

}  // namespace quillon
