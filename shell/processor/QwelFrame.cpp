/*
 * Owns the product and forwards audio and session calls to it, keeps window size, fullscreen and
 * bypass, and turns the whole state into one XML element and back. The element is named after
 * getName and holds the key mappings as its first child; restoring checks the tag first and
 * validates each frame attribute.
 */
#include "QwelFrame.h"

#include "AudioFormatManagerEx.h"
#include "MessageThreadHold.h"
#include "framework/product/Product.h"
#include "shell/editor/QwelFrameGUI.h"

namespace
{
// A window side only when the attribute holds a plausible whole number.
int readSize (const juce::XmlElement& xml, const char* name, int current)
{
    const auto text = xml.getStringAttribute (name).trim();
    // At most six digits and no sign: "900" reads as 900, while "-5", "12px", "0" and "40000" keep
    // the current value.
    if (text.isEmpty() || text.length() > 6 || ! text.containsOnly ("0123456789"))
        return current;

    const auto value = text.getIntValue();
    return value > 0 && value <= 32768 ? value : current;
}

bool readFlag (const juce::XmlElement& xml, const char* name, bool current)
{
    const auto text = xml.getStringAttribute (name).trim();
    // "1" and "true" in any case set the flag, "0" and "false" clear it; anything else, such as
    // "yes", keeps the current value.
    if (text == "1" || text.equalsIgnoreCase ("true"))
        return true;
    if (text == "0" || text.equalsIgnoreCase ("false"))
        return false;
    return current;
}
} // namespace

QwelFrame::QwelFrame()
{
    auto& formats = AudioFormatManagerEx::getInstance();
    // The manager is shared by every instance, so only the first one registers the formats.
    if (formats.getNumKnownFormats() == 0)
        formats.registerBasicFormats();

    look = PlinthLook::getInstance();
    // The frame is itself the command manager its menus are built from.
    setApplicationCommandManagerToWatch (this);

    fullscreen = false;
    guiHeight = 500;
    guiWidth = 900;
    history.clear();
}

QwelFrame::~QwelFrame()
{
    holdMessageThreadUntilGone();
    setApplicationCommandManagerToWatch (nullptr);
    product.reset();
}

const juce::String QwelFrame::getName() const
{
    if (product != nullptr)
        return product->getPresetType();

    return AudioProcessorLight::getName();
}

void QwelFrame::prepareToPlay (double newSampleRate, int newBlockSize)
{
    if (product != nullptr)
        product->prepareToPlay (newSampleRate, newBlockSize);
}

void QwelFrame::releaseResources()
{
    if (product != nullptr)
        product->releaseResources();
}

juce::AudioProcessorEditor* QwelFrame::createEditor()
{
    return new QwelFrameGUI (*this);
}

void QwelFrame::setProduct (Product* newProduct)
{
    // Passing the current product again must not delete it; any other value deletes the previous
    // one.
    if (newProduct == product.get())
        return;

    product.reset (newProduct);
}

void QwelFrame::setBypassed (bool shouldBeBypassed)
{
    bypassed = shouldBeBypassed;
    sendChangeMessage();
}

void QwelFrame::setGuiSize (int width, int height)
{
    // While fullscreen, the stored size stays the last windowed one.
    if (fullscreen)
        return;

    guiWidth = width;
    guiHeight = height;
}

void QwelFrame::setFullscreen (bool shouldBeFullscreen)
{
    fullscreen = shouldBeFullscreen;
    sendChangeMessage();
}

std::unique_ptr<juce::XmlElement> QwelFrame::createStateXml()
{
    // Hosts ask on threads of their own; the model is the message thread's.
    const MessageThreadHold hold;
    auto xml = std::make_unique<juce::XmlElement> (getName());

    // Added first: the restore reads key mappings only from the first child.
    if (auto mappings = getKeyMappings()->createXml (true))
        xml->addChildElement (mappings.release());

    xml->setAttribute ("instanceid", getId().toString());
    xml->setAttribute ("guiw", guiWidth);
    xml->setAttribute ("guih", guiHeight);
    xml->setAttribute ("bypassed", bypassed.load() ? 1 : 0);
    // Without a product the version is 0.
    xml->setAttribute ("version", product != nullptr ? product->getVersion() : 0.0);

    pluginParameters.savePresets (*xml, XmlAble::stateMode);

    if (product != nullptr)
        product->writeAttributes (*xml, XmlAble::stateMode);

    return xml;
}

void QwelFrame::restoreStateFromXml (const juce::XmlElement& xml)
{
    // A chunk of another product is not ours to read.
    if (! xml.hasTagName (getName()))
        return;

    // The restore restarts the search and sends change messages: the message thread waits
    // until it is done.
    const MessageThreadHold hold;

    guiWidth = readSize (xml, "guiw", guiWidth);
    guiHeight = readSize (xml, "guih", guiHeight);
    // Stays true once any chunk had a size attribute, even one that readSize rejected.
    guiSizeRestored = guiSizeRestored || xml.hasAttribute ("guiw") || xml.hasAttribute ("guih");
    bypassed = readFlag (xml, "bypassed", bypassed.load());
    sendChangeMessage();

    const auto idText = xml.getStringAttribute ("instanceid").removeCharacters ("-{}");
    // Hyphens and braces are removed first, so bare 32-digit and braced, hyphenated forms are both
    // accepted; anything else keeps the current id.
    if (idText.length() == 32 && idText.containsOnly ("0123456789abcdefABCDEF"))
        setId (juce::Uuid (idText));

    // Processing is paused while parameters and product attributes change.
    suspendProcessing (true);

    if (auto* mappings = xml.getFirstChildElement())
        if (mappings->hasTagName ("KEYMAPPINGS"))
            getKeyMappings()->restoreFromXml (*mappings);

    pluginParameters.loadPresets (xml, XmlAble::stateMode, nullptr);

    if (product != nullptr)
        product->readAttributes (xml, XmlAble::stateMode, nullptr);

    suspendProcessing (false);

    // Undo steps from before the restore are dropped.
    history.clear();
    sendChangeMessage();
}

juce::StringArray QwelFrame::getMenuBarNames()
{
    return getCommandCategories();
}

juce::PopupMenu QwelFrame::getMenuForIndex (int, const juce::String& menuName)
{
    juce::PopupMenu menu;

    for (auto commandId : getCommandsInCategory (menuName))
        menu.addCommandItem (this, commandId);

    return menu;
}

bool QwelFrame::newSession()
{
    // Synchronous messages reach listeners on this thread before the reset and again after it.
    sendSynchronousChangeMessage();

    if (product != nullptr)
        product->resetSession();

    history.clear();
    sendSynchronousChangeMessage();
    return true;
}
