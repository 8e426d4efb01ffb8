// The INI reader's and writer's rules, the user INI hiding the system INI,
// the DER95 name, and the ProgramOptions round trip.
#include "core/settings/ini_settings.h"

#include "tests/support/resource_fixtures.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>

namespace quillon {
namespace {

using testing::ScratchFolder;

// Tables of cases check IniReadKey and IniWriteKey on single files, the written ones byte for
// byte, and the IniFilesTest fixture checks the settings built on them. A typed value is written
// as text to the user file and read back through its getter, which turns to the system file when
// the user file lacks the key. The names of these files are program-wide state, set before each
// fixture test and cleared after it. The remaining tests cover key and section names, the
// environment and the window settings.
struct ReadCase {
    const char* name;
    const char* file;
    const char* section;
    const char* key;
    // nullopt means that the key was not found, which is not the same as an empty value: a line
    // with the bare key gives "".
    std::optional<std::string> expected;
};

TEST(IniReadKey, FollowsTheReadersRules)
{
    // A key has to match up to the "=" exactly, with its case and without a blank, while sections
    // ignore case. A value ends at a second "=" or at ";", and the blanks before the ";" go too:
    // "dir ; where" gives "dir". A last line without a line end is not seen.
    const ReadCase cases[] = {
        {"plain", "[Application]\r\nCalc_On=1\r\n", "Application", "Calc_On", "1"},
        {"section case ignored", "[application]\r\nCalc_On=1\r\n", "Application", "Calc_On", "1"},
        {"key case counts", "[Application]\r\ncalc_on=1\r\n", "Application", "Calc_On", std::nullopt},
        {"blank before equals", "[Application]\r\nCalc_On =1\r\n", "Application", "Calc_On", std::nullopt},
        {"equals inside value", "[Path]\r\nClients=a=b\r\n", "Path", "Clients", "a"},
        {"no final line end", "[Path]\r\nClients=c:\\x", "Path", "Clients", std::nullopt},
        {"comment cut", "[Path]\r\nClients=dir ; where\r\n", "Path", "Clients", "dir"},
        {"comment line", "[Path]\r\n;Clients=old\r\nClients=new\r\n", "Path", "Clients", "new"},
        {"other section first", "[Print]\r\nClients=p\r\n[Path]\r\nClients=q\r\n", "Path", "Clients", "q"},
        {"stops at next section", "[Path]\r\n[Print]\r\nClients=p\r\n", "Path", "Clients", std::nullopt},
        {"LF only", "[Path]\nClients=lf\n", "Path", "Clients", "lf"},
        {"key without value", "[Path]\r\nClients\r\n", "Path", "Clients", ""},
        {"no section", "Clients=x\r\n", "Path", "Clients", std::nullopt},
    };
    ScratchFolder folder;
    for (const ReadCase& c : cases) {
        const auto file = folder.Write("t.ini", c.file);
        EXPECT_EQ(IniReadKey(file, c.section, c.key), c.expected) << c.name;
    }
    EXPECT_EQ(IniReadKey(folder / "missing.ini", "Path", "Clients"), std::nullopt);
}

TEST(IniReadKey, LinesAreReadWholeAndAWrittenLongValueComesBack)
{
    ScratchFolder folder;
    // The tail of a long line is not a line of its own.
    const std::string filler(79, 'x');
    // A reader that took lines in pieces of 79 characters would find "Clients=hidden" at the start
    // of the second piece and report a key that is not there.
    const auto file = folder.Write("t.ini", "[Path]\r\n" + filler + "Clients=hidden\r\n");
    EXPECT_EQ(IniReadKey(file, "Path", "Clients"), std::nullopt);
    // A 300-character folder written by the program reads back whole.
    const std::string folderName = "/home/preparer/" + std::string(285, 'd');
    const auto file2 = folder.Write("u.ini", "[Path]\r\nFmts=f\r\n");
    ASSERT_TRUE(IniWriteKey(file2, "Path", "Clients", folderName));
    EXPECT_EQ(IniReadKey(file2, "Path", "Clients"), folderName);
    EXPECT_EQ(IniReadKey(file2, "Path", "Fmts"), "f");
}

struct WriteCase {
    const char* name;
    std::optional<std::string> before;  // nullopt: no file
    const char* section;
    const char* key;
    // nullopt asks for the key to be removed.
    std::optional<std::string> value;
    // nullopt: there must be no file afterwards either.
    std::optional<std::string> after;
};

TEST(IniWriteKey, FollowsTheWritersRules)
{
    const std::string longLine = "Note=" + std::string(300, 'n');
    // The writer finds a key without regard to case and puts the caller's spelling in its place:
    // "calc_on=0" becomes "Calc_On=1". The reader does respect case, and would not find the value
    // under the old spelling. A new key goes to the end of its section, a new section follows a
    // blank line, and a last line without a line end is completed before anything is added.
    const WriteCase cases[] = {
        {"new file", std::nullopt, "Path", "Clients", "c", "[Path]\r\nClients=c\r\n"},
        {"remove from a missing file", std::nullopt, "Path", "Clients", std::nullopt, std::nullopt},
        {"replace", "[Path]\r\nClients=a\r\nFmts=f\r\n", "Path", "Clients", "b", "[Path]\r\nClients=b\r\nFmts=f\r\n"},
        {"replace lower-case key", "[Application]\r\ncalc_on=0\r\n", "Application", "Calc_On", "1",
         "[Application]\r\nCalc_On=1\r\n"},
        {"comment line kept", "[Path]\r\n;Clients=x\r\n", "Path", "Clients", "y",
         "[Path]\r\n;Clients=x\r\nClients=y\r\n"},
        {"add before next section", "[Path]\r\nFmts=f\r\n[Print]\r\n", "Path", "Clients", "c",
         "[Path]\r\nFmts=f\r\nClients=c\r\n[Print]\r\n"},
        {"new section appended", "[Path]\r\nFmts=f\r\n", "Print", "DefaultPrintFormat", "std.fmt",
         "[Path]\r\nFmts=f\r\n\r\n[Print]\r\nDefaultPrintFormat=std.fmt\r\n"},
        {"remove keeps the section", "[Path]\r\nClients=a\r\nFmts=f\r\n", "Path", "Clients", std::nullopt,
         "[Path]\r\nFmts=f\r\n"},
        {"missing last line end", "[Path]\r\nFmts=f", "Path", "Clients", "c", "[Path]\r\nFmts=f\r\nClients=c\r\n"},
        {"long lines kept whole", "[Path]\r\n" + longLine + "\r\n", "Path", "Clients", "c",
         "[Path]\r\n" + longLine + "\r\nClients=c\r\n"},
    };
    for (const WriteCase& c : cases) {
        // A folder for each case keeps an earlier case's t.ini away from those that start without
        // a file.
        ScratchFolder folder;
        const auto file = folder / "t.ini";
        if (c.before) {
            folder.Write("t.ini", *c.before);
        }
        // Removing a key from a missing file counts as success and creates nothing.
        EXPECT_TRUE(IniWriteKey(file, c.section, c.key, c.value)) << c.name;
        if (c.after) {
            EXPECT_EQ(folder.ReadBack("t.ini"), *c.after) << c.name;
        } else {
            EXPECT_FALSE(std::filesystem::exists(file)) << c.name;
        }
    }
}

TEST(IniWriteKey, FailureLeavesTheOldFileWhole)
{
    // No new file can be made beside this one, whoever runs the test.
    const std::filesystem::path file = "/proc/version";
    std::ifstream before(file);
    const std::string old((std::istreambuf_iterator<char>(before)), std::istreambuf_iterator<char>());
    EXPECT_FALSE(IniWriteKey(file, "Path", "Clients", std::string("b")));
    std::ifstream after(file);
    // The content is compared as well, since a false result alone would not show that the old file
    // survived.
    EXPECT_EQ(std::string((std::istreambuf_iterator<char>(after)), std::istreambuf_iterator<char>()), old);
}

class IniFilesTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Both names point into the scratch folder, but no file exists there until a test writes
        // one.
        SetUserIniName((folder_ / "user.ini").string());
        SetSystemIniName((folder_ / "system.ini").string());
    }
    void TearDown() override
    {
        // The names outlive the fixture object, and later tests in the same process would go on
        // using paths in this test's folder.
        SetUserIniName("");
        SetSystemIniName("");
    }
    ScratchFolder folder_;
};

