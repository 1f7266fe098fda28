#include "QwelFrameGUI.h"

#include "FrameToolbar.h"
#include "OpenGLSupport.h"
#include "StatusBar.h"
#include "framework/look/PlinthLook.h"
#include "framework/product/Product.h"
#include "shell/history/QwelCommandIds.h"
#include "shell/history/QwelCommandTable.h"
#include "shell/processor/QwelFrame.h"
#include "tagdb/LibraryWriter.h"

#include <juce_opengl/juce_opengl.h>

#include <atomic>

// Hears from the render thread whether the context came up (its calls arrive there), and
// gives it a while once the editor is on screen before drawing without it.
class QwelFrameGUI::ContextWatch : public juce::OpenGLRenderer,
                                   private juce::Timer
{
public:
    explicit ContextWatch (QwelFrameGUI& e) : editor (e) {}
    ~ContextWatch() override { stopTimer(); }

    void newOpenGLContextCreated() override { created = true; }
    void renderOpenGL() override {}
    void openGLContextClosing() override {}

    void startWaiting (int ms)
    {
        if (! waiting)
            startTimer (ms);
        waiting = true;
    }

    std::atomic<bool> created { false };

private:
    void timerCallback() override
    {
        stopTimer();
        editor.checkOpenGLStarted();
    }

    QwelFrameGUI& editor;
    bool waiting = false;
};

namespace
{
// How long a shown editor waits for its OpenGL context before it draws without one.
constexpr int openGLStartMs = 3000;
} // namespace

QwelFrameGUI::QwelFrameGUI (QwelFrame& frameToShow)
    : juce::AudioProcessorEditor (frameToShow),
      LayoutSlotProvider (&frameToShow, static_cast<juce::Component&> (*this)),
      frame (frameToShow)
{
    cornerConstrainer.setMinimumSize (minimumWidth, minimumHeight);

    // Hosts resize the editor through its constrainer; the corner is ours, inside a window only.
    setResizable (true, false);
    setResizeLimits (minimumWidth, minimumHeight, 8192, 8192);

    juce::LookAndFeel::setDefaultLookAndFeel (PlinthLook::getInstance().get());
    setLookAndFeel (PlinthLook::getInstance().get());

    frame.addChangeListener (this);
    resizeCorner.setAlpha (0.0f);
    resizeCorner.setAlwaysOnTop (true);
    addChildComponent (resizeCorner);
    registerCommands();

    if (auto* product = frame.getProduct())
    {
        statusBar.reset (product->createStatusBar());

        if (statusBar != nullptr)
            addAndMakeVisible (*statusBar);
    }

    changeListenerCallback (nullptr);
    sizeKnown = true;
    resized();

    addMouseListener (this, true);
    attachOpenGL();
}

QwelFrameGUI::~QwelFrameGUI()
{
    detachOpenGL();
    HelpRenderer::stopTimer();
    removeMouseListener (this);
    frame.removeChangeListener (this);

    if (frame.getFirstCommandTarget (0) == this)
        frame.setFirstCommandTarget (nullptr);

    removeKeyListener (frame.getKeyMappings());

    if (auto* window = documentWindow.getComponent())
    {
        window->removeKeyListener (frame.getKeyMappings());
        window->removeComponentListener (this);
    }

    if (statusBar != nullptr)
        statusBar->clearHelp();

    productPanel.reset();
    toolbar.reset();
    statusBar.reset();
    setLookAndFeel (nullptr);
}

//==============================================================================
void QwelFrameGUI::attachOpenGL()
{
    if (! OpenGLSupport::isUsable())
        return;

    contextWatch = std::make_unique<ContextWatch> (*this);
    openGL = std::make_unique<juce::OpenGLContext>();
    openGL->setRenderer (contextWatch.get());
    openGL->setComponentPaintingEnabled (true);
    openGL->attachTo (*this);
}

void QwelFrameGUI::detachOpenGL()
{
    if (openGL == nullptr)
        return;

    // Waits for the render thread to finish with the editor.
    openGL->detach();
    openGL.reset();
    contextWatch.reset();
    repaint();
}

bool QwelFrameGUI::isUsingOpenGL() const
{
    return openGL != nullptr;
}

void QwelFrameGUI::checkOpenGLStarted()
{
    // A context that never came up leaves the editor blank: draw without it. The watch calls
    // this from its own timer, so it is let go of afterwards.
    if (openGL == nullptr || contextWatch == nullptr || contextWatch->created)
        return;

    openGL->detach();
    openGL.reset();
    juce::Component::SafePointer<QwelFrameGUI> self (this);
    juce::MessageManager::callAsync ([self]
    {
        if (auto* editor = self.getComponent())
            editor->contextWatch.reset();
    });
    repaint();
}

//==============================================================================
QwelHistory* QwelFrameGUI::getHistory()
{
    return frame.getHistory();
}

juce::CriticalSection& QwelFrameGUI::getLock()
{
    return frame.getProcessLock();
}

