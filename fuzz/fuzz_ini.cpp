// Fuzz target: the INI reader and writer over arbitrary file contents. The
// input is written to a private file, read for a few keys, written to, and
// read again as the program's options. Must never crash or leak.
#include "core/settings/ini_settings.h"

#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static const std::string folder = [] {
        char pattern[] = "/tmp/quillon-fuzz-ini-XXXXXX";
        const char* made = ::mkdtemp(pattern);
        return std::string(made ? made : "/tmp");
    }();
    const std::string file = folder + "/t.ini";
    if (std::FILE* f = std::fopen(file.c_str(), "wb")) {
        std::fwrite(data, 1, size, f);
        std::fclose(f);
    }
    (void)quillon::IniReadKey(file, "Path", "Clients");
    (void)quillon::IniReadKey(file, "Application", "Calc_On");
    (void)quillon::IniReadKey(file, "", "=");
    (void)quillon::IniWriteKey(file, "Application", "Calc_On", std::string("1"));
    (void)quillon::IniWriteKey(file, "Path", "Clients", std::nullopt);
    (void)quillon::IniReadKey(file, "Application", "Calc_On");
    // The program's options and print values as start-up reads them.
    const std::filesystem::path path(file);
    quillon::ProgramOptions options;
    quillon::PrintEngineSettings print;
    quillon::LoadUserSettings(&path, options, print);
    std::remove(file.c_str());
    return 0;
}
