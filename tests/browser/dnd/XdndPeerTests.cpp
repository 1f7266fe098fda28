/*
 * Checks, on a real X server, that files cross between a JUCE window and another program's window
 * in both directions. The top strip of the window starts a drag of one file path. The area below
 * takes files dropped in from outside. Window records every list of files the container hands out,
 * and FileTarget every list it receives. The test waits for both lists and compares them with the
 * paths given in the environment.
 */
#include "browser/dnd/AudioDragAndDropContainer.h"
#include "browser/dnd/TroveDragAndDropTarget.h"
#include "browser/dnd/TroveTreeItemDragAndDropComponent.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <iostream>

namespace
{
struct Window : public juce::Component, public AudioDragAndDropContainer
{
    bool shouldDropFilesWhenDraggedExternally (const juce::DragAndDropTarget::SourceDetails& details,
                                               juce::StringArray& files, bool& canMoveFiles) override
    {
        // Recording after the container's own answer captures exactly what the host was given.
        const bool answer = AudioDragAndDropContainer::shouldDropFilesWhenDraggedExternally (details, files, canMoveFiles);
        handedOut.addArray (files);
        return answer;
    }

    juce::StringArray handedOut;
};

struct FileSource : public juce::Component
{
    void mouseDrag (const juce::MouseEvent&) override
    {
        auto& description = TroveTreeItemDragAndDropComponent::begin();
        description.addFile (path);
        // This runs on every move of a press; the test expects the file to be handed out only once
        // per press.
        description.start (*this);
    }

    void paint (juce::Graphics& g) override { g.fillAll (juce::Colours::darkgrey); }

    juce::String path;
};

struct FileTarget : public juce::Component, public TroveDragAndDropTarget
{
    FileTarget() : TroveDragAndDropTarget (static_cast<juce::Component&> (*this)) {}
    void objectsDropped (int, int, TroveTreeItemDragAndDropComponent& d) override { received.addArray (d.getFiles()); }
    void paint (juce::Graphics& g) override { g.fillAll (juce::Colours::darkblue); }

    juce::StringArray received;
};
} // namespace

// Driven by tests/hosts/xdnd-check.sh, which moves the real X pointer with xdotool between this
// window at (0, 0, 400, 300) and a GTK window: the upper third drags the file named by
// CORVANE_XDND_OUT out, the rest takes the file named by CORVANE_XDND_IN dragged in.
TEST (XdndPeer, FilesCrossTheWindowEdgeBothWays)
{
    const auto outgoing = juce::SystemStats::getEnvironmentVariable ("CORVANE_XDND_OUT", {});
    const auto incoming = juce::SystemStats::getEnvironmentVariable ("CORVANE_XDND_IN", {});

    // Without both paths there is no outside program to drag with, so the test skips.
    if (outgoing.isEmpty() || incoming.isEmpty())
        GTEST_SKIP() << "run through tests/hosts/xdnd-check.sh";

    Window window;
    FileSource source;
    FileTarget target;
    source.path = outgoing;
    window.addAndMakeVisible (source);
    window.addAndMakeVisible (target);
    source.setBounds (0, 0, 400, 100);
    target.setBounds (0, 100, 400, 200);
    window.setBounds (0, 0, 400, 300);
    window.addToDesktop (juce::ComponentPeer::windowAppearsOnTaskbar);
    window.setVisible (true);

    ASSERT_TRUE (corvane::test::pumpUntil ([&] { return window.isShowing(); }, 10000));
    // This line on standard output marks the moment the window is showing.
    std::cout << "juce ready" << std::endl;

    // Waits up to 90 seconds for both directions, since the pointer is moved from outside the
    // process.
    EXPECT_TRUE (corvane::test::pumpUntil ([&] { return ! window.handedOut.isEmpty() && ! target.received.isEmpty(); }, 90000));
    EXPECT_EQ (window.handedOut.joinIntoString ("|"), outgoing) << "one drag per press";
    EXPECT_EQ (target.received.joinIntoString ("|"), incoming);
    std::cout << "juce handed out " << window.handedOut.joinIntoString ("|") << std::endl;
    std::cout << "juce received " << target.received.joinIntoString ("|") << std::endl;
}
