// The INI engine, the numbered settings and the user-settings record. The
// reader keeps the program's long-standing rules (exact key match, a last
// line without its line end is not read) but reads lines of any length; the
// writer keeps lines of any length and replaces the file atomically.
#include "core/settings/ini_settings.h"

#include "core/base/limits.h"
#include "core/files/file_bytes.h"
#include "core/files/temp_files.h"
#include "core/text/string_object.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <system_error>
#include <vector>

namespace quillon {
namespace {

// Reads and rewrites bracketed INI sections line by line, and builds the numbered settings, the
// window settings and the options record on that engine. A numbered setting is split into a
// section index and a key number, both are turned into names through the two tables here, and the
// names go to IniReadKey or IniWriteKey. Reads without an explicit file try the user INI and then
// the system INI, while writes without one go to the user INI. The file names live in module-level
// variables that callers may set first; the files are opened afresh for each read or write, so
// nothing is cached between calls.
constexpr std::array<std::string_view, 12> kSectionNames = {
    "Path",         "Resources",   "FormsManager", "Print",         "Application", "EFile",
    "CustomColors", "Char_Colors", "Graph_Colors", "DefaultColors", "English",     "French",
};

// Indexed by key number less 100, so the order must match IniKey: Fmts is 104 and its name stands
// at index 4. Inserting or moving a name would shift the keys after it to other names in the file.
constexpr std::array<std::string_view, 88> kKeyNames = {
    "Clients",
    "Batch",
    "Forms",
    "CorvexPath",
    "Fmts",
    "Received",
    "Resources",
    "TempFiles",
    "ApplicFormat",
    "Title",
    "Description",
    "DefaultPrintFormat",
    "Calc_On",
    "PrinterTimeOut",
    "Assume_Download",
    "Close_F5",
    "Use_French",
    "PrintSettings1",
    "PrintSettings2",
    "Mode_50_lines",
    "Color_scheme",
    "Network_lock",
    "File_max_open",
    "File_limit",
    "Federal_Dest",
    "Quebec_Dest",
    "EPS_Dest",
    "Advanced_User",
    "Corvex",
    "Modem",
    "Port",
    "Baud",
    "Line",
    "Protocol",
    "Transmission_Type",
    "Batch_Number",
    "ISA_Number",
    "GS_Number",
    "Reception_Number",
    "Transmission_Number",
    "SanityCheck",
    // The colour keys, in colour-table order.
    "Menu_Bg",
    "Menu_Fg",
    "Menu_Mnemonic",
    "Menu_Disabled",
    "Form_Manager_Bg",
    "Form_Manager_Fg",
    "Form_Manager_Border",
    "Form_Manager_Bmp_Fg",
    "Form_Manager_Diag_Bg",
    "Form_Manager_Diag_Fg",
    "Status_Bar_Bg",
    "Status_Bar_Fg",
    "Status_Bar_3D_TL",
    "Status_Bar_3D_BR",
    "Key_Applic_Bg",
    "Key_Asset_Bg",
    "Key_Attach_Bg",
    "Key_CCA_Bg",
    "Key_Client_Letter_Bg",
    "Key_Comparison_Bg",
    "Key_Diagnostics_Bg",
    "Key_Jacket_Sched_Bg",
    "Key_Profile_Bg",
    "Key_Report_Bg",
    "Key_Slip_Bg",
    "Key_Status_Bg",
    "Key_Stat_Report_Bg",
    "Key_Form_Fg",
    "Key_Form_Border",
    "Key_Form_Bmp_Bg",
    "Key_Form_Bmp_Fg",
    "Key_Browse_Select_Bg",
    "Key_Browse_Select_Fg",
    "Key_Input_Field_Bg",
    "Key_Input_Field_Fg",
    "Key_Calc_Field_Bg",
    "Key_Calc_Field_Fg",
    "Key_Override_Field_Fg",
    "Key_Overridden_Field_Fg",
    "Key_Dialog_Bg",
    "Key_Dialog_Fg",
    "Key_Control_Bg",
    "Key_Control_Fg",
    "Key_Control_Disabled",
    "Key_Control_Mnemonic",
    "Key_Control_Sbar_Bg",
    "Key_Control_Sbar_Fg",
};
// Ties the table's length to the key range 100 to 187. It catches a missing or surplus name but
// not two names in the wrong order.
static_assert(kKeyNames.size() == 187 - 100 + 1);

// The whole file; nothing when it is missing, is not a regular file (a FIFO
// never blocks the reader) or is larger than a settings file can be.
std::optional<std::string> ReadWholeFile(const std::filesystem::path& file)
{
    // An empty file comes back as an empty string, not as nothing. IniWriteKeys depends on the
    // difference: an empty file may be filled, while one that exists but cannot be read must not
    // be replaced.
    const FileBytes read = ReadFileBytes(file.string(), limits::kSettingsFileBytesMax);
    if (read.status != FileReadStatus::kOk) {
        return std::nullopt;
    }
    return std::string(read.bytes.begin(), read.bytes.end());
}

// Cuts a line at its first ";" and drops trailing blanks and tabs.
std::string_view StripComment(std::string_view line)
{
    // The comment goes first so that the blanks before it become trailing ones: "Baud=9600  ;
    // note" gives "Baud=9600". The result is a view into the caller's text and is valid only while
    // that text lives.
    if (const auto semi = line.find(';'); semi != std::string_view::npos) {
        line = line.substr(0, semi);
    }
    while (!line.empty() && (line.back() == ' ' || line.back() == '\t')) {
        line.remove_suffix(1);
    }
    return line;
}

std::string Bracketed(std::string_view section)
{
    std::string s = "[";
    s.append(section);
    s += ']';
    return s;
}

// Splits a file into whole lines: CR LF and a lone CR end a line like LF; a
// last line without a line end is kept.
std::vector<std::string> SplitLines(const std::string& text)
{
    // Empty lines are kept as empty strings so that a rewrite preserves them: "a\r\n\r\nb" gives
    // "a", "" and "b". The line ends themselves are dropped, and the writer adds its own.
    std::vector<std::string> lines;
    std::string current;
    for (std::size_t i = 0; i < text.size(); ++i) {
        char c = text[i];
        if (c == '\r') {
            if (i + 1 < text.size() && text[i + 1] == '\n') {
                ++i;
            }
            c = '\n';
        }
        if (c == '\n') {
            lines.push_back(std::move(current));
            // A moved-from string has an unspecified value, so it is cleared before the next line
            // is gathered.
            current.clear();
            continue;
        }
        current += c;
    }
    if (!current.empty()) {
        lines.push_back(std::move(current));
    }
    return lines;
}

// Writes `contents` to a new file beside `file`, syncs it and renames it
// over `file`. The old file stays whole when anything fails.
bool ReplaceFileAtomically(const std::filesystem::path& file, const std::string& contents)
{
    // The temporary file has to be in the target's own folder, because rename cannot move a file
    // from one file system to another. A bare name such as "K5R_USR.ini" has no parent, which
    // means the current directory.
    std::filesystem::path parent = file.parent_path();
    if (parent.empty()) {
        parent = ".";
    }
    std::string prefix(1, '.');
    prefix.append(file.filename().string()).append(1, '.');
    const auto temp = MakeTempFile(parent.string(), prefix);
    if (!temp) {
        return false;
    }
    const int fd = temp->fd;
    struct stat old {};
    // The renamed file is a new one, so it takes over the old file's permission bits. For a file
    // that did not exist, the mode is what an ordinary create would give: with a umask of 022,
    // 0666 becomes 0644.
    if (::stat(file.c_str(), &old) == 0) {
        (void)::fchmod(fd, old.st_mode & 07777);
    } else {
        // The umask can be read only by setting it, so it is set to 0 and put back at once. It
        // belongs to the whole process, so files created by another thread in between would see
        // the 0.
        const mode_t mask = ::umask(0);
        ::umask(mask);
        (void)::fchmod(fd, 0666 & ~mask);
    }
    bool ok = true;
    std::size_t done = 0;
    // write may take fewer bytes than asked for, so the loop goes on from `done` until everything
    // is out. An interrupted call is simply repeated.
    while (ok && done < contents.size()) {
        const ssize_t n = ::write(fd, contents.data() + done, contents.size() - done);
        if (n < 0) {
            if (errno == EINTR) {
                continue;
            }
            ok = false;
        } else {
            done += static_cast<std::size_t>(n);
        }
    }
    // The data must be on disk before the rename; otherwise a crash could leave the final name
    // pointing at incomplete contents.
    ok = ok && ::fsync(fd) == 0;
    // close stands on the left of && so that the descriptor is released even after an earlier
    // failure. Its own error counts as a failed write.
    ok = (::close(fd) == 0) && ok;
    if (ok && std::rename(temp->path.c_str(), file.c_str()) == 0) {
        return true;
    }
    std::remove(temp->path.c_str());
    return false;
}

// The two INI names are used as they stand at each access, so a relative name follows the current
// directory of that moment.
std::string g_userIniName = kDefaultUserIniName;
std::string g_systemIniName = kSystemIniName;
// Empty means that no override is set, and WindowSettingsFile then works out the path from the
// environment.
std::filesystem::path g_windowSettingsFile;

// Splits the setting into its halves: [Path] TempFiles is 0x006B0000, section 0 and key 107
// (0x6B). A section or key number outside the tables reads as a missing setting. With a file given
// there is no fallback to the other INI files.
std::optional<std::string> ReadSetting(IniSetting setting, const std::filesystem::path* file)
{
    const auto section = IniSectionName(static_cast<std::uint16_t>(setting & 0xFFFFu));
    const std::string key = IniKeyName(static_cast<std::uint16_t>(setting >> 16));
    if (section.empty() || key.empty()) {
        return std::nullopt;
    }
    if (file != nullptr) {
        return IniReadKey(*file, section, key);
    }
    // A key that is present but empty in the user INI counts as found, so it hides the system
    // INI's value. Only a missing key falls through.
    if (auto value = IniReadKey(g_userIniName, section, key)) {
        return value;
    }
    return IniReadKey(g_systemIniName, section, key);
}

}  // namespace

std::string_view IniSectionName(std::uint16_t section)
{
    return section < kSectionNames.size() ? kSectionNames[section] : std::string_view();
}

std::string IniKeyName(std::uint16_t key)
{
    // Numbers below 100 are list positions, so key 7 is written as "7". From 100 on, the unsigned
    // subtraction gives the table index, and 188 or more yields the empty name that callers treat
    // as invalid.
    if (key < 100) {
        return std::to_string(key);
    }
    if (key - 100u < kKeyNames.size()) {
        return std::string(kKeyNames[key - 100u]);
    }
    return {};
}

// Scans for the first section with this name and stops at the next line that starts with "[", so a
// second section of the same name is not searched. Within the section the first line with the key
// wins.
std::optional<std::string> IniReadKey(const std::filesystem::path& file, std::string_view section, std::string_view key)
{
    auto text = ReadWholeFile(file);
    if (!text || key.empty()) {
        return std::nullopt;
    }
    // A last line without its line end is not read.
    text->resize(text->find_last_of("\r\n") == std::string::npos ? 0 : text->find_last_of("\r\n") + 1);
    // The brackets are part of the comparison, so a header line must consist of exactly "[name]"
    // once its comment and trailing blanks are gone.
    const std::string header = Bracketed(section);
    bool inSection = false;
    for (const std::string& raw : SplitLines(*text)) {
        const std::string_view line = StripComment(raw);
        if (!inSection) {
            inSection = !line.empty() && line.front() == '[' && EqualsIgnoringCase(line, header);
            continue;
        }
        if (!line.empty() && line.front() == '[') {
            return std::nullopt;
        }
        // A cheap first-character test before the full comparison. key.front() is valid here
        // because an empty key was turned away at the top.
        if (line.empty() || line.front() != key.front()) {
            continue;
        }
        const auto eq = line.find('=');
        // When there is no "=", `eq` is npos and the whole line is taken as the key. The text
        // before "=" is not trimmed, so "Fmts =x" does not match "Fmts".
        if (line.substr(0, eq) != key) {
            continue;
        }
        // A key standing alone on its line is found with an empty value, which callers can tell
        // apart from a missing key.
        if (eq == std::string_view::npos) {
            return std::string();
        }
        const std::string_view rest = line.substr(eq + 1);
        // With the comment already cut off, "Title=a=b;c" gives "a": the value stops at the second
        // "=".
        return std::string(rest.substr(0, rest.find('=')));
    }
    return std::nullopt;
}

// Copies the file line by line into `out`, swapping or dropping the lines of the given keys, and
// then replaces the file in one step. `done` records which changes are settled, across the whole
// pass. Each key should appear once in `keys`, since a line is matched to the first change with
// its name.
bool IniWriteKeys(const std::filesystem::path& file, std::string_view section, std::span<const IniKeyChange> keys)
{
    const std::string header = Bracketed(section);
    const auto text = ReadWholeFile(file);
    std::error_code error;
    if (!text && std::filesystem::exists(file, error)) {
        return false;  // there but unreadable: never replaced by a file of these keys alone
    }
    std::string out;
    // Every line goes out with CR LF, whatever its old line end. This also completes an unfinished
    // last line, which IniReadKey would otherwise ignore.
    const auto emit = [&out](std::string_view line) {
        out.append(line);
        out += "\r\n";
    };
    std::vector<bool> done(keys.size(), false);
    // Writes a change at most once. A removal writes nothing but is still marked done, so it does
    // not count as left over at the end.
    const auto emitKey = [&](std::size_t i) {
        if (keys[i].value && !done[i]) {
            std::string line(keys[i].key);
            line += '=';
            line += *keys[i].value;
            emit(line);
        }
        done[i] = true;
    };
    const auto emitRest = [&] {
        for (std::size_t i = 0; i < keys.size(); ++i) {
            emitKey(i);
        }
    };
    const bool anyValue =
        std::any_of(keys.begin(), keys.end(), [](const IniKeyChange& k) { return k.value.has_value(); });
    // With no file, removals alone have nothing to do and create nothing. Otherwise the new file
    // holds just the header and the keys that have values.
    if (!text) {
        if (!anyValue) {
            return true;  // nothing to remove
        }
        emit(header);
        emitRest();
        return ReplaceFileAtomically(file, out);
    }
    bool inSection = false;
    bool sectionFound = false;
    for (const std::string& line : SplitLines(*text)) {
        if (!line.empty() && line.front() == '[') {
            // A new header closes the wanted section, so keys it lacked are added here, before the
            // header is copied. They come after any blank lines that ended the section.
            if (inSection) {
                emitRest();
            }
            // StripComment is used only for the comparison. The header is copied as it was,
            // comment included.
            inSection = EqualsIgnoringCase(StripComment(line), header);
            sectionFound = sectionFound || inSection;
            emit(line);
            continue;
        }
        if (inSection && !line.empty() && line.front() != ';') {
            const std::string_view lineKey = std::string_view(line).substr(0, line.find('='));
            // Ignoring case means that an existing "fmts=" line is replaced by one spelled as in
            // the change, which the exact-case IniReadKey can then find.
            const auto match = std::find_if(keys.begin(), keys.end(),
                                            [&](const IniKeyChange& k) { return EqualsIgnoringCase(lineKey, k.key); });
            if (match != keys.end()) {
                emitKey(static_cast<std::size_t>(match - keys.begin()));
                continue;  // replaced, removed, or a second line of the same key
            }
        }
        emit(line);
    }
    // Changes are still open here only if the section ran to the end of the file or was not there
    // at all. Just the second case needs a header of its own. Pure removals add nothing, so no
    // empty section appears.
    if (anyValue && std::find(done.begin(), done.end(), false) != done.end()) {
        if (!sectionFound) {
            emit("");
            emit(header);
        }
        emitRest();
    }
    return ReplaceFileAtomically(file, out);
}

bool IniWriteKey(const std::filesystem::path& file, std::string_view section, std::string_view key,
                 const std::optional<std::string>& value)
{
    // `change` is a local that outlives the call, so a span of one element can point straight at
    // it.
    const IniKeyChange change{std::string(key), value};
    return IniWriteKeys(file, section, std::span(&change, 1));
}

void SetUserIniName(std::string_view name)
{
    g_userIniName = name.empty() ? std::string(kDefaultUserIniName) : std::string(name);
}

const std::string& UserIniName()
{
    return g_userIniName;
}

void SetSystemIniName(std::string_view name)
{
    g_systemIniName = name.empty() ? std::string(kSystemIniName) : std::string(name);
}

const std::string& SystemIniName()
{
    return g_systemIniName;
}

std::optional<std::string> UserIniNameFromEnvironment(std::span<const char* const> environment)
{
    // The list may end at its span or at a null pointer, as the C environment does. An entry of
    // exactly "DER95=" is passed over, and a later one with a value can still be taken.
    for (const char* entry : environment) {
        if (entry == nullptr) {
            break;
        }
        const std::string_view e(entry);
        if (e.size() > 6 && EqualsIgnoringCase(e.substr(0, 6), "DER95=")) {
            return std::string(e.substr(6));
        }
    }
    return std::nullopt;
}

std::optional<std::string> IniGetString(IniSetting setting, const std::filesystem::path* file)
{
    return ReadSetting(setting, file);
}

bool IniPutString(IniSetting setting, const std::optional<std::string>& value, const std::filesystem::path* file)
{
    // An unknown section or key number is refused before any file is touched. Without a file the
    // target is the user INI, so the system INI is changed only when a caller names it.
    const auto section = IniSectionName(static_cast<std::uint16_t>(setting & 0xFFFFu));
    const std::string key = IniKeyName(static_cast<std::uint16_t>(setting >> 16));
    if (section.empty() || key.empty()) {
        return false;
    }
    return IniWriteKey(file != nullptr ? *file : std::filesystem::path(g_userIniName), section, key, value);
}

// Because `value` is untouched when the key is missing, a caller can preset its default and ignore
// the result, as LoadUserSettings does with the printer time-out.
bool IniGetInt(IniSetting setting, long& value, const std::filesystem::path* file)
{
    const auto text = ReadSetting(setting, file);
    if (!text) {
        return false;
    }
    const std::string cut = text->substr(0, 25);
    value = std::strtol(cut.c_str(), nullptr, 10);
    return true;
}

bool IniPutInt(IniSetting setting, long value, const std::filesystem::path* file)
{
    return IniPutString(setting, std::to_string(value), file);
}

bool IniGetHex(IniSetting setting, std::uint32_t& value, const std::filesystem::path* file)
{
    const auto text = ReadSetting(setting, file);
    if (!text) {
        return false;
    }
    const std::string cut = text->substr(0, 25);
    unsigned long scanned = 0;
    // The prefix must be a lower-case "0x", while the digits may be in either case. Text that does
    // not scan still returns true, because the result tells whether the key exists, not whether it
    // held a number.
    if (std::sscanf(cut.c_str(), "0x%lX", &scanned) == 1) {
        value = static_cast<std::uint32_t>(scanned);
    }
    return true;
}

bool IniPutHex(IniSetting setting, std::uint32_t value, const std::filesystem::path* file)
{
    char text[16];
    // Eight digits with leading zeros, so 255 is written as 0x000000FF. With the prefix and the
    // NUL that takes 11 of the 16 bytes.
    std::snprintf(text, sizeof text, "0x%08lX", static_cast<unsigned long>(value));
    return IniPutString(setting, std::string(text), file);
}

std::optional<std::string> LoadTempDirSetting()
{
    return IniGetString(MakeSetting(IniSection::Path, IniKey::TempFiles));
}

bool SaveTempDirSetting(const std::string& directory)
{
    return IniPutString(MakeSetting(IniSection::Path, IniKey::TempFiles), directory);
}

std::filesystem::path WindowSettingsFile()
{
    if (!g_windowSettingsFile.empty()) {
        return g_windowSettingsFile;
    }
    std::filesystem::path base;
    // XDG_CONFIG_HOME counts only as an absolute path; a relative or empty value falls through to
    // HOME. With neither usable, the settings go below the current directory.
    if (const char* xdg = std::getenv("XDG_CONFIG_HOME"); xdg != nullptr && xdg[0] == '/') {
        base = xdg;
    } else if (const char* home = std::getenv("HOME"); home != nullptr && home[0] != '\0') {
        base = std::filesystem::path(home) / ".config";
    } else {
        base = ".";
    }
    return base / "quillon" / "quillon.ini";
}

void SetWindowSettingsFile(const std::filesystem::path& file)
{
    g_windowSettingsFile = file;
}

long WindowSettingGetInt(std::string_view key, long fallback)
{
    const auto text = IniReadKey(WindowSettingsFile(), kWindowSettingsSection, key);
    if (!text) {
        return fallback;
    }
    return std::strtol(text->substr(0, 25).c_str(), nullptr, 10);
}

bool WindowSettingPutInt(std::string_view key, long value)
{
    const std::filesystem::path file = WindowSettingsFile();
    std::error_code ec;
    if (file.has_parent_path()) {
        // The folder must exist before the write, since the temporary file is made in it. The
        // error code is not looked at: if the folder could not be made, IniWriteKey fails and
        // reports it.
        std::filesystem::create_directories(file.parent_path(), ec);
    }
    return IniWriteKey(file, kWindowSettingsSection, key, std::to_string(value));
}

// ---- User settings ----

void ProgramOptions::SetColorScheme(int scheme)
{
    // Clears bits 7 to 13 and puts in the low seven bits of the scheme, leaving the other flags
    // alone. Scheme 5 becomes 5 << 7 = 0x280.
    flags = static_cast<std::uint16_t>((flags & ~kColorSchemeMask) |
                                       ((static_cast<unsigned>(scheme) & 0x7Fu) << kColorSchemeShift));
}

int ProgramOptions::FileLimit() const
{
    const int raw = limits & 0x3F;
    // Sign-extends six bits by hand: 31 stays 31, 32 becomes -32 and 63 becomes -1.
    return raw >= 32 ? raw - 64 : raw;
}

void ProgramOptions::SetFileLimit(int limit)
{
    // Masking the unsigned form stores a negative limit in two's complement, so -1 is kept as 63
    // and FileLimit gives -1 again. Bits 6 to 15 are preserved.
    limits = static_cast<std::uint16_t>((limits & ~0x3Fu) | (static_cast<unsigned>(limit) & 0x3Fu));
}

ProgramOptions& CurrentOptions()
{
    static ProgramOptions options;
    return options;
}

PrintEngineSettings& CurrentPrintEngineSettings()
{
    static PrintEngineSettings settings;
    return settings;
}

namespace {

// The option bits kept as 0/1 keys of [Application].
struct OptionBitKey {
    IniKey key;
    std::uint16_t bit;
};
// Both LoadUserSettings and SaveUserSettings walk this table, so an option added here is read and
// written alike.
constexpr OptionBitKey kOptionBitKeys[] = {
    {IniKey::Calc_On, ProgramOptions::kCalcOn},           {IniKey::Close_F5, ProgramOptions::kCloseF5},
    {IniKey::Use_French, ProgramOptions::kUseFrench},     {IniKey::Mode_50_lines, ProgramOptions::kMode50Lines},
    {IniKey::Network_lock, ProgramOptions::kNetworkLock}, {IniKey::File_max_open, ProgramOptions::kFileMaxOpen},
};

constexpr IniSetting AppSetting(IniKey key)
{
    return MakeSetting(IniSection::Application, key);
}

}  // namespace

void LoadUserSettings(const std::filesystem::path* file, ProgramOptions& options, PrintEngineSettings& print)
{
    for (const OptionBitKey& entry : kOptionBitKeys) {
        long value = 0;
        if (IniGetInt(AppSetting(entry.key), value, file)) {
            // Only the lowest bit of the number decides: 1 and 3 switch the option on, 0 and 2
            // switch it off.
            options.Set(entry.bit, (value & 1) != 0);
        }
    }
    long value = 0;
    if (IniGetInt(AppSetting(IniKey::Color_scheme), value, file)) {
        options.SetColorScheme(static_cast<int>(value & 0x7F));
    }
    if (IniGetInt(AppSetting(IniKey::File_limit), value, file)) {
        options.SetFileLimit(static_cast<int>(value & 0x3F));
    }
    if (auto name = IniGetString(MakeSetting(IniSection::Print, IniKey::DefaultPrintFormat), file)) {
        options.defaultPrintFormat = name->substr(0, 29);
    }
    // Cleared after the options are filled in, since a record just read has no unsaved changes.
    options.Set(ProgramOptions::kChanged, false);

    if (auto settings = IniGetString(AppSetting(IniKey::PrintSettings2), file)) {
        int w = 0;
        int f = 0;
        // Both numbers are needed: "w3f1" sets width 3 and font 1, while "w3" alone leaves the two
        // settings as they were.
        if (std::sscanf(settings->c_str(), "w%df%d", &w, &f) == 2) {
            print.widthSetting = w;
            print.fontSetting = f;
        }
    } else {
        print.widthSetting = 0;
        print.fontSetting = 0;
        print.printerTimeOut = 20;
    }
    // Preset to 20 because IniGetInt leaves it alone when the key is missing, so the result need
    // not be checked.
    long timeOut = 20;
    IniGetInt(AppSetting(IniKey::PrinterTimeOut), timeOut, file);
    print.printerTimeOut = static_cast<int>(timeOut);
}

bool SaveUserSettings(ProgramOptions& options, const PrintEngineSettings& print)
{
    bool ok = true;
    for (const OptionBitKey& entry : kOptionBitKeys) {
        // The write comes before "&& ok" so that the remaining keys are still written after one
        // fails. Each call replaces the file separately, so a failed save may already have stored
        // some of the options.
        ok = IniPutInt(AppSetting(entry.key), options.Has(entry.bit) ? 1 : 0) && ok;
    }
    ok = IniPutInt(AppSetting(IniKey::Color_scheme), options.ColorScheme()) && ok;
    // The raw six bits are saved, not the signed value: a limit of -1 is written as 63, which
    // loads back as -1.
    ok = IniPutInt(AppSetting(IniKey::File_limit), options.limits & 0x3F) && ok;
    ok = IniPutString(MakeSetting(IniSection::Print, IniKey::DefaultPrintFormat), options.defaultPrintFormat) && ok;
    char settings[32];
    std::snprintf(settings, sizeof settings, "w%df%d", print.widthSetting, print.fontSetting);
    ok = IniPutString(AppSetting(IniKey::PrintSettings2), std::string(settings)) && ok;
    ok = IniPutInt(AppSetting(IniKey::PrinterTimeOut), print.printerTimeOut) && ok;
    if (ok) {
        options.Set(ProgramOptions::kChanged, false);
    }
    return ok;
}

void SetDefaultPrintFormatName(std::string_view name, ProgramOptions& options)
{
    // The same 29-character cut as in LoadUserSettings, so the stored name keeps its limit
    // whichever way it is set. The changed bit is set even if the name is the same as before.
    options.defaultPrintFormat = std::string(name.substr(0, 29));
    options.Set(ProgramOptions::kChanged, true);
}

std::optional<std::filesystem::path> DirectorySetting(IniKey key)
{
    const auto text = IniGetString(MakeSetting(IniSection::Path, key));
    if (!text) {
        return std::nullopt;
    }
    // An empty value means the current directory, unlike a missing key, which gives nothing.
    std::filesystem::path dir = text->empty() ? std::filesystem::path(".") : std::filesystem::path(*text);
    std::error_code ec;
    if (dir.is_relative()) {
        dir = std::filesystem::current_path(ec) / dir;
        if (ec) {
            return std::nullopt;
        }
    }
    // Checked on every call, so a folder removed since the last call is noticed. A plain file of
    // that name is refused as well.
    if (!std::filesystem::is_directory(dir, ec)) {
        return std::nullopt;
    }
    return dir.lexically_normal();
}

std::optional<PrintFormatFileSpec> DefaultPrintFormatSpec(const ProgramOptions& options)
{
    auto dir = DirectorySetting(IniKey::Fmts);
    if (!dir) {
        return std::nullopt;
    }
    // `type` keeps its default and is not joined to the name; FullPath uses directory and name
    // only.
    PrintFormatFileSpec spec;
    spec.directory = std::move(*dir);
    spec.name = options.defaultPrintFormat;
    return spec;
}

}  // namespace quillon
