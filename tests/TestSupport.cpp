/*
 * Support for tests on Linux: a private home folder per process, temporary folders inside it,
 * message pumping until a condition holds or the queue drains, rendering and comparing images,
 * synthetic mouse events on a window peer, and making a file unwritable. redirectDataFolders must
 * run first, because testHome and TempFolder build on the folder it sets.
 */
#include "TestSupport.h"

#include "framework/look/Palette.h"

#include <atomic>
#include <cstdlib>
#include <memory>
#include <fcntl.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace juce
{
// The Linux message loop's own step; the plug-in is built without modal loops.
bool dispatchNextMessageOnSystemQueue (bool returnIfNoPendingMessages);
}

namespace corvane::test
{
namespace
{
juce::File& homeFolder()
{
    // Empty until redirectDataFolders sets it.
    static juce::File home;
    return home;
}
} // namespace

void redirectDataFolders()
{
    // ctest starts many test processes at once: the folder name must be unique per process,
    // not merely free at the moment it was looked at.
    auto base = juce::File::getSpecialLocation (juce::File::tempDirectory)
                    .getChildFile ("corvane-test-home-" + juce::String (::getpid()) + "-"
                                   + juce::String::toHexString (juce::Random().nextInt64()));
    base.createDirectory();
    homeFolder() = base;

    const auto set = [] (const char* name, const juce::File& f)
    {
        // Each folder is created before the variable points at it.
        f.createDirectory();
        ::setenv (name, f.getFullPathName().toRawUTF8(), 1);
    };

    set ("HOME", base);
    set ("XDG_CONFIG_HOME", base.getChildFile (".config"));
    set ("XDG_DATA_HOME", base.getChildFile (".local/share"));
    set ("XDG_CACHE_HOME", base.getChildFile (".cache"));
    // Besides the XDG variables, the program's own data variables also point inside the test home;
    // user data shares .config.
    set ("CORVANE_USER_DATA_DIR", base.getChildFile (".config"));
    set ("CORVANE_COMMON_DATA_DIR", base.getChildFile ("common"));

    // Removed at normal process exit; the lambda has no captures, so it converts to the plain
    // function pointer atexit takes.
    std::atexit ([] { homeFolder().deleteRecursively(); });
}

juce::File testHome()
{
    return homeFolder();
}

TempFolder::TempFolder()
    : folder (testHome().getNonexistentChildFile ("tmp", {}, false))
{
    folder.createDirectory();
}

TempFolder::~TempFolder()
{
    folder.deleteRecursively();
}

bool pumpUntil (const std::function<bool()>& condition, int timeoutMs)
{
    const auto end = juce::Time::getMillisecondCounter() + (juce::uint32) timeoutMs;

    while (! condition())
    {
        // After the deadline the condition is checked once more, so one met on the last step still
        // counts.
        if (juce::Time::getMillisecondCounter() > end)
            return condition();

        // Sleeps one millisecond when the queue is empty, rather than spinning.
        if (! juce::dispatchNextMessageOnSystemQueue (true))
            juce::Thread::sleep (1);
    }

    return true;
}
bool drainMessages (int rounds, int timeoutMs)
{
    // The message queue runs in order: a marker posted now arrives after everything before it.
    for (int round = 0; round < rounds; ++round)
    {
        // Shared, so the flag outlives this call when the pump times out and the marker runs
        // later.
        auto arrived = std::make_shared<std::atomic<bool>> (false);
        juce::MessageManager::callAsync ([arrived] { *arrived = true; });

        if (! pumpUntil ([arrived] { return arrived->load(); }, timeoutMs))
            return false;
    }

    return true;
}
juce::Image drawn (juce::Component& component, float scale)
{
    // Sized by the scale: 200 by 100 at 1.5 gives 300 by 150; the grey fill makes transparent
    // parts compare alike.
    juce::Image picture (juce::Image::RGB, juce::roundToInt ((float) component.getWidth() * scale),
                         juce::roundToInt ((float) component.getHeight() * scale), true);
    juce::Graphics g (picture);
    g.fillAll (Palette::panelGrey);
    g.addTransform (juce::AffineTransform::scale (scale));
    component.paintEntireComponent (g, false);
    return picture;
}

int largestDifference (const juce::Image& a, const juce::Image& b)
{
    // Images of different sizes count as the largest possible difference.
    if (a.getBounds() != b.getBounds())
        return 255;

    int largest = 0;

    for (int y = 0; y < a.getHeight(); ++y)
        for (int x = 0; x < a.getWidth(); ++x)
        {
            const auto p = a.getPixelAt (x, y), q = b.getPixelAt (x, y);
            // The largest single-channel difference over all pixels; alpha is not compared.
            largest = juce::jmax (largest, std::abs (p.getRed() - q.getRed()), std::abs (p.getGreen() - q.getGreen()),
                                  std::abs (p.getBlue() - q.getBlue()));
        }

    return largest;
}

WindowMouse::~WindowMouse()
{
    // Resets the shared modifiers so that later tests do not see held keys or buttons.
    juce::ModifierKeys::currentModifiers = {};
}

void WindowMouse::send (juce::Point<int> at, juce::ModifierKeys mods)
{
    // Each event comes 20 ms after the previous one.
    time += 20;
    // The window system keeps the keyboard's modifiers here; the event carries the buttons.
    juce::ModifierKeys::currentModifiers = mods;
    peer->handleMouseEvent (juce::MouseInputSource::InputSourceType::mouse, at.toFloat(), mods,
                            juce::MouseInputSource::defaultPressure, 0.0f, time);
}

void WindowMouse::click (juce::Point<int> at, juce::ModifierKeys mods)
{
    // A long gap separates this click from any earlier one; then move, press (right button when
    // given, else left), release.
    time += 1000;
    send (at, mods.withoutMouseButtons());
    send (at, mods.withFlags (mods.isRightButtonDown() ? 0 : juce::ModifierKeys::leftButtonModifier));
    send (at, mods.withoutMouseButtons());
}

void WindowMouse::doubleClick (juce::Point<int> at)
{
    time += 1000;
    // Two press and release pairs at one point, 20 ms apart.
    for (int i = 0; i < 2; ++i)
    {
        send (at, juce::ModifierKeys::leftButtonModifier);
        send (at, {});
    }
}

WriteProtection::WriteProtection (const juce::File& target) : path (target.getFullPathName().toStdString())
{
    struct stat info {};
    ::stat (path.c_str(), &info);
    // The permission bits are kept so the destructor can restore them.
    mode = info.st_mode & 07777;
    ::chmod (path.c_str(), target.isDirectory() ? 0555 : 0444);

    // When the file is still writable after chmod, as for root, the immutable flag is tried.
    if (::access (path.c_str(), W_OK) == 0)
        immutable = setImmutable (true);
}

WriteProtection::~WriteProtection()
{
    // The immutable flag is cleared before the mode is restored.
    if (immutable)
        setImmutable (false);
    ::chmod (path.c_str(), (mode_t) mode);
}

bool WriteProtection::holds() const
{
    // Holds while writing is denied.
    return ::access (path.c_str(), W_OK) != 0;
}

bool WriteProtection::setImmutable (bool on)
{
    const auto fd = ::open (path.c_str(), O_RDONLY | O_NONBLOCK);
    if (fd < 0)
        return false;

    int flags = 0;
    // Reads the flags, changes only the immutable bit and writes them back; either ioctl failing
    // gives false.
    auto ok = ::ioctl (fd, FS_IOC_GETFLAGS, &flags) == 0;
    flags = on ? (flags | FS_IMMUTABLE_FL) : (flags & ~FS_IMMUTABLE_FL);
    ok = ok && ::ioctl (fd, FS_IOC_SETFLAGS, &flags) == 0;
    ::close (fd);
    return ok;
}
} // namespace corvane::test