void QwelFrameGUI::changeListenerCallback (juce::ChangeBroadcaster*)
{
    resizeCorner.setVisible (documentWindow != nullptr && ! frame.isFullscreen());

    auto* product = frame.getProduct();

    if (productPanel == nullptr && product != nullptr)
    {
        productPanel.reset (product->createParametersComponent());

        if (productPanel != nullptr)
        {
            registerSlot (productPanel.get(), "product");
            addAndMakeVisible (*productPanel);
        }
    }

    if (toolbar == nullptr && product != nullptr)
    {
        toolbar.reset (product->createToolbar());

        if (toolbar != nullptr)
            addAndMakeVisible (*toolbar);
    }

    if (getParentComponent() != nullptr)
        resized();
    else if (productPanel != nullptr && productPanel->getWidth() > 0 && productPanel->getHeight() > 0)
        childBoundsChanged (productPanel.get());
    else if (! frame.isFullscreen())
        setSize (frame.getGuiWidth(), frame.getGuiHeight());

    // Only a panel not shown here yet is placed again: doing so fades it in anew.
    if (auto* panel = frame.getOverlayPanel(); panel != nullptr && panel->getParentComponent() != &getBackdrop())
        replaceOverlay();

    repaint();
}

//==============================================================================
int QwelFrameGUI::helpLineHeight (int referenceWidth)
{
    const int row = PlinthLook::controlSize;

    if (referenceWidth <= 0)
        return row;

    return juce::jmax (row, row * (600 / referenceWidth));
}

int QwelFrameGUI::getHelpLineHeight() const
{
    return helpLineHeight (productPanel != nullptr ? productPanel->getWidth() : getWidth());
}

int QwelFrameGUI::toolbarHeightFor (int) const
{
    return toolbar != nullptr ? toolbar->getPreferredHeight() : 0;
}

void QwelFrameGUI::paint (juce::Graphics& g)
{
    g.fillAll (Palette::panelGrey);
}

void QwelFrameGUI::resized()
{
    if (! sizeKnown)
        return;

    const juce::ScopedValueSetter<bool> guard (layingOut, true);
    const int w = getWidth(), h = getHeight();
    const int top = toolbarHeightFor (w);

    if (toolbar != nullptr)
        toolbar->setBounds (0, 0, w, top);

    // The help line follows the panel's new width, so the panel is placed first.
    int help = statusBar != nullptr ? helpLineHeight (w) : 0;

    if (productPanel != nullptr)
        productPanel->setBounds (0, top, w, juce::jmax (0, h - help - top));

    if (statusBar != nullptr)
    {
        statusBar->setBounds (0, h - help, w, help);

        if (auto* first = statusBar->getChildComponent (0))
            first->setBounds (0, 0, first->getWidth(), help);
    }

    resizeCorner.setBounds (w - PlinthLook::controlSize, h - PlinthLook::controlSize, PlinthLook::controlSize, PlinthLook::controlSize);

    if (! frame.isFullscreen())
        frame.setGuiSize (w, h);
}

void QwelFrameGUI::childBoundsChanged (juce::Component* child)
{
    if (layingOut || child == nullptr || child != productPanel.get())
        return;

    const int panelWidth = productPanel->getWidth();
    const int help = statusBar != nullptr ? helpLineHeight (panelWidth) : 0;
    setSize (panelWidth, help + productPanel->getHeight() + toolbarHeightFor (panelWidth));
}

void QwelFrameGUI::parentHierarchyChanged()
{
    if (documentWindow == nullptr)
    {
        if (auto* window = findParentComponentOfClass<juce::DocumentWindow>())
        {
            documentWindow = window;
            window->addKeyListener (frame.getKeyMappings());
            window->addComponentListener (this);
        }
    }

    resizeCorner.setVisible (documentWindow != nullptr && ! frame.isFullscreen());
    scheduleOpenGLCheck();
}

void QwelFrameGUI::visibilityChanged()
{
    scheduleOpenGLCheck();
}

void QwelFrameGUI::scheduleOpenGLCheck()
{
    // The context comes up once the editor is on screen; one that has not by then never will.
    if (contextWatch != nullptr && isShowing())
        contextWatch->startWaiting (openGLStartMs);
}

void QwelFrameGUI::componentBroughtToFront (juce::Component& component)
{
    if (&component == documentWindow.getComponent() && frame.isFullscreen())
        toFront (true);
}

//==============================================================================
int QwelFrameGUI::getHelpDelayMs()
{
    if (auto* product = frame.getProduct())
        return (int) (product->getHelpDelay().getValue() * 1000.0);

    return HelpRenderer::getHelpDelayMs();
}

void QwelFrameGUI::showHelpComponent (HelpCompSource& source)
{
    if (statusBar != nullptr)
        statusBar->showHelpComponent (source);
}

void QwelFrameGUI::showTooltipHelp (juce::Component& component)
{
    if (statusBar != nullptr)
        statusBar->showTooltipHelp (component);
}

void QwelFrameGUI::editHelpValue()
{
    if (statusBar != nullptr)
        statusBar->editHelpValue();
}

