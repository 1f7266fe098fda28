#include "TestSupport.h"
#include "tagdb/LibraryFixture.h"
#include "framework/look/PlinthLook.h"
#include "framework/object/HistorySource.h"
#include "framework/object/LockSource.h"
#include "framework/object/ServiceLookup.h"
#include "framework/parameters/ParameterSlider.h"
#include "framework/parameters/SimpleParameter.h"
#include "shell/editor/QwelFrameGUI.h"
#include "shell/history/MiniHistoryGUI.h"
#include "shell/history/QwelCommandIds.h"
#include "shell/processor/QwelStudioFrame.h"
#include "shell/product/CorvaneProduct.h"
#include "shell/routing/AudioNode.h"

#include <gtest/gtest.h>

namespace
{
// A node whose render reads two parameters that every edit changes together, and counts the
// blocks that saw them disagree.
class PairWatchingNode : public AudioNode
{
public:
    PairWatchingNode (Parameter& firstParameter, Parameter& secondParameter)
        : first (firstParameter), second (secondParameter)
    {
        port = addAudioOutput (new AudioPort (this, true, 2));
    }

    void renderBlock (int numSamples) override
    {
        const auto a = first.getValue();
        // Widens the window in which an edit made without the lock would show half done.
        for (volatile int i = 0; i < 500; ++i) {}
        const auto b = second.getValue();

        if (a != b)
            mismatches.fetch_add (1);
        blocks.fetch_add (1);

        port->getBuffer().wrap (numSamples).clear();
        port->markWritten (0);
        port->markWritten (1);
    }

    AudioPort* port = nullptr;
    std::atomic<int> blocks { 0 }, mismatches { 0 };

private:
    Parameter& first;
    Parameter& second;
};

// Stands for the frame's editor around the library's controls: it offers the frame's edit
// lock and history.
struct LibraryControls : public juce::Component, public LockSource, public HistorySource
{
    explicit LibraryControls (QwelFrame& f) : frame (f) { setSize (200, 600); }
    juce::CriticalSection& getLock() override { return frame.getProcessLock(); }
    QwelHistory* getHistory() override { return frame.getHistory(); }

    QwelFrame& frame;
};

juce::MouseEvent mouseAt (ParameterSlider& slider, juce::Point<float> at, juce::Point<float> down,
                          juce::ModifierKeys mods, bool dragged)
{
    const auto now = juce::Time::getCurrentTime();
    return juce::MouseEvent (juce::Desktop::getInstance().getMainMouseSource(), at, mods,
                             juce::MouseInputSource::defaultPressure, 0.0f, 0.0f, 0.0f, 0.0f, &slider, &slider, now,
                             down, now, 1, dragged);
}
} // namespace

// Run under ThreadSanitizer too: a race between the edits and the block is reported there.
TEST (EditLock, BlocksNeverSeeHalfAnEditOrUndo)
{
    QwelStudioFrame frame;
    auto& parameters = frame.getPluginParameters();
    auto* a = parameters.addParameter (new SimpleParameter ("a", 0.0, 1000.0, 0.0));
    auto* b = parameters.addParameter (new SimpleParameter ("b", 0.0, 1000.0, 0.0));

    PairWatchingNode node (*a, *b);
    frame.setAudioOutputPort (node.port);
    frame.prepareToPlay (44100.0, 64);

    std::unique_ptr<QwelFrameGUI> editor (dynamic_cast<QwelFrameGUI*> (frame.createEditor()));
    ASSERT_NE (editor, nullptr);
    juce::Component control;
    MiniHistoryGUI strip (frame.getHistory());
    editor->addAndMakeVisible (control);
    editor->addAndMakeVisible (strip);

    std::atomic<bool> running { true };
    std::thread audio ([&]
    {
        juce::AudioBuffer<float> buffer (2, 64);
        juce::MidiBuffer midi;
        while (running.load())
            frame.processBlock (buffer, midi);
    });

    for (int i = 1; i <= 300; ++i)
    {
        // One edit of both values, as a preset applied by a control.
        {
            const juce::ScopedLock sl (findLock (&control));
            beginTransaction ("pair", &control);
            juce::XmlElement preset ("parameters");
            for (auto* name : { "a", "b" })
            {
                auto* p = preset.createNewChildElement ("parameter");
                p->setAttribute ("name", name);
                p->setAttribute ("value", i);
            }
            parameters.loadPresets (preset, XmlAble::presetMode, findHistory (&control));
        }

        if (i % 3 == 0)
        {
            strip.invokeDirectly (QwelCommandIds::historyUndo, false);
            frame.invokeDirectly (QwelCommandIds::undo, false);
            strip.invokeDirectly (QwelCommandIds::historyRedo, false);
        }

        if (i % 50 == 0)
            juce::Thread::sleep (1);
    }

    // Let the audio thread run through some blocks after the last edit.
    const auto seen = node.blocks.load();
    while (node.blocks.load() < seen + 10)
        std::this_thread::yield();

    running = false;
    audio.join();

    EXPECT_GT (node.blocks.load(), 10);
    EXPECT_EQ (node.mismatches.load(), 0);
    EXPECT_EQ (a->getValue(), b->getValue());
    EXPECT_EQ (a->getValue(), 299.0);

    editor.reset();
    frame.setAudioOutputPort (nullptr);
}

