// What only the Windows builds can get wrong, checked through the host.
#include "HostFixture.h"

#include <shlobj.h>

#include <fstream>
#include <iterator>
#include <string>

using namespace vst2host;

namespace
{
std::string roamingAppData()
{
    char path[MAX_PATH] {};
    return SHGetFolderPathA (nullptr, CSIDL_APPDATA, nullptr, SHGFP_TYPE_CURRENT, path) == S_OK ? path : "";
}

std::string readFile (const std::string& path)
{
    std::ifstream in (path, std::ios::binary);
    return in ? std::string (std::istreambuf_iterator<char> (in), {}) : std::string();
}
} // namespace

TEST (Vst2Windows, SettingsFileIsWrittenToTheRoamingAppDataFolder)
{
    const auto appData = roamingAppData();
    ASSERT_FALSE (appData.empty());
    EXPECT_NE (appData.find ("AppData\\Roaming"), std::string::npos) << appData;

    const auto folder = appData + "\\Quillfen Labs";
    const auto file = folder + "\\global.conf";
    DeleteFileA (file.c_str());
    RemoveDirectoryA (folder.c_str());

    {
        HostedPlugin plugin;
        ASSERT_TRUE (plugin.isValid()) << PluginModule::get().error();
    }

    // A new instance on a machine without the file writes it, in the form
    // every build reads.
    EXPECT_EQ (readFile (file),
               "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n"
               "\r\n"
               "<QuillfenLabs>\r\n"
               "  <sliderMode>velocity</sliderMode>\r\n"
               "</QuillfenLabs>\r\n") << file;
}

TEST (Vst2Windows, InstancesComeAndGoOneAfterAnother)
{
    // Instances come and go while the module stays: creating one after
    // another closed works (JUCE's GUI support is shut down and started again).
    for (int i = 0; i < 3; ++i)
    {
        HostedPlugin plugin;
        ASSERT_TRUE (plugin.isValid()) << "instance " << i;
        EXPECT_EQ (plugin.effect()->numParams, numParams);
    }
}
