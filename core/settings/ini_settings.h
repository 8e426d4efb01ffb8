// core/settings: the INI settings, the resource files and their compiler,
// and the numbered message boxes built from the resources. May use
// core/base, core/text and core/files.
//
// The program's settings: its own line-based INI engine over the user INI
// ("K5R_USR.ini" or the name from DER95) and the system INI ("K5R_SYS.ini"),
// settings addressed by (section index, key number), the per-user window
// settings file, and the user-settings record ProgramOptions with its load
// and save. Plain files only; no Qt, no message boxes.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace quillon {

// A setting: section index in the low 16 bits, key number in the high 16.
using IniSetting = std::uint32_t;

enum class IniSection : std::uint16_t {
    Path = 0,
    Resources = 1,
    FormsManager = 2,
    Print = 3,
    Application = 4,
    EFile = 5,
    CustomColors = 6,
    CharColors = 7,
    GraphColors = 8,
    DefaultColors = 9,
    English = 10,
    French = 11,
};

// Key numbers 100..187 name the keys of the fixed name table; keys below 100
// are written as their decimal number (numbered lists).
enum class IniKey : std::uint16_t {
    Clients = 100,
    Batch,
    Forms,
    CorvexPath,
    Fmts,
    Received,
    Resources,
    TempFiles,
    ApplicFormat,
    Title,
    Description,
    DefaultPrintFormat,
    Calc_On,
    PrinterTimeOut,
    Assume_Download,
    Close_F5,
    Use_French,
    PrintSettings1,
    PrintSettings2,
    Mode_50_lines,
    Color_scheme,
    Network_lock,
    File_max_open,
    File_limit,
    Federal_Dest,
    Quebec_Dest,
    EPS_Dest,
    Advanced_User,
    Corvex,
    Modem,
    Port,
    Baud,
    Line,
    Protocol,
    Transmission_Type,
    Batch_Number,
    ISA_Number,
    GS_Number,
    Reception_Number,
    Transmission_Number,
    SanityCheck,
    FirstColor = 141,  // Menu_Bg; the 47 colour keys run 141..187 in colour-table order
    LastColor = 187,
};

inline constexpr int kColorKeyCount = 47;

constexpr IniSetting MakeSetting(IniSection section, std::uint16_t key)
{
    return static_cast<IniSetting>(section) | (static_cast<IniSetting>(key) << 16);
}
constexpr IniSetting MakeSetting(IniSection section, IniKey key)
{
    return MakeSetting(section, static_cast<std::uint16_t>(key));
}

// "Path" ... "French" (written in the file in brackets); empty for an index
// above 11.
std::string_view IniSectionName(std::uint16_t section);
// The key's name: decimal text below 100, the table name for 100..187,
// empty above.
std::string IniKeyName(std::uint16_t key);

// ---- The engine, by names (the numbered interface below maps onto it) ----
// Section names are given without their brackets.

// Reads a key the way the program always has: lines of at most 79
// characters (a longer line continues as the next line), a last line without
// a line end ignored, ";" starts a comment, the section name compared without
// regard to case, the key compared exactly (blanks count), the value ending
// at a second "=". Nothing when the file, the section or the key is missing.
std::optional<std::string> IniReadKey(const std::filesystem::path& file, std::string_view section,
                                      std::string_view key);

// Writes or (value nullopt) removes a key: lines of any length are kept, the
// key is matched without regard to case (comment lines never match), a
// missing section is appended after an empty line, a missing file is
// created. The new file is written beside the old one, synced and renamed
// over it, so a failure leaves the old file whole. False when the file or
// its temporary file cannot be written.
bool IniWriteKey(const std::filesystem::path& file, std::string_view section, std::string_view key,
                 const std::optional<std::string>& value);

// A key to write, or (value nullopt) to remove.
struct IniKeyChange {
    std::string key;
    std::optional<std::string> value;
};

// Writes or removes several keys of one section as IniWriteKey does, in one
// replacement of the file: it holds every change or none of them. Keys the
// section lacks are added at its end in the order given.
bool IniWriteKeys(const std::filesystem::path& file, std::string_view section, std::span<const IniKeyChange> keys);

// ---- The program's two INI files ----

inline constexpr const char* kDefaultUserIniName = "K5R_USR.ini";
inline constexpr const char* kSystemIniName = "K5R_SYS.ini";

// The user INI file name (relative names are looked up in the current
// directory); an empty name restores "K5R_USR.ini".
void SetUserIniName(std::string_view name);
const std::string& UserIniName();
// The system INI file name; tests point it elsewhere. Empty restores
// "K5R_SYS.ini".
void SetSystemIniName(std::string_view name);
const std::string& SystemIniName();

// The user INI name from an environment list ("NAME=value" entries): the
// first entry whose first six characters are "DER95=" (any case) with a
// non-empty value. Nothing otherwise.
std::optional<std::string> UserIniNameFromEnvironment(std::span<const char* const> environment);

// Without a file: the user INI, then the system INI. With one: only that file.
std::optional<std::string> IniGetString(IniSetting setting, const std::filesystem::path* file = nullptr);
// Into the given file or the user INI; nullopt removes the key. False on a
// write failure.
bool IniPutString(IniSetting setting, const std::optional<std::string>& value,
                  const std::filesystem::path* file = nullptr);