// A control edits the library's parameters under the edit lock; the search restarts (a thread
// join, rows freed) only after the lock is let go, on the message thread. So a block never waits
// for more than the edit itself. The longest wait is reported, not asserted.
TEST (EditLock, LibraryEditsOnlySignalAndTheSearchRestartsAfterTheLockIsLetGo)
{
    // Rows enough that a search takes a moment to stop and to free.
    corvane::test::fillLibrary (Corvane::getDefaultDatabaseFile(), 20000);
    std::unique_ptr<QwelStudioFrame> frame (dynamic_cast<QwelStudioFrame*> (createPluginFilter()));
    ASSERT_NE (frame, nullptr);
    auto& library = *dynamic_cast<CorvaneProduct*> (frame->getProduct());
    frame->prepareToPlay (48000.0, 64);

    juce::Array<Parameter*> parameters { &library.getRating(), &library.getListen(), &library.getRandom(),
                                         &library.getPreviewVolume(), &library.getGrid().getQualityFilter(),
                                         &library.getGrid().getUnratedSwitch(), &library.getGrid().getRowsParameter(),
                                         &library.getGrid().getColsParameter() };
    for (auto* filter : library.getTypeFilters())
        parameters.add (&filter->getParameter());

    LibraryControls controls (*frame);
    juce::OwnedArray<ParameterSlider> sliders;
    for (int i = 0; i < parameters.size(); ++i)
    {
        auto* slider = sliders.add (new ParameterSlider (1, parameters[i], {}, true));
        controls.addAndMakeVisible (slider);
        slider->setBounds (0, i * PlinthLook::controlSize, 100, PlinthLook::controlSize);
    }

    std::atomic<bool> running { true };
    std::atomic<int> blocks { 0 }, waitsOverAMillisecond { 0 };
    std::atomic<double> longestWait { 0.0 };
    std::thread audio ([&]
    {
        juce::AudioBuffer<float> buffer (2, 64);
        juce::MidiBuffer midi;
        while (running.load())
        {
            // The wait for the lock that processBlock takes (it is recursive, so the block
            // itself takes it again at no cost).
            const auto start = juce::Time::getMillisecondCounterHiRes();
            const juce::ScopedLock sl (frame->getProcessLock());
            const auto waited = juce::Time::getMillisecondCounterHiRes() - start;
            frame->processBlock (buffer, midi);
            if (waited > longestWait.load())
                longestWait = waited;
            if (waited > 1.0)
                ++waitsOverAMillisecond;
            ++blocks;
        }
    });

    const juce::Point<float> middle (50.0f, 9.0f);
    const auto left = juce::ModifierKeys (juce::ModifierKeys::leftButtonModifier);
    const auto commandLeft = juce::ModifierKeys (juce::ModifierKeys::commandModifier | juce::ModifierKeys::leftButtonModifier);
    int restartedUnderTheEdit = 0, changes = 0;
    const auto searchesBefore = library.getResults().getSearchCount();

    for (int round = 0; round < 20; ++round)
    {
        for (auto* slider : sliders)
        {
            auto& parameter = *slider->getParameter();
            const auto value = parameter.getValue();
            const auto searches = library.getResults().getSearchCount();

            // A drag (two options toggle instead), then a reset to the default.
            slider->mouseDown (mouseAt (*slider, middle, middle, left, false));
            slider->mouseDrag (mouseAt (*slider, middle.translated (0.0f, -30.0f), middle, left, true));
            slider->mouseUp (mouseAt (*slider, middle.translated (0.0f, -30.0f), middle, left, true));
            changes += parameter.getValue() != value ? 1 : 0;
            slider->mouseDown (mouseAt (*slider, middle, middle, commandLeft, false));
            slider->mouseUp (mouseAt (*slider, middle, middle, commandLeft, false));

            restartedUnderTheEdit += library.getResults().getSearchCount() != searches ? 1 : 0;
        }

        // The message thread gets on with what the edits signalled.
        ASSERT_TRUE (corvane::test::drainMessages());
    }

    ASSERT_TRUE (corvane::test::pumpUntil ([&] { return ! library.getResults().isThreadRunning(); }, 10000));
    running = false;
    audio.join();

    EXPECT_GT (changes, 20 * 8);
    EXPECT_EQ (restartedUnderTheEdit, 0);
    EXPECT_GT (library.getResults().getSearchCount(), searchesBefore + 20);
    EXPECT_TRUE (library.getResults().searchedFor (library.buildFilter (true), library.getNamePattern(),
                                                    library.getGrid().getCheckedTags().getItemArray()));
    EXPECT_GT (blocks.load(), 0);

    ::testing::Test::RecordProperty ("longestLockWaitMs", juce::String (longestWait.load(), 3).toStdString());
    std::cout << "longest wait of a block for the edit lock: " << longestWait.load() << " ms; "
              << waitsOverAMillisecond.load() << " of " << blocks.load() << " blocks waited over 1 ms" << std::endl;

    sliders.clear();
    frame->setAudioOutputPort (nullptr);
}
