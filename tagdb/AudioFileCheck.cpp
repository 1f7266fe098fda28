/*
 * Decides cheaply whether a path holds audio that a registered format can read. The constructor
 * maps each lower-case extension to the first format that claims it. typeOf looks the name up and
 * opens the file once without blocking. For WAV, AIFF and FLAC it judges the header bytes; other
 * formats, and headers left undecided, go to the format's own reader. Header keeps the first 512
 * bytes and reads chunk headers further in through OpenedFile, whose size bounds every walk.
 */
#include "AudioFileCheck.h"

#include "framework/plugins/PluginCatalogue.h"
#include "shell/processor/AudioFormatManagerEx.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace
{
// undecided hands the file to the format's own reader; the other two verdicts settle it without
// one.
enum class Verdict
{
    readable,
    unreadable,
    undecided
};

// Opened without blocking and with no terminal taken over, so that a pipe or a device that
// slipped past the walk's type test cannot hang the add; only regular files are read.
class OpenedFile
{
public:
    explicit OpenedFile (const std::string& path)
    {
        descriptor = ::open (path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);

        // size stays -1 when the open or fstat fails or the file is not regular, so typeOf returns
        // before reading such a file.
        struct stat info {};
        if (descriptor >= 0 && ::fstat (descriptor, &info) == 0 && S_ISREG (info.st_mode))
            size = (juce::int64) info.st_size;
    }

    ~OpenedFile()
    {
        if (descriptor >= 0)
            ::close (descriptor);
    }

    bool isNonEmptyRegular() const noexcept { return size > 0; }
    juce::int64 getSize() const noexcept { return size; }

    // Reads up to numBytes at a position; answers how many arrived.
    int read (juce::int64 position, void* destination, int numBytes) const
    {
        // Keeps reading until numBytes have arrived. A call interrupted by a signal is retried;
        // end of file or any other error stops with what came so far, so callers compare the
        // answer with what they asked for.
        int done = 0;

        while (done < numBytes)
        {
            const auto got = ::pread (descriptor, static_cast<char*> (destination) + done, (size_t) (numBytes - done),
                                      (off_t) (position + done));
            if (got < 0 && errno == EINTR)
                continue;
            if (got <= 0)
                break;
            done += (int) got;
        }

        return done;
    }

private:
    int descriptor = -1;
    juce::int64 size = -1;

    JUCE_DECLARE_NON_COPYABLE (OpenedFile)
};

// The first bytes of a file, with reads further in for chunk headers past them.
class Header
{
public:
    explicit Header (const OpenedFile& f)
        : file (f)
    {
        length = file.read (0, bytes, (int) sizeof (bytes));
    }

    int getLength() const noexcept { return length; }
    juce::int64 getFileSize() const noexcept { return file.getSize(); }

    bool startsWith (int offset, const char* text) const
    {
        const auto n = (int) std::strlen (text);
        return offset + n <= length && std::memcmp (bytes + offset, text, (size_t) n) == 0;
    }

    // numBytes at a position of the file, from the first bytes when they hold them.
    bool get (juce::int64 position, juce::uint8* destination, int numBytes) const
    {
        // Fails when the range runs past the file's size. A range inside the first bytes is
        // copied; one further in is read from the file and must arrive whole.
        if (position + numBytes > file.getSize())
            return false;

        if (position + numBytes <= length)
        {
            std::memcpy (destination, bytes + position, (size_t) numBytes);
            return true;
        }

        return file.read (position, destination, numBytes) == numBytes;
    }

    const juce::uint8* data() const noexcept { return bytes; }

private:
    const OpenedFile& file;
    juce::uint8 bytes[512] {};
    int length = 0;
};

juce::uint32 littleEndian32 (const juce::uint8* p) { return juce::ByteOrder::littleEndianInt (p); }
juce::uint16 littleEndian16 (const juce::uint8* p) { return juce::ByteOrder::littleEndianShort (p); }
juce::uint32 bigEndian32 (const juce::uint8* p) { return juce::ByteOrder::bigEndianInt (p); }
juce::uint16 bigEndian16 (const juce::uint8* p) { return juce::ByteOrder::bigEndianShort (p); }

bool sameId (const juce::uint8* p, const char* id) { return std::memcmp (p, id, 4) == 0; }

// Chunk walks give up (and leave it to the reader) after this many chunks.
constexpr int maxChunks = 64;

// A RIFF WAVE file needs a complete format chunk the reader can play and a data chunk.
Verdict checkWav (const Header& header)
{
    // RF64 and BW64 files of the WAVE form are left to the reader; with any other form they are
    // unreadable.
    if (header.startsWith (0, "RF64") || header.startsWith (0, "BW64"))
        return header.startsWith (8, "WAVE") ? Verdict::undecided : Verdict::unreadable;

    if (! header.startsWith (0, "RIFF") || ! header.startsWith (8, "WAVE"))
        return Verdict::unreadable;

    bool formatFound = false, dataFound = false;
    // Chunks start after the id at 0 and the form at 8.
    juce::int64 position = 12;

    for (int chunk = 0; chunk < maxChunks; ++chunk)
    {
        juce::uint8 chunkHeader[8];
        // A chunk header past the file's end, or a short read, makes the file unreadable; so does
        // a walk that runs off the end before finding both chunks.
        if (! header.get (position, chunkHeader, 8))
            return Verdict::unreadable;

        const auto length = (juce::int64) littleEndian32 (chunkHeader + 4);

        if (sameId (chunkHeader, "fmt "))
        {
            juce::uint8 format[40] {};
            // The format chunk must hold at least 16 bytes and fit inside the file. 40 bytes are
            // read when the chunk is that long, otherwise 16.
            if (length < 16 || position + 8 + length > header.getFileSize()
                || ! header.get (position + 8, format, length >= 40 ? 40 : 16))
                return Verdict::unreadable;

            auto tag = littleEndian16 (format);
            const auto channels = littleEndian16 (format + 2);
            const auto sampleRate = littleEndian32 (format + 4);
            const auto bits = littleEndian16 (format + 14);

            if (channels == 0 || sampleRate == 0)
                return Verdict::unreadable;

            // The extensible layout names plain integer or float samples by a well-known sub-format.
            static const juce::uint8 subFormatTail[] = { 0, 0, 0, 0, 0x10, 0, 0x80, 0, 0, 0xaa, 0, 0x38, 0x9b, 0x71 };
            // When the tail matches, tag is replaced by the two bytes at offset 24, so such a file
            // is judged like a plain one.
            if (tag == 0xfffe && length >= 40 && std::memcmp (format + 26, subFormatTail, sizeof (subFormatTail)) == 0)
                tag = littleEndian16 (format + 24);

            // Any other coding or width, for example tag 1 with 12 bits, goes to the reader rather
            // than being refused.
            const auto plainPcm = tag == 1 && (bits == 8 || bits == 16 || bits == 24 || bits == 32);
            const auto plainFloat = tag == 3 && bits == 32;
            if (! plainPcm && ! plainFloat)
                return Verdict::undecided;

            formatFound = true;
        }
        else if (sameId (chunkHeader, "data"))
        {
            dataFound = true;
        }

        if (formatFound && dataFound)
            return Verdict::readable;

        // Odd chunks carry a pad byte: a chunk of length 7 at position 12 moves the walk to 12 + 8
        // + 7 + 1 = 28.
        position += 8 + length + (length & 1);
    }

    return Verdict::undecided;
}

// An AIFF or AIFF-C file needs a complete common chunk with a rate and a coding the reader
// knows, and a sound data chunk.
Verdict checkAiff (const Header& header)
{
    if (! header.startsWith (0, "FORM") || ! (header.startsWith (8, "AIFF") || header.startsWith (8, "AIFC")))
        return Verdict::unreadable;

    bool commonFound = false, soundFound = false;
    juce::int64 position = 12;

    for (int chunk = 0; chunk < maxChunks; ++chunk)
    {
        juce::uint8 chunkHeader[8];
        if (! header.get (position, chunkHeader, 8))
            return Verdict::unreadable;

        const auto length = (juce::int64) bigEndian32 (chunkHeader + 4);

        if (sameId (chunkHeader, "COMM"))
        {
            juce::uint8 common[22] {};
            // A chunk longer than 18 bytes is read as 22, which takes in the four-byte coding id
            // at offset 18.
            const auto needed = length > 18 ? 22 : 18;
            if (length < 18 || position + 8 + length > header.getFileSize() || ! header.get (position + 8, common, needed))
                return Verdict::unreadable;

            const auto channels = bigEndian16 (common);
            const auto* rate = common + 8;
            // Byte 8 of the chunk must be exactly 0x40, since values up to 0x3f and above 0x40 are
            // refused, and the byte after it at most 0x1c. The 16-bit value read next therefore
            // lies between 0x4000 and 0x401c.
            if (channels == 0 || (rate[0] & 0x80) != 0 || rate[0] <= 0x3f || rate[0] > 0x40 || (rate[0] == 0x40 && rate[1] > 0x1c))
                return Verdict::unreadable;

            // Given that range, the shift is between 2 and 30. For 0x400E the 32 bits after it are
            // shifted right by 16414 - 16398 = 16; a zero result is refused.
            if ((bigEndian32 (rate + 2) >> (16414 - bigEndian16 (rate))) == 0)
                return Verdict::unreadable;

            // Only a chunk long enough to carry a coding id has it checked. An unlisted coding is
            // unreadable, not left to the reader.
            if (needed == 22 && ! (sameId (common + 18, "NONE") || sameId (common + 18, "twos") || sameId (common + 18, "sowt")
                                   || sameId (common + 18, "fl32") || sameId (common + 18, "FL32")))
                return Verdict::unreadable;

            commonFound = true;
        }
        else if (sameId (chunkHeader, "SSND"))
        {
            soundFound = true;
        }

        if (commonFound && soundFound)
            return Verdict::readable;

        position += 8 + length + (length & 1);
    }

    return Verdict::undecided;
}

// A native FLAC stream starts with its stream information block; a tagged one goes to the reader.
Verdict checkFlac (const Header& header)
{
    // A stream behind an ID3 tag is left to the reader.
    if (header.startsWith (0, "ID3"))
        return Verdict::undecided;

    // 42 bytes hold the four-byte marker, the four-byte block header at offset 4 and the 34 bytes
    // of the block.
    if (! header.startsWith (0, "fLaC") || header.getLength() < 42)
        return Verdict::unreadable;

    const auto* p = header.data();
    const auto blockLength = ((juce::uint32) p[5] << 16) | ((juce::uint32) p[6] << 8) | p[7];
    // The rate is the 20 bits from byte 18 to the top half of byte 20: bytes 0x0A, 0xC4 and 0x42
    // give 0xA000 + 0xC40 + 4 = 0xAC44 = 44100.
    const auto sampleRate = ((juce::uint32) p[18] << 12) | ((juce::uint32) p[19] << 4) | (p[20] >> 4);

    // The low seven bits of byte 4 must be zero; its top bit is not looked at.
    return (p[4] & 0x7f) == 0 && blockLength == 34 && sampleRate > 0 ? Verdict::readable : Verdict::unreadable;
}

bool readerOpens (const std::string& path, juce::AudioFormat& format)
{
    std::unique_ptr<juce::AudioFormatReader> reader (
        format.createReaderFor (new juce::FileInputStream (juce::File (juce::String::fromUTF8 (path.c_str()))), true));
    // The stream is handed to createReaderFor, which deletes it when opening fails. A reader with
    // no rate or no channels counts as unreadable.
    return reader != nullptr && reader->sampleRate > 0 && reader->numChannels > 0;
}

std::string lowerExtensionOf (const std::string& path)
{
    const auto dot = path.find_last_of ('.');
    const auto slash = path.find_last_of ('/');
    // A dot before the last slash belongs to a folder, so "/a.b/c" has no extension. The result
    // keeps the dot, as in ".wav" for "/x/y.WAV".
    if (dot == std::string::npos || (slash != std::string::npos && dot < slash))
        return {};

    auto extension = path.substr (dot);
    for (auto& c : extension)
        c = (char) juce::CharacterFunctions::toLowerCase ((juce::juce_wchar) (unsigned char) c);
    return extension;
}
} // namespace

