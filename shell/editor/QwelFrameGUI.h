#pragma once

#include "HelpRenderer.h"
#include "browser/dnd/AudioDragAndDropContainer.h"
#include "framework/object/HistorySource.h"
#include "framework/object/LockSource.h"
#include "shell/history/QwelCommandTarget.h"
#include "shell/layout/LayoutSlotProvider.h"

#include <juce_audio_processors/juce_audio_processors.h>

namespace juce
{
class OpenGLContext;
}

class QwelFrame;
class StatusBar;
class FrameToolbar;

// The frame's editor window: the product's panel between the toolbar and the help line. It
// keeps its size in the frame, shows help for what the mouse rests on, and offers the frame's
// undo history and model lock to everything inside it. Editors come and go; what must last
// lives in the frame.
class QwelFrameGUI : public juce::AudioProcessorEditor,
                     public juce::Button::Listener,
                     public juce::ChangeListener,
                     public AudioDragAndDropContainer,
                     public QwelCommandTarget,
                     public LayoutSlotProvider,
                     public HistorySource,
                     public LockSource,
                     public HelpRenderer
{
public:
    static constexpr int minimumWidth = 200;
    static constexpr int minimumHeight = 100;

    explicit QwelFrameGUI (QwelFrame& frame);
    ~QwelFrameGUI() override;

    void buttonClicked (juce::Button*) override {}
    void changeListenerCallback (juce::ChangeBroadcaster*) override;
    QwelHistory* getHistory() override;
    juce::CriticalSection& getLock() override;

    void getCommandInfo (juce::CommandID id, juce::ApplicationCommandInfo& info) override;
    bool perform (const InvocationInfo& info) override;

    void componentBroughtToFront (juce::Component& component) override;

    int getHelpDelayMs() override;
    void showHelpComponent (HelpCompSource& source) override;
    void showTooltipHelp (juce::Component& component) override;
    void editHelpValue() override;

    void paint (juce::Graphics& g) override;
    void resized() override;
    void childBoundsChanged (juce::Component* child) override;
    void parentHierarchyChanged() override;
    void visibilityChanged() override;
    void mouseEnter (const juce::MouseEvent& event) override;
    void mouseExit (const juce::MouseEvent& event) override;

    // The help line's height for a panel of the given width: taller for narrow panels.
    static int helpLineHeight (int referenceWidth);
    int getHelpLineHeight() const;

    StatusBar* getStatusBar() const noexcept { return statusBar.get(); }
    FrameToolbar* getToolbar() const noexcept { return toolbar.get(); }
    juce::Component* getProductPanel() const noexcept { return productPanel.get(); }
    juce::ResizableCornerComponent& getResizeCorner() noexcept { return resizeCorner; }
    juce::DocumentWindow* getDocumentWindow() const { return documentWindow.getComponent(); }

    // Whether the editor draws through an OpenGL context at the moment.
    bool isUsingOpenGL() const;

    // Undoes or redoes one step under the history's lock, which the audio thread shares: no
    // step waits for anything meanwhile.
    static void undoOrRedo (QwelHistory& history, bool redo);

private:
    class ContextWatch;

    void registerCommands();
    void saveProductToFile();
    void attachOpenGL();
    void detachOpenGL();
    void checkOpenGLStarted();
    void scheduleOpenGLCheck();
    int toolbarHeightFor (int width) const;

    QwelFrame& frame;
    std::unique_ptr<StatusBar> statusBar;
    std::unique_ptr<juce::Component> productPanel;
    std::unique_ptr<FrameToolbar> toolbar;
    juce::ComponentBoundsConstrainer cornerConstrainer;
    juce::ResizableCornerComponent resizeCorner { this, &cornerConstrainer };
    juce::Component::SafePointer<juce::DocumentWindow> documentWindow;
    std::unique_ptr<ContextWatch> contextWatch;
    std::unique_ptr<juce::OpenGLContext> openGL;
    bool sizeKnown = false;
    bool layingOut = false;
    std::unique_ptr<juce::FileChooser> fileChooser;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (QwelFrameGUI)
};
