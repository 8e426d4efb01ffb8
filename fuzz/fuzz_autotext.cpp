// Fuzz target: the AutoText list over arbitrary file contents. The input is
// written to a private file, both languages are read, and the English list
// is written back with one phrase fewer. Must never crash or leak.
#include "core/settings/autotext.h"

#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static const std::string folder = [] {
        char pattern[] = "/tmp/quillon-fuzz-autotext-XXXXXX";
        const char* made = ::mkdtemp(pattern);
        return std::string(made ? made : "/tmp");
    }();
    const std::string file = folder + "/Autotext.ini";
    if (std::FILE* f = std::fopen(file.c_str(), "wb")) {
        std::fwrite(data, 1, size, f);
        std::fclose(f);
    }
    (void)quillon::LoadAutoText(file, true);
    std::vector<std::string> phrases = quillon::LoadAutoText(file, false);
    const std::size_t loaded = phrases.size();
    if (!phrases.empty()) phrases.erase(phrases.begin());
    (void)quillon::SaveAutoText(file, false, phrases, loaded);
    (void)quillon::LoadAutoText(file, false);
    std::remove(file.c_str());
    return 0;
}