TEST_F(IniFilesTest, UserHidesSystemUntilRemoved)
{
    folder_.Write("system.ini", "[Path]\r\nClients=sys\r\n");
    const IniSetting clients = MakeSetting(IniSection::Path, IniKey::Clients);
    EXPECT_EQ(IniGetString(clients), "sys");
    // Writes go to the user file; the system file keeps "sys", as the checks below show.
    ASSERT_TRUE(IniPutString(clients, std::string("usr")));
    EXPECT_EQ(IniGetString(clients), "usr");
    const std::filesystem::path system = folder_ / "system.ini";
    // With a file given, only that file is asked, and the user's "usr" does not hide its value.
    EXPECT_EQ(IniGetString(clients, &system), "sys");
    // Removing the user's key uncovers the system value again.
    ASSERT_TRUE(IniPutString(clients, std::nullopt));
    EXPECT_EQ(IniGetString(clients), "sys");
}

TEST_F(IniFilesTest, TypedValues)
{
    const IniSetting timeOut = MakeSetting(IniSection::Application, IniKey::PrinterTimeOut);
    long value = 7;
    EXPECT_FALSE(IniGetInt(timeOut, value));
    // A missing key leaves the variable alone, which lets a caller put the default in it
    // beforehand.
    EXPECT_EQ(value, 7);
    ASSERT_TRUE(IniPutInt(timeOut, -45));
    EXPECT_TRUE(IniGetInt(timeOut, value));
    EXPECT_EQ(value, -45);

    const IniSetting color = MakeSetting(IniSection::DefaultColors, IniKey::FirstColor);
    ASSERT_TRUE(IniPutHex(color, 0x00C0FFEEu));
    // Hex values are written with 0x and eight upper-case digits, leading zeros included.
    EXPECT_EQ(IniReadKey(folder_ / "user.ini", "DefaultColors", "Menu_Bg"), "0x00C0FFEE");
    std::uint32_t hex = 0;
    EXPECT_TRUE(IniGetHex(color, hex));
    EXPECT_EQ(hex, 0x00C0FFEEu);

    // Keys below 100 are numbers.
    ASSERT_TRUE(IniPutString(MakeSetting(IniSection::Resources, 3), std::string("texts")));
    EXPECT_EQ(IniReadKey(folder_ / "user.ini", "Resources", "3"), "texts");
}

