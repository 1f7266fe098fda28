/*
 * Supplies the default behaviour of a product in the frame: the editor's components, its settings
 * rows, presets that pass through the frame's plug-in parameters, and a default state file. The
 * frame is held weakly, so steps that need it do nothing once it is gone.
 */
#include "Product.h"
#include "framework/folders/DataFolders.h"

#include "LabelTable.h"
#include "Preset.h"
#include "framework/parameters/ParameterPropertyComp.h"
#include "framework/parameters/ParameterSourceGUI.h"
#include "framework/parameters/Translate.h"
#include "shell/editor/FrameToolbar.h"
#include "shell/editor/StatusBar.h"
#include "shell/processor/QwelFrame.h"

Product::SafeDefaultButton::SafeDefaultButton (Product& owner)
    : juce::ButtonPropertyComponent ("save current state as default", false),
      product (&owner)
{
    // Makes the row's button show the text from getButtonText.
    refresh();
}

void Product::SafeDefaultButton::buttonClicked()
{
    if (product != nullptr)
        product->saveAsDefault();
}

Product::Product (QwelFrame& hostFrame, const juce::String& productName)
    : frame (&hostFrame)
{
    setName (productName);
    LabelTable::loadEnglish();
    helpDelay.setDisplayName ("help delay");
    helpDelay.setHelpText (Translate::getInstance().translate ("shared", "helpDelay"));
    // Done last, after the name and the help delay are set up.
    hostFrame.setProduct (this);
}

Product::~Product() = default;

QwelFrame* Product::getFrame() const
{
    return frame.get();
}

juce::Component* Product::createParametersComponent()
{
    return new ParameterSourceGUI (*this);
}

StatusBar* Product::createStatusBar()
{
    return new StatusBar();
}

FrameToolbar* Product::createToolbar()
{
    auto* hostFrame = getFrame();
    // Without a frame there is no toolbar, and the null result leaves the bar out.
    return hostFrame != nullptr ? new FrameToolbar (*hostFrame) : nullptr;
}

juce::Array<juce::PropertyComponent*> Product::getProperties()
{
    return { new SafeDefaultButton (*this), new ParameterPropertyComp (&helpDelay) };
}

Preset* Product::createPreset()
{
    // Tagged with the preset type and version; without a frame the preset carries no parameter
    // values.
    auto* preset = new Preset (getPresetType(), getVersion());

    if (auto* hostFrame = getFrame())
        hostFrame->getPluginParameters().savePresets (*preset, XmlAble::presetMode);

    return preset;
}

void Product::applyPreset (const juce::XmlElement& element, QwelHistory* history)
{
    if (auto* hostFrame = getFrame())
        hostFrame->getPluginParameters().loadPresets (element, XmlAble::presetMode, history);
}

void Product::presetLoaded (PresetListBase*, const juce::XmlElement& preset, QwelHistory* history)
{
    applyPreset (preset, history);
}

juce::File Product::getDefaultFile()
{
    // For a product named "Synth" with the default preset type, this is Qwel/Synth/default.xml
    // under the user's application data folder.
    return DataFolders::userApplicationData()
        .getChildFile ("Qwel").getChildFile (getPresetType()).getChildFile ("default.xml");
}

void Product::saveAsDefault()
{
    // With no file yet, the default is written at once with no question asked.
    if (! getDefaultFile().existsAsFile())
    {
        writeDefault();
        return;
    }

    juce::PopupMenu menu;
    menu.addItem (1, "overwrite current settings?");
    juce::WeakReference<Product> self (this);
    // Item 1 is the only choice; dismissing the menu gives 0 and writes nothing. The weak
    // reference covers a product deleted before the answer comes.
    menu.showMenuAsync (juce::PopupMenu::Options(), [self] (int result)
    {
        if (self != nullptr && result == 1)
            self->writeDefault();
    });
}

bool Product::writeDefault()
{
    auto root = createXml();

    if (root == nullptr)
        return false;

    // Written in preset mode, the same mode loadDefault reads with.
    saveToXml (*root, XmlAble::presetMode);

    juce::XmlElement::TextFormat format;
    format.customEncoding = "UTF-8";
    format.lineWrapLength = 60;
    const auto file = getDefaultFile();
    // The folder is made first; a failure there or in writing returns false.
    return file.getParentDirectory().createDirectory() && root->writeTo (file, format);
}

bool Product::loadDefault()
{
    const auto file = getDefaultFile();

    // A default file is small; something huge in its place is not read.
    if (! file.existsAsFile() || file.getSize() > 8 * 1024 * 1024)
        return false;

    if (auto root = juce::XmlDocument::parse (file))
    {
        loadFromXml (*root, XmlAble::presetMode, nullptr);
        return true;
    }

    return false;
}
