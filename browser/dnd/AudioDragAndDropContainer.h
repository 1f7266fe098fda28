#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

class AudioDragAndDropTarget;

// The drag container of an editor. While a drag runs it lights up every registered target
// that wants it, and when the mouse leaves the window it hands the dragged files to the host.
// It takes no files from outside itself: only targets that accept files do. Must be a base of
// a juce::Component.
class AudioDragAndDropContainer : public juce::DragAndDropContainer,
                                  public juce::Timer,
                                  public juce::FileDragAndDropTarget
{
public:
    static constexpr int pollIntervalMs = 30;

    AudioDragAndDropContainer();
    ~AudioDragAndDropContainer() override;

    // The outermost container among the component and its parents, or null.
    static AudioDragAndDropContainer* findOutermost (juce::Component* component);

    // Lights up the interested targets, then starts the drag as juce::DragAndDropContainer does.
    void startDragging (const juce::var& description, juce::Component* source,
                        const juce::ScaledImage& image = juce::ScaledImage(),
                        bool allowDraggingToExternalWindows = false,
                        const juce::Point<int>* imageOffsetFromMouse = nullptr,
                        const juce::MouseInputSource* inputSourceCausingDrag = nullptr);

    void addTarget (AudioDragAndDropTarget* target);
    void removeTarget (AudioDragAndDropTarget* target);
    const juce::Array<AudioDragAndDropTarget*>& getTargets() const noexcept { return targets; }

    const juce::var& getCurrentDescription() const noexcept { return currentDescription; }
    juce::Component* getCurrentSource() const { return currentSource.get(); }

    bool shouldDropFilesWhenDraggedExternally (const juce::DragAndDropTarget::SourceDetails& details,
                                               juce::StringArray& files, bool& canMoveFiles) override;

    bool isInterestedInFileDrag (const juce::StringArray&) override { return false; }
    void filesDropped (const juce::StringArray&, int, int) override {}

    void timerCallback() override;

private:
    juce::Component* asComponent();
    void showInterest (const juce::DragAndDropTarget::SourceDetails& details);
    void hideInterest (bool resetCursor);

    juce::var currentDescription;
    juce::WeakReference<juce::Component> currentSource;
    juce::Array<AudioDragAndDropTarget*> targets;

    JUCE_DECLARE_WEAK_REFERENCEABLE (AudioDragAndDropContainer)
    JUCE_DECLARE_NON_COPYABLE (AudioDragAndDropContainer)
};