TEST(IniNames, SectionsAndKeys)
{
    // The checks stand at the ends of the number ranges: sections run from 0 to 11, and keys from
    // 100 to 187 have names. The number past each end gives an empty name. Inserting a name in the
    // middle would move those after it and fail here.
    EXPECT_EQ(IniSectionName(0), "Path");
    EXPECT_EQ(IniSectionName(7), "Char_Colors");
    EXPECT_EQ(IniSectionName(11), "French");
    EXPECT_EQ(IniSectionName(12), "");
    EXPECT_EQ(IniKeyName(0), "0");
    EXPECT_EQ(IniKeyName(99), "99");
    EXPECT_EQ(IniKeyName(100), "Clients");
    EXPECT_EQ(IniKeyName(140), "SanityCheck");
    // The colour keys start here, directly after "SanityCheck"; IniKey::FirstColor is this number.
    EXPECT_EQ(IniKeyName(141), "Menu_Bg");
    EXPECT_EQ(IniKeyName(187), "Key_Control_Sbar_Fg");
    EXPECT_EQ(IniKeyName(188), "");
}

TEST(UserIniName, FromTheEnvironment)
{
    // The variable's name is matched without regard to case and the first match wins, which is why
    // "mine.ini" comes back although the upper-case entry follows.
    const char* withValue[] = {"HOME=/x", "der95=mine.ini", "DER95=second.ini"};
    EXPECT_EQ(UserIniNameFromEnvironment(withValue), "mine.ini");
    // A variable that is set but empty counts as not set.
    const char* empty[] = {"DER95=", "PATH=/bin"};
    EXPECT_EQ(UserIniNameFromEnvironment(empty), std::nullopt);
}