void QwelFrameGUI::mouseEnter (const juce::MouseEvent& event)
{
    auto* c = event.eventComponent;

    if (c == nullptr || c == this || c == statusBar.get() || (statusBar != nullptr && statusBar->isParentOf (c)))
        return;

    if (dynamic_cast<HelpCompSource*> (c) != nullptr)
        return;

    auto* client = dynamic_cast<juce::TooltipClient*> (c);

    if (client == nullptr)
        return;

    setPendingTooltip (client->getTooltip().isNotEmpty() ? c : nullptr);
}

void QwelFrameGUI::mouseExit (const juce::MouseEvent& event)
{
    // Leaving before the delay has passed shows nothing, wherever the mouse goes next.
    if (event.eventComponent != nullptr && event.eventComponent == getPendingTooltip())
        setPendingTooltip (nullptr);
}

//==============================================================================
void QwelFrameGUI::registerCommands()
{
    for (auto id : { QwelCommandIds::save, QwelCommandIds::saveAs, QwelCommandIds::open, QwelCommandIds::newSession,
                     QwelCommandIds::undo, QwelCommandIds::redo, QwelCommandIds::quit, QwelCommandIds::preferences,
                     QwelCommandIds::toggleFullscreen })
        addCommand (id);

    // Registered with the frame so that the menu model lists them and ctrl+Z / ctrl+Y undo and
    // redo while the window has the keyboard focus. The other default keys stay unbound: inside
    // a host they would take the host's own save, new, open and quit keys away from it. A
    // command already known from an earlier editor keeps its entry: undo and redo change their
    // names with the history, and the current name is asked from the target whenever shown.
    for (auto id : getCommandIds())
    {
        if (frame.getCommandForID (id) != nullptr)
            continue;

        juce::ApplicationCommandInfo info (id);
        getCommandInfo (id, info);

        if (id != QwelCommandIds::undo && id != QwelCommandIds::redo)
            info.defaultKeypresses.clear();

        frame.registerCommand (info);
    }

    frame.setFirstCommandTarget (this);
    setWantsKeyboardFocus (true);
    addKeyListener (frame.getKeyMappings());
}

void QwelFrameGUI::getCommandInfo (juce::CommandID id, juce::ApplicationCommandInfo& info)
{
    if (! QwelCommandTable::fillCommandInfo (id, info, frame.getHistory()))
    {
        QwelCommandTarget::getCommandInfo (id, info);
        return;
    }

    // Quitting stops the message loop, which inside a host belongs to the host: only a
    // standalone program may quit, and elsewhere the key is left to the host.
    if (id == QwelCommandIds::quit)
        info.setActive (frame.wrapperType == juce::AudioProcessor::wrapperType_Standalone);
}

bool QwelFrameGUI::perform (const InvocationInfo& info)
{
    auto* history = frame.getHistory();

    switch (info.commandID)
    {
        case QwelCommandIds::save:
            saveProductToFile();
            return true;
        case QwelCommandIds::newSession:
            frame.newSession();
            return true;
        case QwelCommandIds::undo:
            undoOrRedo (*history, false);
            return true;
        case QwelCommandIds::redo:
            undoOrRedo (*history, true);
            return true;
        case QwelCommandIds::quit:
            if (frame.wrapperType == juce::AudioProcessor::wrapperType_Standalone && frame.newSession())
                juce::MessageManager::getInstance()->stopDispatchLoop();
            return true;
        case QwelCommandIds::saveAs:
        case QwelCommandIds::open:
        case QwelCommandIds::preferences:
            return true;
        case QwelCommandIds::toggleFullscreen:
            frame.setFullscreen (! frame.isFullscreen());
            return true;
        default:
            break;
    }

    if (auto* next = getNextCommandTarget())
        return next->perform (info);

    return false;
}

void QwelFrameGUI::saveProductToFile()
{
    auto* product = frame.getProduct();
    if (product == nullptr)
        return;

    auto element = std::make_shared<juce::XmlElement> (product->getPresetType());
    product->saveToXml (*element, XmlAble::stateMode);

    // Asynchronous: a modal loop inside a host's message loop can freeze the host.
    fileChooser = std::make_unique<juce::FileChooser> ("save", juce::File(), "*.xml", true);

    const auto chooserFlags = juce::FileBrowserComponent::saveMode | juce::FileBrowserComponent::canSelectFiles
                     | juce::FileBrowserComponent::warnAboutOverwriting;

    fileChooser->launchAsync (chooserFlags, [element] (const juce::FileChooser& chooser)
    {
        const auto file = chooser.getResult();
        if (file == juce::File())
            return;

        juce::XmlElement::TextFormat format;
        format.customEncoding = "UTF-8";
        format.lineWrapLength = 60;
        element->writeTo (file, format);
    });
}

void QwelFrameGUI::undoOrRedo (QwelHistory& history, bool redo)
{
    // The audio thread takes the same lock: library edits undone here leave their writes to
    // finish behind rather than wait for the file.
    const LibraryWriter::NoWaitScope noWait;
    const juce::ScopedLock sl (history.getLock());

    if (redo)
        history.redo();
    else
        history.undo();
}
