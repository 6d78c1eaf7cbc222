#include "common/suite/settings.h"

#include <sddl.h>

#include "tests/rig/rig.h"
#include "win/registry.h"

namespace qarv::suite {
namespace {

using win::RegistryKey;

constexpr char kPath[] = R"(SOFTWARE\BrindmoorLtd\QARVLite\Local)";

// "KR" leaves everyone only the right to read; "KA" gives all rights back.
void SetMachineKeyRights(const std::string& rights) {
    PSECURITY_DESCRIPTOR descriptor = nullptr;
    const std::string text = "D:(A;;" + rights + "WD;;;WD)";
    ASSERT_TRUE(
        ConvertStringSecurityDescriptorToSecurityDescriptorA(text.c_str(), SDDL_REVISION_1, &descriptor, nullptr));
    HKEY key = nullptr;
    ASSERT_EQ(RegOpenKeyExA(HKEY_LOCAL_MACHINE, kPath, 0, WRITE_DAC | KEY_WOW64_32KEY, &key), ERROR_SUCCESS);
    EXPECT_EQ(RegSetKeySecurity(key, DACL_SECURITY_INFORMATION, descriptor), ERROR_SUCCESS);
    RegCloseKey(key);
    LocalFree(descriptor);
}

TEST(Settings, AreSavedForTheUserWhenTheMachineRefuses) {
    const auto machineValue = [] {
        return RegistryKey::Open(HKEY_LOCAL_MACHINE, kPath, KEY_WOW64_32KEY).ReadNumber("Port");
    };
    const Settings settings = Settings::Lite("Local");
    EXPECT_FALSE(settings.Exists());
    ASSERT_TRUE(settings.SetNumber("Port", 1));
    ASSERT_TRUE(settings.SetText("Folder", "shared"));

    SetMachineKeyRights("KR");
    EXPECT_TRUE(settings.SetNumber("Port", 2));
    EXPECT_EQ(machineValue(), 1U);
    EXPECT_EQ(settings.Number("Port"), 2U);
    EXPECT_EQ(settings.Text("Folder"), "shared");

    SetMachineKeyRights("KA");
    EXPECT_TRUE(settings.SetNumber("Port", 3));
    EXPECT_EQ(machineValue(), 3U);
    EXPECT_EQ(settings.Number("Port"), 3U);
}

TEST(Settings, AnIniFileThatCannotBeWrittenGetsAPrivateCopy) {
    const IniSettings settings(R"(C:\no such folder\GRAPH.INI)");
    EXPECT_FALSE(settings.Text("Files", "First"));
    EXPECT_TRUE(settings.SetText("Files", "First", "12 a.dat"));
    EXPECT_EQ(settings.Text("Files", "First"), "12 a.dat");
    EXPECT_EQ(settings.Number("Files", "First"), 12);
    EXPECT_THAT(settings.Keys("Files"), testing::ElementsAre("First"));
}

}  // namespace
}  // namespace qarv::suite