AudioFileCheck::AudioFileCheck()
{
    auto& formats = AudioFormatManagerEx::getInstance();

    // The first format (in registration order) that claims an extension names the type.
    for (int i = 0; i < formats.getNumKnownFormats(); ++i)
        if (auto* format = formats.getKnownFormat (i))
            for (const auto& extension : format->getFileExtensions())
                formatsByExtension.emplace (extension.toLowerCase().toStdString(), format);
}

juce::AudioFormat* AudioFileCheck::formatForName (const std::string& path) const
{
    const auto found = formatsByExtension.find (lowerExtensionOf (path));
    return found != formatsByExtension.end() ? found->second : nullptr;
}

juce::String AudioFileCheck::typeOf (const std::string& path) const
{
    if (auto* format = formatForName (path))
        return typeOf (path, *format);

    // A file that no audio format claims may still be a plug-in; it has no audio header.
    const auto pluginType = PluginCatalogue::getInstance().findFormatNameFor (juce::File (juce::String::fromUTF8 (path.c_str())));
    // A plug-in name is returned only for a non-empty regular file; its content is not checked.
    return pluginType.isNotEmpty() && isNonEmptyRegularFile (path) ? pluginType : juce::String();
}

juce::String AudioFileCheck::typeOf (const std::string& path, juce::AudioFormat& format) const
{
    const OpenedFile file (path);
    // Missing, empty or non-regular files are rejected before any byte is read.
    if (! file.isNonEmptyRegular())
        return {};

    const Header header (file);
    auto verdict = Verdict::undecided;

    // The checker is chosen by the format's class. Formats without a checker stay undecided and go
    // straight to the reader, which opens the file again by path.
    if (dynamic_cast<juce::WavAudioFormat*> (&format) != nullptr)
        verdict = checkWav (header);
    else if (dynamic_cast<juce::AiffAudioFormat*> (&format) != nullptr)
        verdict = checkAiff (header);
   #if JUCE_USE_FLAC
    else if (dynamic_cast<juce::FlacAudioFormat*> (&format) != nullptr)
        verdict = checkFlac (header);
   #endif

    if (verdict == Verdict::undecided)
        verdict = readerOpens (path, format) ? Verdict::readable : Verdict::unreadable;

    return verdict == Verdict::readable ? format.getFormatName() : juce::String();
}

bool AudioFileCheck::isNonEmptyRegularFile (const std::string& path)
{
    struct stat info {};
    return ::stat (path.c_str(), &info) == 0 && S_ISREG (info.st_mode) && info.st_size > 0;
}
