// The document settings taken from the program's settings: a folder that
// cannot be used is named in message 43 as the settings give it.
#include "core/document/document_host.h"

#include "core/settings/ini_settings.h"
#include "core/settings/resource_files.h"
#include "tests/support/resource_fixtures.h"
#include "tests/support/scripted_message_host.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace quillon {
namespace {

TEST(DocumentSettingsFromOptions, AnUnusableFolderIsNamedAsTheSettingsGiveIt)
{
    ASSERT_FALSE(Resources().Load(std::filesystem::path(QUILLON_RUNTIME_DIR) / "res", {"K5RMSGE"}).has_value());
    testing::ScratchFolder folder;
    const struct {
        const char* ini;
        const char* named;
    } cases[] = {
        {"[Path]\r\nClients=/no/such/clients\r\nFmts=.\r\n", "/no/such/clients"},
        {"[Path]\r\nClients=.\r\nFmts=/no/such/fmts\r\n", "/no/such/fmts"},
        {"[Path]\r\nFmts=.\r\n", "Clients"},  // no setting: its key
    };
    for (const auto& c : cases) {
        folder.Write("sys.ini", c.ini);
        SetSystemIniName((folder / "sys.ini").string());
        SetUserIniName((folder / "none.ini").string());
        testing::ScriptedMessageHost boxes;
        EXPECT_FALSE(DocumentSettingsFromOptions().has_value()) << c.ini;
        ASSERT_EQ(boxes.Boxes().size(), 1u) << c.ini;
        EXPECT_EQ(boxes.Boxes()[0].index, 43);
        EXPECT_EQ(boxes.Boxes()[0].text.rfind(std::string("The folder ") + c.named + " cannot be used.", 0), 0u)
            << boxes.Boxes()[0].text;
    }
    SetSystemIniName("");
    SetUserIniName("");
    Resources().Clear();
}

}  // namespace
}  // namespace quillon