TEST_F(IniFilesTest, ProgramOptionsRoundTrip)
{
    ProgramOptions options;
    options.Set(ProgramOptions::kCalcOn, true);
    options.Set(ProgramOptions::kUseFrench, true);
    options.Set(ProgramOptions::kNetworkLock, true);
    options.SetColorScheme(5);
    options.SetFileLimit(12);
    SetDefaultPrintFormatName("standard.fmt", options);
    EXPECT_TRUE(options.Changed());
    PrintEngineSettings print{45, 2, 3};
    ASSERT_TRUE(SaveUserSettings(options, print));
    // Saving clears the changed mark. The comparison of `flags` below depends on it, because the
    // loaded options have no such mark.
    EXPECT_FALSE(options.Changed());

    ProgramOptions loaded;
    PrintEngineSettings loadedPrint;
    // No single file is given, and the values come from the user file first and then from the
    // system file.
    LoadUserSettings(nullptr, loaded, loadedPrint);
    EXPECT_EQ(loaded.flags, options.flags);
    EXPECT_EQ(loaded.FileLimit(), 12);
    EXPECT_EQ(loaded.ColorScheme(), 5);
    EXPECT_EQ(loaded.defaultPrintFormat, "standard.fmt");
    EXPECT_EQ(loadedPrint.printerTimeOut, 45);
    EXPECT_EQ(loadedPrint.widthSetting, 2);
    EXPECT_EQ(loadedPrint.fontSetting, 3);
    // Width and font share one key: width 2 and font 3 are written as "w2f3".
    EXPECT_EQ(IniReadKey(folder_ / "user.ini", "Application", "PrintSettings2"), "w2f3");
}

TEST_F(IniFilesTest, ProgramOptionsDefaultsAndMissingKeys)
{
    folder_.Write("system.ini", "[Application]\r\nCalc_On=3\r\nFile_limit=63\r\nColor_scheme=200\r\n");
    ProgramOptions options;
    options.Set(ProgramOptions::kCloseF5, true);  // absent from both files: kept
    options.Set(ProgramOptions::kChanged, true);
    // The odd starting values show that printer settings fall back to fixed defaults when their
    // keys are absent: 99, 7, 7 become 20, 0, 0. Option flags such as kCloseF5 keep what they had
    // instead.
    PrintEngineSettings print{99, 7, 7};
    LoadUserSettings(nullptr, options, print);
    EXPECT_TRUE(options.CalcOn());  // lowest bit of 3
    EXPECT_TRUE(options.Has(ProgramOptions::kCloseF5));
    // Loading clears the mark that was set above, as the options now match the files.
    EXPECT_FALSE(options.Changed());
    EXPECT_EQ(options.FileLimit(), -1);  // 63 as a signed 6-bit value
    // Seven bits are kept: 200 is 128 + 72, which leaves scheme 72.
    EXPECT_EQ(options.ColorScheme(), 200 & 0x7F);
    EXPECT_EQ(print.printerTimeOut, 20);
    EXPECT_EQ(print.widthSetting, 0);
    EXPECT_EQ(print.fontSetting, 0);
}

TEST_F(IniFilesTest, DirectorySettingsAndPrintFormatSpec)
{
    // Only "fmts" is created. The Clients setting names a folder that does not exist, and
    // DirectorySetting treats it as no setting at all.
    std::filesystem::create_directory(folder_ / "fmts");
    folder_.Write("system.ini", "[Path]\r\nFmts=" + (folder_ / "fmts").string() +
                                    "\r\nClients=" + (folder_ / "nowhere").string() + "\r\n");
    EXPECT_EQ(DirectorySetting(IniKey::Clients), std::nullopt);
    ProgramOptions options;
    options.defaultPrintFormat = "std.fmt";
    const auto spec = DefaultPrintFormatSpec(options);
    ASSERT_TRUE(spec.has_value());
    // The format's folder comes from the Fmts setting and its name from the options.
    EXPECT_EQ(spec->FullPath(), folder_ / "fmts" / "std.fmt");
    EXPECT_EQ(spec->type, ".fmt");
}

TEST(WindowSettings, PerUserFile)
{
    ScratchFolder folder;
    // The "cfg" folder does not exist yet; the first write has to create it along with the file.
    SetWindowSettingsFile(folder / "cfg" / "quillon.ini");
    // Before anything is written the caller's default comes back.
    EXPECT_EQ(WindowSettingGetInt("Window_X1", 50), 50);
    ASSERT_TRUE(WindowSettingPutInt("Window_X1", 120));
    EXPECT_EQ(WindowSettingGetInt("Window_X1", 50), 120);
    EXPECT_EQ(IniReadKey(folder / "cfg" / "quillon.ini", "QuillonApp", "Window_X1"), "120");
    // The file name is program-wide, and leaving it set would point later window settings into
    // this scratch folder.
    SetWindowSettingsFile({});
}

}  // namespace
}  // namespace quillon