// Decimal; `value` is left unchanged when the key is missing. The text is
// read up to 25 characters and converted like atol (leading digits, 0 when
// none). True when found.
bool IniGetInt(IniSetting setting, long& value, const std::filesystem::path* file = nullptr);
bool IniPutInt(IniSetting setting, long value, const std::filesystem::path* file = nullptr);
// "0x%lX"; `value` unchanged when the key is missing or does not scan.
bool IniGetHex(IniSetting setting, std::uint32_t& value, const std::filesystem::path* file = nullptr);
// Written as "0x%08lX".
bool IniPutHex(IniSetting setting, std::uint32_t value, const std::filesystem::path* file = nullptr);

// [Path] TempFiles; nothing when it is set in neither file.
std::optional<std::string> LoadTempDirSetting();
bool SaveTempDirSetting(const std::string& directory);

// ---- The per-user window settings (section [QuillonApp]) ----

inline constexpr const char* kWindowSettingsSection = "QuillonApp";

// $XDG_CONFIG_HOME/quillon/quillon.ini, or ~/.config/quillon/quillon.ini;
// a test may set another file (empty restores the default).
std::filesystem::path WindowSettingsFile();
void SetWindowSettingsFile(const std::filesystem::path& file);
// The decimal value of a key of [QuillonApp], or `fallback`.
long WindowSettingGetInt(std::string_view key, long fallback);
// Creates the folder when needed; false when the file cannot be written.
bool WindowSettingPutInt(std::string_view key, long value);

// ---- User settings ----

// The print engine's values carried by the settings files (printer time-out
// and the two "w%df%d" settings).
struct PrintEngineSettings {
    int printerTimeOut = 20;
    int widthSetting = 0;  // the "w" number of PrintSettings2
    int fontSetting = 0;   // the "f" number of PrintSettings2
};

struct ProgramOptions {
    // bit 0 changed; 1 Calc_On; 2 Close_F5; 5 Use_French; 6 Mode_50_lines;
    // 7-13 Color_scheme; 14 Network_lock; 15 File_max_open.
    std::uint16_t flags = 0;
    std::uint16_t limits = 0;        // bits 0-5 File_limit (a signed 6-bit value)
    std::string defaultPrintFormat;  // at most 29 characters

    static constexpr std::uint16_t kChanged = 1u << 0;
    static constexpr std::uint16_t kCalcOn = 1u << 1;
    static constexpr std::uint16_t kCloseF5 = 1u << 2;
    static constexpr std::uint16_t kUseFrench = 1u << 5;
    static constexpr std::uint16_t kMode50Lines = 1u << 6;
    static constexpr std::uint16_t kNetworkLock = 1u << 14;
    static constexpr std::uint16_t kFileMaxOpen = 1u << 15;
    static constexpr int kColorSchemeShift = 7;
    static constexpr std::uint16_t kColorSchemeMask = 0x7Fu << kColorSchemeShift;

    bool Has(std::uint16_t bit) const { return (flags & bit) != 0; }
    void Set(std::uint16_t bit, bool on) { flags = on ? (flags | bit) : (flags & ~bit); }
    bool Changed() const { return Has(kChanged); }
    bool CalcOn() const { return Has(kCalcOn); }
    bool UseFrench() const { return Has(kUseFrench); }
    int ColorScheme() const { return (flags & kColorSchemeMask) >> kColorSchemeShift; }
    void SetColorScheme(int scheme);
    // File_limit read as a signed 6-bit value (-32..31).
    int FileLimit() const;
    void SetFileLimit(int limit);
};

// The program's one options record and print-engine values.
ProgramOptions& CurrentOptions();
PrintEngineSettings& CurrentPrintEngineSettings();

// Reads the options from `file`, or with none from the user INI then the
// system INI. A key missing from both keeps the option's previous value.
// PrintSettings2 absent: both print settings 0 and the time-out 20; then
// PrinterTimeOut sets the time-out (20 when absent). Clears the changed bit.
void LoadUserSettings(const std::filesystem::path* file, ProgramOptions& options, PrintEngineSettings& print);
// Writes every option key, [Print] DefaultPrintFormat, PrintSettings2 and
// PrinterTimeOut into the user INI and clears the changed bit. False when a
// write failed (the bit then stays set).
bool SaveUserSettings(ProgramOptions& options, const PrintEngineSettings& print);
// Stores the name (cut to 29 characters) and sets the changed bit.
void SetDefaultPrintFormatName(std::string_view name, ProgramOptions& options);

// A directory setting as a usable folder: relative values are taken from the
// current directory; nothing when the setting is missing or names no
// existing folder (callers show message 900/43 and refuse the operation).
std::optional<std::filesystem::path> DirectorySetting(IniKey key);
// The default print-format file: the folder [Path] Fmts, the options' name
// (the file name itself), the type ".fmt". Nothing when the Fmts folder
// cannot be resolved.
struct PrintFormatFileSpec {
    std::filesystem::path directory;
    std::string name;
    std::string type = ".fmt";
    std::filesystem::path FullPath() const { return directory / name; }
};
std::optional<PrintFormatFileSpec> DefaultPrintFormatSpec(const ProgramOptions& options);

}  // namespace quillon
