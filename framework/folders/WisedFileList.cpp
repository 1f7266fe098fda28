/*
 * Holds the folder list as WisedFile objects with a parallel array of their full path names, which
 * the list box rows draw and save writes. The list loads from XML when constructed, and the shared
 * instance saves when destroyed. Of the two known files, common and per-user, the write target is
 * the first that the writability test accepts. Each folder reports changes to the list, which
 * refreshes that folder's path and passes the change on. Each add and remove keeps a path at the
 * same index as its folder.
 */
#include "WisedFileList.h"
#include "framework/folders/DataFolders.h"
#include "framework/look/Palette.h"

namespace
{
WisedFileList* instance = nullptr;

// This is a function-local static, built on first call, so that setDefaultFiles can replace it
// before getInstance first reads it.
juce::File& defaultCommonFile()
{
    static juce::File file = DataFolders::commonApplicationData()
                                 .getChildFile ("Qwel")
                                 .getChildFile ("path.xml");
    return file;
}

juce::File& defaultUserFile()
{
    static juce::File file = DataFolders::userApplicationData()
                                 .getChildFile ("Qwel")
                                 .getChildFile ("path.xml");
    return file;
}

// This is the default writability test. An existing file must itself be writable; otherwise the
// nearest existing ancestor folder must be, since save creates the missing folders beneath it.
bool fileSystemAllowsWriting (const juce::File& file)
{
    if (file.existsAsFile())
        return file.hasWriteAccess();

    auto folder = file.getParentDirectory();
    // Climbs until a folder exists or the root is reached, where a folder is its own parent. For
    // /a/b/c/path.xml with only /a present, /a is checked.
    while (! folder.exists() && folder != folder.getParentDirectory())
        folder = folder.getParentDirectory();

    return folder.isDirectory() && folder.hasWriteAccess();
}
} // namespace

WisedFileList::WisedFileList (const juce::File& common, const juce::File& user, WritableTest writableTest)
    : commonFile (common),
      userFile (user),
      canWrite (writableTest ? std::move (writableTest) : WritableTest (fileSystemAllowsWriting))
{
    load();
}

WisedFileList::~WisedFileList()
{
    // Only the shared instance saves on destruction; a list built with the constructor directly
    // writes only when save is called.
    if (instance == this)
    {
        save();
        instance = nullptr;
    }

    for (auto* folder : *this)
        folder->removeChangeListener (this);

    // From here on, weak references to the list read null.
    masterReference.clear();
}

WisedFileList* WisedFileList::getInstance()
{
    // The instance is created on the first call, with whatever files setDefaultFiles last set, and
    // is not deleted here.
    JUCE_ASSERT_MESSAGE_THREAD

    if (instance == nullptr)
        instance = new WisedFileList (defaultCommonFile(), defaultUserFile());

    return instance;
}

void WisedFileList::setDefaultFiles (const juce::File& common, const juce::File& user)
{
    // An instance that already exists keeps the copies its constructor took.
    defaultCommonFile() = common;
    defaultUserFile() = user;
}

juce::File WisedFileList::getCommonPathFile()
{
    return defaultCommonFile();
}

juce::File WisedFileList::getUserPathFile()
{
    return defaultUserFile();
}

void WisedFileList::addFile (WisedFile* folder)
{
    // A null folder is ignored, so the folders and the paths stay in step.
    if (folder == nullptr)
        return;

    add (folder);
    paths.add (folder->getFile().getFullPathName());
    folder->addChangeListener (this);
    sendChangeMessage();
}

void WisedFileList::removeFile (int index)
{
    if (! juce::isPositiveAndBelow (index, size()))
        return;

    getUnchecked (index)->removeChangeListener (this);
    remove (index);
    paths.remove (index);
    sendChangeMessage();
}

void WisedFileList::changeListenerCallback (juce::ChangeBroadcaster* source)
{
    // The sender is matched by identity to refresh its path; a source not in the list only passes
    // the change on.
    for (int i = 0; i < size(); ++i)
        if (getUnchecked (i) == source)
            paths.set (i, getUnchecked (i)->getFile().getFullPathName());

    sendChangeMessage();
}

juce::File WisedFileList::getWriteTarget() const
{
    // The common file wins wherever it can be written, and the user file is the fallback. An empty
    // File means there is nowhere to save.
    if (canWrite (commonFile))
        return commonFile;

    if (canWrite (userFile))
        return userFile;

    return {};
}

bool WisedFileList::load()
{
    // The place written last time holds the newest list; the common file is read otherwise.
    const auto target = getWriteTarget();

    if (target.existsAsFile() && loadFrom (target))
        return true;

    // Loading stops at the first file that parses, even one that lists no paths.
    return loadFrom (commonFile) || loadFrom (userFile);
}

bool WisedFileList::loadFrom (const juce::File& file)
{
    if (! file.existsAsFile())
        return false;

    // Only a root element named "paths" counts; other XML or an unparsable file reads as not
    // loaded.
    const auto xml = juce::parseXMLIfTagMatches (file, "paths");
    if (xml == nullptr)
        return false;

    for (auto* child : xml->getChildWithTagNameIterator ("path"))
    {
        const auto path = child->getStringAttribute ("path");

        // Relative or empty path attributes are skipped.
        if (juce::File::isAbsolutePath (path))
        {
            auto* folder = add (new WisedFile (juce::File (path)));
            folder->addChangeListener (this);
            paths.add (path);
        }
    }

    return true;
}

juce::File WisedFileList::save() const
{
    const auto target = getWriteTarget();
    if (target == juce::File())
        return {};

    juce::XmlElement root ("paths");
    for (auto& path : paths)
        root.createNewChildElement ("path")->setAttribute ("path", path);

    // An empty File returned here or below means nothing was written.
    if (! target.getParentDirectory().createDirectory())
        return {};

    juce::XmlElement::TextFormat options;
    options.customEncoding = "UTF-8";
    options.lineWrapLength = 60;
    return root.writeTo (target, options) ? target : juce::File();
}

void WisedFileList::paintListBoxItem (int row, juce::Graphics& g, int width, int height, bool selected)
{
    if (selected)
        g.fillAll (Palette::accentBlue);

    g.setColour (Palette::white);
    // A row out of range draws an empty string, since StringArray's index operator returns one.
    // The text is inset 4 pixels on each side and ends in an ellipsis when too long.
    g.drawText (paths[row], 4, 0, width - 8, height, juce::Justification::centredLeft, true);
}
