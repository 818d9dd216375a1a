#include "GlobalSettings.h"

#include "XmlHelpers.h"

#include <sys/stat.h>

namespace vantreel
{

namespace
{
    // Mode bits rather than access(): a user with every right (root in a
    // container) must still leave a file alone that is marked read-only.
    bool isMarkedReadOnly (const juce::File& file)
    {
        struct stat info;

        if (stat (file.getFullPathName().toRawUTF8(), &info) != 0)
            return false;

        return (info.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) == 0;
    }
}

juce::File getGlobalSettingsFolder()
{
    const auto appData = juce::File::getSpecialLocation (juce::File::userApplicationDataDirectory);

    if (appData.getFullPathName().isEmpty())
        return {};

    return appData.getChildFile ("Quillfen Labs");
}

juce::File getGlobalSettingsFile()
{
    const auto folder = getGlobalSettingsFolder();
    return folder.getFullPathName().isEmpty() ? juce::File() : folder.getChildFile ("global.conf");
}

void loadGlobalSettings (juce::String& sliderMode)
{
    const auto file = getGlobalSettingsFile();

    if (file.getFullPathName().isEmpty() || ! file.exists())
    {
        saveGlobalSettings (sliderMode);
        return;
    }

    const auto root = juce::XmlDocument::parse (file);

    if (root == nullptr || ! hasTagIgnoringAsciiCase (*root, "QuillfenLabs"))
    {
        saveGlobalSettings (sliderMode);
        return;
    }

    for (const auto* child = root->getFirstChildElement(); child != nullptr; child = child->getNextElement())
        if (hasTagIgnoringAsciiCase (*child, "sliderMode"))
            sliderMode = child->getAllSubText();
}

void saveGlobalSettings (const juce::String& sliderMode)
{
    const auto folder = getGlobalSettingsFolder();

    if (folder.getFullPathName().isEmpty())
        return;

    if (! folder.exists())
        folder.createDirectory();

    if (! folder.exists())
        return;

    const auto file = folder.getChildFile ("global.conf");

    // JUCE's move would delete an empty folder standing in the file's place.
    if (file.isDirectory() || (file.exists() && isMarkedReadOnly (file)))
        return;

    juce::XmlElement root ("QuillfenLabs");
    root.createNewChildElement ("sliderMode")->addTextElement (sliderMode);

    // writeTo goes through a temporary file beside the target and a move.
    root.writeTo (file, {});
}

} // namespace vantreel
