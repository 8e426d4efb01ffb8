// Reading and playing the start-up animation. The decoders serve both the
// check at read time and the player: every count is held against the row,
// the picture and the chunk, so damaged data can only be refused.
#include "core/files/flc_animation.h"

#include <algorithm>
#include <optional>

#include "core/files/byte_buffer.h"
#include "core/files/file_bytes.h"

namespace quillon {

namespace {

// Checks the bytes of an FLC animation, plays them into a picture of one byte per pixel, and
// builds such files. Reading validates the header, walks the frames and their chunk tables, then
// decodes each frame in order into a scratch picture; the result keeps the bytes and the offset of
// each frame. The player runs the same DecodeFrame over that result and ignores its faults, since
// reading has already refused bad data. Frame 0 is a whole picture and later frames change the one
// before, so order matters. The encoders nest the other way: chunks into frames, frames into a
// file.
constexpr int kMaxSide = 2048;
constexpr int kMaxFrames = 4000;
// 64 MiB, applied by LoadFlcFile while reading from disk; ReadFlcAnimation does not test it for
// bytes already in memory.
constexpr std::size_t kMaxFileSize = 64u << 20;

// Little-endian, put together byte by byte so that neither alignment nor the host's byte order
// matters: 0x12 0xAF gives 0xAF12. The caller makes sure that two bytes are there.
std::uint16_t U16(const std::uint8_t* p)
{
    return static_cast<std::uint16_t>(p[0] | (p[1] << 8));
}
std::uint32_t U32(const std::uint8_t* p)
{
    // Each byte is widened before its shift; as a plain int, a top byte of 128 or more would be
    // shifted into the sign bit.
    return static_cast<std::uint32_t>(p[0]) | (static_cast<std::uint32_t>(p[1]) << 8) |
           (static_cast<std::uint32_t>(p[2]) << 16) | (static_cast<std::uint32_t>(p[3]) << 24);
}

// Shows the low 16 bits as exactly four digits, so 0x12 reads "0x0012". Higher bits are dropped.
std::string Hex(unsigned value)
{
    static const char digits[] = "0123456789ABCDEF";
    std::string text = "0x";
    for (int shift = 12; shift >= 0; shift -= 4) text += digits[(value >> shift) & 0xF];
    return text;
}

// A chunk's data: [begin, end) of the file, and where its header was.
struct Chunk {
    std::uint16_t type = 0;
    // Kept apart from `begin` so that a fault about the chunk's type can point at its header.
    std::size_t header = 0;
    std::size_t begin = 0;
    std::size_t end = 0;
};

// Reads the data of one chunk from the front; a read past its end fails.
class ChunkReader {
public:
    // Needs begin <= end <= the size of the bytes, which FrameChunks provides. Only a reference is
    // kept, so the bytes must outlive the reader.
    ChunkReader(const std::vector<std::uint8_t>& bytes, const Chunk& chunk)
        : bytes_(bytes), at_(chunk.begin), end_(chunk.end)
    {}
    // Hands out a pointer into the file's bytes without copying. A failed call moves nothing, so
    // At() then still gives the place where data ran out.
    bool Take(std::size_t count, const std::uint8_t*& out)
    {
        // Written as a subtraction because at_ never passes end_: it cannot wrap, while at_ +
        // count could.
        if (end_ - at_ < count) return false;
        out = bytes_.data() + at_;
        at_ += count;
        return true;
    }
    bool Byte(std::uint8_t& out)
    {
        const std::uint8_t* p = nullptr;
        if (!Take(1, p)) return false;
        out = *p;
        return true;
    }
    bool Word(std::uint16_t& out)
    {
        const std::uint8_t* p = nullptr;
        if (!Take(2, p)) return false;
        out = U16(p);
        return true;
    }
    // An offset from the start of the file, not of the chunk, so faults can use it directly.
    [[nodiscard]] std::size_t At() const { return at_; }

private:
    const std::vector<std::uint8_t>& bytes_;
    std::size_t at_;
    std::size_t end_;
};

// What went wrong in a chunk: where, and in words.
struct Fault {
    std::size_t offset = 0;
    std::string detail;
};

// The chunks of the frame at `frame` (its header already checked).
std::vector<Chunk> FrameChunks(const std::vector<std::uint8_t>& bytes, std::size_t frame)
{
    std::vector<Chunk> chunks;
    // The frame's size counts its own header, so this is the first byte after the frame.
    const std::size_t end = frame + U32(bytes.data() + frame);
    const int count = U16(bytes.data() + frame + 6);
    std::size_t at = frame + kFlcFrameHeaderSize;
    // Stops quietly at an entry that does not fit. ReadFlcAnimation runs CheckChunks on the same
    // table first and refuses such a frame, so for an animation it returned the list is complete.
    for (int i = 0; i < count && end - at >= kFlcChunkHeaderSize; ++i) {
        const std::uint32_t size = U32(bytes.data() + at);
        // A size below the header's would leave the walk in place or inside the header; one beyond
        // the rest would reach into the next frame.
        if (size < kFlcChunkHeaderSize || size > end - at) break;
        chunks.push_back({U16(bytes.data() + at + 4), at, at + kFlcChunkHeaderSize, at + size});
        at += size;
    }
    return chunks;
}

// Checks the chunk table of a frame: every chunk inside the frame.
std::optional<Fault> CheckChunks(const std::vector<std::uint8_t>& bytes, std::size_t frame)
{
    const std::size_t end = frame + U32(bytes.data() + frame);
    const int count = U16(bytes.data() + frame + 6);
    std::size_t at = frame + kFlcFrameHeaderSize;
    // `at` never passes `end`, which keeps the unsigned end - at from wrapping. Bytes left in the
    // frame after the last counted chunk are accepted.
    for (int i = 0; i < count; ++i) {
        if (end - at < kFlcChunkHeaderSize)
            return Fault{at,
                         "chunk " + std::to_string(i) + " of " + std::to_string(count) + " is past the frame's end"};
        const std::uint32_t size = U32(bytes.data() + at);
        if (size < kFlcChunkHeaderSize || size > end - at)
            return Fault{
                at, "chunk " + std::to_string(i) + " of " + std::to_string(size) + " bytes does not fit the frame"};
        at += size;
    }
    return std::nullopt;
}

// Walks all packets to check their lengths, but takes colours only from the first packet that
// holds all 256. Smaller packets are stepped over and leave the palette alone.
std::optional<Fault> DecodePalette(const std::vector<std::uint8_t>& bytes, const Chunk& chunk,
                                   std::array<std::uint32_t, 256>& palette, bool& found)
{
    ChunkReader in(bytes, chunk);
    std::uint16_t packets = 0;
    if (!in.Word(packets)) return Fault{chunk.begin, "colour chunk without its packet count"};
    for (int p = 0; p < packets; ++p) {
        std::uint8_t skip = 0;
        std::uint8_t count = 0;
        const std::uint8_t* colours = nullptr;
        // A count of 0 stands for 256, as a byte cannot hold that number: 0 takes 768 bytes, 10
        // takes 30.
        if (!in.Byte(skip) || !in.Byte(count) || !in.Take(std::size_t{count == 0 ? 256u : count} * 3u, colours))
            return Fault{in.At(), "colour packet " + std::to_string(p) + " runs past its chunk"};
        if (count == 0 && !found) {
            // Three bytes become one value with the first on top: 255, 128, 0 gives 0xFF8000.
            for (int i = 0; i < 256; ++i)
                palette[static_cast<std::size_t>(i)] =
                    (static_cast<std::uint32_t>(colours[3 * static_cast<std::size_t>(i)]) << 16) |
                    (static_cast<std::uint32_t>(colours[3 * static_cast<std::size_t>(i) + 1]) << 8) |
                    colours[3 * static_cast<std::size_t>(i) + 2];
            found = true;
        }
    }
    return std::nullopt;
}

// Fills the picture row by row from the top. The packet count that opens each row is read only to
// step over it; a row ends when `x` reaches the width.
std::optional<Fault> DecodeByteRun(const std::vector<std::uint8_t>& bytes, const Chunk& chunk, int width, int height,
                                   std::vector<std::uint8_t>& pixels)
{
    ChunkReader in(bytes, chunk);
    for (int y = 0; y < height; ++y) {
        std::uint8_t packets = 0;
        if (!in.Byte(packets)) return Fault{in.At(), "run-length data ends before row " + std::to_string(y)};
        std::uint8_t* row = pixels.data() + static_cast<std::size_t>(y) * static_cast<std::size_t>(width);
        int x = 0;
        while (x < width) {
            std::uint8_t code = 0;
            if (!in.Byte(code)) return Fault{in.At(), "run-length data ends inside row " + std::to_string(y)};
            // Positive repeats one byte, negative copies that many: code 5 writes the next byte
            // five times, code 250 is -6 and copies six bytes.
            const int count = code < 128 ? code : code - 256;  // a signed byte
            const int length = count < 0 ? -count : count;
            // Tested before the data is taken or written, so no run can spill into the next row or
            // past the picture.
            if (x + length > width)
                return Fault{in.At() - 1, "a run of " + std::to_string(length) + " at column " + std::to_string(x) +
                                              " of row " + std::to_string(y) + " is past the row"};
            const std::uint8_t* data = nullptr;
            // A code of 0 takes nothing and leaves `x` where it is; the loop still ends, because
            // each turn uses up at least the code byte.
            if (!in.Take(count > 0 ? 1 : static_cast<std::size_t>(length), data))
                return Fault{in.At(), "run-length data ends inside row " + std::to_string(y)};
            if (count > 0)
                std::fill_n(row + x, length, *data);
            else
                std::copy_n(data, length, row + x);
            x += length;
        }
    }
    return std::nullopt;
}

// Changes only the pixels its packets name; the rest keep what the previous frame left in
// `pixels`. The caller must therefore pass the picture of the frame just before.
std::optional<Fault> DecodeDelta(const std::vector<std::uint8_t>& bytes, const Chunk& chunk, int width, int height,
                                 std::vector<std::uint8_t>& pixels)
{
    ChunkReader in(bytes, chunk);
    std::uint16_t lines = 0;
    if (!in.Word(lines)) return Fault{chunk.begin, "delta chunk without its line count"};
    // Carried from line to line: a skip counts from the row after the last one drawn, not from the
    // top.
    int y = 0;
    for (int line = 0; line < lines; ++line) {
        std::uint16_t word = 0;
        for (;;) {
            if (!in.Word(word)) return Fault{in.At(), "delta data ends before line " + std::to_string(line)};
            // The top two bits choose the meaning: 3 skips rows, 2 carries a last pixel, 1 is
            // refused, and 0 gives the packet count and ends this loop.
            const unsigned kind = word >> 14;
            if (kind == 3) {
                // With both top bits set the word is negative as a signed number, so `y` only
                // grows: 0xFFFB is -5 and moves five rows down.
                y -= static_cast<std::int16_t>(word);
                // Tested at each skip, so a long series of them cannot overflow `y`. Landing
                // exactly on the height is allowed here; drawing a line there is refused below.
                if (y > height) return Fault{in.At() - 2, "a line skip goes past row " + std::to_string(height)};
                continue;
            }
            if (kind == 2) continue;  // the last pixel of an odd-width row: not used
            if (kind == 1) return Fault{in.At() - 2, "undefined delta opcode " + Hex(word)};
            break;
        }
        // Must come before the row pointer is formed, since `y` may equal the height after a skip
        // or after the last row.
        if (y >= height) return Fault{in.At() - 2, "delta line " + std::to_string(line) + " is below the picture"};
        std::uint8_t* row = pixels.data() + static_cast<std::size_t>(y) * static_cast<std::size_t>(width);
        int x = 0;
        const int packets = word & 0x3FFF;
        for (int p = 0; p < packets; ++p) {
            std::uint8_t skip = 0;
            std::uint8_t code = 0;
            if (!in.Byte(skip) || !in.Byte(code))
                return Fault{in.At(), "delta data ends inside row " + std::to_string(y)};
            x += skip;
            const int count = code < 128 ? code : code - 256;  // a signed byte
            // Counts are in pairs of pixels: code 3 copies 6 bytes, code 254 is -2 and writes one
            // pair twice, 4 bytes.
            const int length = 2 * (count < 0 ? -count : count);
            // `x` already includes the skip, so this one test covers both a skip and a run that
            // leave the row.
            if (x + length > width)
                return Fault{in.At() - 1, "a delta packet at column " + std::to_string(x) + " of row " +
                                              std::to_string(y) + " is past the row"};
            const std::uint8_t* data = nullptr;
            if (!in.Take(count > 0 ? static_cast<std::size_t>(length) : 2u, data))
                return Fault{in.At(), "delta data ends inside row " + std::to_string(y)};
            if (count > 0) {
                std::copy_n(data, length, row + x);
            } else {
                for (int i = 0; i < length; i += 2) {
                    row[x + i] = data[0];
                    row[x + i + 1] = data[1];
                }
            }
            x += length;
        }
        // Also reached by a line without packets, which leaves its row unchanged and still moves
        // down by one.
        ++y;
    }
    return std::nullopt;
}

// Decodes frame `index` into `pixels`; the first frame also gives the palette.
std::optional<Fault> DecodeFrame(const FlcAnimation& animation, int index, std::vector<std::uint8_t>& pixels,
                                 std::array<std::uint32_t, 256>* palette, bool* found)
{
    const std::vector<Chunk> chunks = FrameChunks(animation.bytes, animation.frames[static_cast<std::size_t>(index)]);
    // The first frame has no picture to build on, so its chunks are searched for a palette and a
    // whole picture; other types are passed over.
    if (index == 0) {
        for (const Chunk& chunk : chunks) {
            std::optional<Fault> fault;
            // The player passes null for both pointers, which skips the colours: reading has
            // already stored them in the animation.
            if (chunk.type == kFlcColor256 && palette && found)
                fault = DecodePalette(animation.bytes, chunk, *palette, *found);
            else if (chunk.type == kFlcByteRun)
                fault = DecodeByteRun(animation.bytes, chunk, animation.width, animation.height, pixels);
            if (fault) return fault;
        }
        return std::nullopt;
    }
    // A frame without chunks repeats the previous picture.
    if (chunks.empty()) return std::nullopt;
    if (chunks.front().type != kFlcDelta)
        return Fault{chunks.front().header, "the first chunk is of type " + std::to_string(chunks.front().type) +
                                                ", not a delta (" + std::to_string(kFlcDelta) + ")"};
    // Only the first chunk of a later frame is decoded; for those after it just the sizes were
    // checked.
    return DecodeDelta(animation.bytes, chunks.front(), animation.width, animation.height, pixels);
}

ReadError Refuse(const std::string& name, const std::string& record, std::size_t offset, const std::string& field,
                 const std::string& detail)
{
    return MakeReadError(name, record, static_cast<std::int64_t>(offset), field, detail);
}

}  // namespace

// Takes the bytes by value and moves them into the result, so a caller that moves them in avoids a
// copy of the file.
Expected<FlcAnimation> ReadFlcAnimation(std::vector<std::uint8_t> bytes, const std::string& name)
{
    // Comes first because the fixed header offsets read below, up to 80, are valid only when the
    // whole header is there.
    if (bytes.size() < kFlcHeaderSize)
        return Refuse(name, "header", 0, "size",
                      "the file has " + std::to_string(bytes.size()) + " bytes, shorter than the 128-byte header");
    const std::uint16_t magic = U16(bytes.data() + 4);
    if (magic == 0xAF11)
        return Refuse(name, "header", 4, "magic", "an FLI animation (0xAF11); only FLC (0xAF12) is played");
    if (magic != kFlcMagic)
        return Refuse(name, "header", 4, "magic", "not an FLC animation (magic " + Hex(magic) + ")");
    const std::uint32_t size = U32(bytes.data());
    if (size < kFlcHeaderSize || size > bytes.size())
        return Refuse(name, "header", 0, "size",
                      "the header gives " + std::to_string(size) + " bytes, the file has " +
                          std::to_string(bytes.size()) + " (truncated or damaged)");
    // Bytes after the stated size are cut off, so from here `size` is both the file's length and
    // the bound of each later check.
    bytes.resize(size);
    FlcAnimation animation;
    animation.frameCount = U16(bytes.data() + 6);
    animation.width = U16(bytes.data() + 8);
    animation.height = U16(bytes.data() + 10);
    animation.speed = U32(bytes.data() + 16);
    const std::uint16_t depth = U16(bytes.data() + 12);
    if (depth != 8) return Refuse(name, "header", 12, "depth", std::to_string(depth) + " bits per pixel, not 8");
    // Bounds the memory as well: at 2048 x 2048 a picture takes 4 MiB.
    if (animation.width < 1 || animation.width > kMaxSide || animation.height < 1 || animation.height > kMaxSide)
        return Refuse(name, "header", 8, "width",
                      std::to_string(animation.width) + " x " + std::to_string(animation.height) +
                          " pixels, outside 1 to " + std::to_string(kMaxSide));
    if (animation.frameCount < 1 || animation.frameCount > kMaxFrames)
        return Refuse(name, "header", 6, "frames",
                      std::to_string(animation.frameCount) + " frames, outside 1 to " + std::to_string(kMaxFrames));
    // The walk starts where the header says, so data between the header and the first frame is
    // passed over.
    std::size_t at = U32(bytes.data() + 80);
    // An offset equal to the size passes here and fails as a truncated frame below. What matters
    // is that size - at cannot wrap.
    if (at < kFlcHeaderSize || at > size)
        return Refuse(name, "header", 80, "first frame", "offset " + std::to_string(at) + " is outside the file");
    for (int i = 0; i < animation.frameCount; ++i) {
        const std::string record = "frame " + std::to_string(i);
        if (size - at < kFlcFrameHeaderSize)
            return Refuse(name, record, at, "header", "the file ends before the frame (truncated)");
        const std::uint32_t frameSize = U32(bytes.data() + at);
        // Keeps at <= size after the step below, and the lower bound makes each frame move the
        // walk forward.
        if (frameSize < kFlcFrameHeaderSize || frameSize > size - at)
            return Refuse(name, record, at, "size",
                          std::to_string(frameSize) + " bytes, past the end of the file (truncated or damaged)");
        if (const std::uint16_t type = U16(bytes.data() + at + 4); type != kFlcFrameType)
            return Refuse(name, record, at + 4, "type", "frame type " + Hex(type) + ", not 0xF1FA");
        if (std::optional<Fault> fault = CheckChunks(bytes, at))
            return Refuse(name, record, fault->offset, "chunk", fault->detail);
        animation.frames.push_back(at);
        at += frameSize;
    }
    // Moved only now, because the walk above still reads `bytes`; DecodeFrame reads the
    // animation's copy.
    animation.bytes = std::move(bytes);
    // Every frame is decoded once, so that playing cannot meet bad data.
    std::vector<std::uint8_t> scratch(static_cast<std::size_t>(animation.width) *
                                      static_cast<std::size_t>(animation.height));
    // In order and into one picture, as the player does it, because each delta builds on the frame
    // before. Frame 0 also fills the palette.
    for (int i = 0; i < animation.frameCount; ++i) {
        if (std::optional<Fault> fault = DecodeFrame(animation, i, scratch, &animation.palette, &animation.hasPalette))
            return Refuse(name, "frame " + std::to_string(i), fault->offset, "data", fault->detail);
    }
    return animation;
}

Expected<FlcAnimation> LoadFlcFile(const std::filesystem::path& path)
{
    FileBytes file = ReadFileBytes(path.string(), kMaxFileSize);
    // Told apart from other failures so that the message can name the limit. The offset is -1
    // because no place in the file is meant.
    if (file.status == FileReadStatus::kTooLarge)
        return MakeReadError(path.string(), "file", -1, "size",
                             "larger than " + std::to_string(kMaxFileSize) + " bytes");
    if (file.status != FileReadStatus::kOk) return MakeReadError(path.string(), "file", -1, "", "cannot be read");
    return ReadFlcAnimation(std::move(file.bytes), path.string());
}

std::vector<std::uint8_t> EncodeFlcChunk(std::uint16_t type, const std::vector<std::uint8_t>& data)
{
    ByteWriter out;
    // The size counts the chunk's own header, as the readers expect when they add it to reach the
    // next chunk.
    out.U32(static_cast<std::uint32_t>(data.size() + kFlcChunkHeaderSize));
    out.U16(type);
    out.Bytes(data);
    return out.Take();
}

// Expects chunks that already carry their headers, as EncodeFlcChunk returns them.
std::vector<std::uint8_t> EncodeFlcFrame(const std::vector<std::vector<std::uint8_t>>& chunks)
{
    std::size_t size = kFlcFrameHeaderSize;
    for (const auto& chunk : chunks) size += chunk.size();
    ByteWriter out;
    out.U32(static_cast<std::uint32_t>(size));
    out.U16(kFlcFrameType);
    out.U16(static_cast<std::uint16_t>(chunks.size()));
    // Size, type and count fill the first 8 bytes; the rest of the header is zero.
    out.Bytes(std::vector<std::uint8_t>(kFlcFrameHeaderSize - 8, 0));
    for (const auto& chunk : chunks) out.Bytes(chunk);
    return out.Take();
}

std::vector<std::uint8_t> EncodeFlcFile(int width, int height, std::uint32_t speed,
                                        const std::vector<std::vector<std::uint8_t>>& frames)
{
    ByteWriter out;
    // The header is reserved as zeros and patched at the end, when the total size is known. The
    // frames must already be encoded by EncodeFlcFrame.
    out.Bytes(std::vector<std::uint8_t>(kFlcHeaderSize, 0));
    for (std::size_t i = 0; i < frames.size(); ++i) {
        // Before frame 1 is added, the length so far is its offset. With a single frame the field
        // stays 0.
        if (i == 1) out.PatchU32(84, static_cast<std::uint32_t>(out.size()));
        out.Bytes(frames[i]);
    }
    out.PatchU32(0, static_cast<std::uint32_t>(out.size()));
    out.PatchU16(4, kFlcMagic);
    out.PatchU16(6, static_cast<std::uint16_t>(frames.size()));
    out.PatchU16(8, static_cast<std::uint16_t>(width));
    out.PatchU16(10, static_cast<std::uint16_t>(height));
    out.PatchU16(12, 8);
    out.PatchU16(14, 3);  // written completely
    out.PatchU32(16, speed);
    out.PatchU16(26, 1);  // square pixels
    out.PatchU16(28, 1);
    // The first frame follows the header directly; ReadFlcAnimation starts its walk from this
    // field.
    out.PatchU32(80, kFlcHeaderSize);
    return out.Take();
}

FlcPlayer::FlcPlayer(const FlcAnimation& animation)
    : animation_(animation),
      pixels_(static_cast<std::size_t>(animation.width) * static_cast<std::size_t>(animation.height), 0)
{
    // Frame 0 is decoded here, so the picture is ready before the first Tick.
    if (!animation_.frames.empty()) (void)DecodeFrame(animation_, 0, pixels_, nullptr, nullptr);
}

// Advances by one interval and returns true only when the pixels changed. With three frames, no
// delays and counter_ at 0, the first call only counts, the second draws frame 1, and the third
// draws frame 2 and stops.
bool FlcPlayer::Tick()
{
    if (stopped_) return false;
    bool changed = false;
    if (startDelay_ > 0) {
        --startDelay_;
    } else if (counter_ < animation_.frameCount) {
        // At 0 the picture already holds frame 0 from the constructor, so this tick only counts.
        if (counter_ >= 1) {
            (void)DecodeFrame(animation_, counter_, pixels_, nullptr, nullptr);
            changed = true;
        }
        ++counter_;
    }
    // Not an else: the tick that draws the last frame also begins the end delay. With endDelay_ at
    // 2, that tick and the next use it up and the one after stops.
    if (counter_ >= animation_.frameCount) {
        if (endDelay_ > 0)
            --endDelay_;
        else
            stopped_ = true;
    }
    return changed;
}

// Uses the low 16 bits of the speed, so 0x10046 gives 70. A speed of 0 gives 1, so the interval is
// never zero.
int FlcPlayer::IntervalMs() const
{
    return std::max(1, static_cast<int>(animation_.speed & 0xFFFF));
}

}  // namespace quillon
