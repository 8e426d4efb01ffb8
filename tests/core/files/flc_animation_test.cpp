// The start-up animation's reader and player on small FLC files written
// here chunk by chunk: byte runs and the palette of the first frame, word
// deltas with line skips, copies and replicated words, an empty frame, the
// tick sequence, and damaged files refused with a message; then the
// program's own animation from the build.
#include "core/files/flc_animation.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <initializer_list>

#include "core/files/byte_buffer.h"

namespace quillon {
namespace {

using Bytes = std::vector<std::uint8_t>;

Bytes Chunk(std::uint16_t type, std::initializer_list<int> data)
{
    Bytes bytes;
    for (int b : data) bytes.push_back(static_cast<std::uint8_t>(b));
    return EncodeFlcChunk(type, bytes);
}

Bytes Frame(std::vector<Bytes> chunks)
{
    return EncodeFlcFrame(chunks);
}

Bytes File(int width, int height, std::vector<Bytes> frames)
{
    return EncodeFlcFile(width, height, 71, frames);
}

// A full colour packet: index i is (i, 255 - i, 7), but 255 is white.
Bytes Colours()
{
    ByteWriter out;
    out.U32(6 + 2 + 5 + 2 + 768);
    out.U16(kFlcColor256);
    out.U16(2);
    // A short packet first, passed over whole.
    out.Bytes(Bytes{0, 1, 9, 9, 9});
    out.Bytes(Bytes{0, 0});
    for (int i = 0; i < 256; ++i) {
        const bool white = i == 255;
        out.U8(static_cast<std::uint8_t>(white ? 255 : i));
        out.U8(static_cast<std::uint8_t>(white ? 255 : 255 - i));
        out.U8(white ? 255 : 7);
    }
    return out.Take();
}

// 4 x 3 pixels. Frame 0: a postage stamp (passed over), the colours, and
// byte runs: row 0 a run of four 1s; row 1 a copy of 2 3 then a run of two
// 255s; row 2 a zero count, then a copy of 4 5 6 7.
// Frame 1: skip one line, then row 1: column skip 2 and a copy of one word (8 9).
// Frame 2: row 0 replicates the word (10 11) twice: alternating pixels.
// Frame 3: no chunks, nothing changes.
Bytes FourFrames()
{
    return File(4, 3,
                {Frame({Chunk(18, {1, 2, 3, 4}), Colours(),
                        Chunk(kFlcByteRun, {0, 4, 1, 0, 0xFE, 2, 3, 2, 255, 0, 0, 0xFC, 4, 5, 6, 7})}),
                 Frame({Chunk(kFlcDelta, {1, 0, 0xFF, 0xFF, 1, 0, 2, 1, 8, 9})}),
                 Frame({Chunk(kFlcDelta, {1, 0, 1, 0, 0, 0xFE, 10, 11})}), Frame({})});
}

TEST(FlcAnimation, DecodesRunsDeltasAndThePaletteTickByTick)
{
    Expected<FlcAnimation> read = ReadFlcAnimation(FourFrames(), "four.flc");
    ASSERT_TRUE(read.ok()) << read.error().Describe();
    const FlcAnimation& animation = *read;
    EXPECT_EQ(animation.frameCount, 4);
    ASSERT_TRUE(animation.hasPalette);
    EXPECT_EQ(animation.palette[0], 0x00FF07u);
    EXPECT_EQ(animation.palette[200], (200u << 16) | (55u << 8) | 7u);
    EXPECT_EQ(animation.palette[255], 0xFFFFFFu) << "the last colour counts like the others";

    FlcPlayer player(animation);
    EXPECT_EQ(player.IntervalMs(), 71);
    const Bytes frame0{1, 1, 1, 1, 2, 3, 255, 255, 4, 5, 6, 7};
    const Bytes frame1{1, 1, 1, 1, 2, 3, 8, 9, 4, 5, 6, 7};
    const Bytes frame2{10, 11, 10, 11, 2, 3, 8, 9, 4, 5, 6, 7};
    EXPECT_EQ(player.Pixels(), frame0);
    // Ticks: two of start delay, one moving to frame 1, frames 1 to 3, then
    // five of end delay; the next stops.
    const struct {
        bool changed;
        const Bytes* picture;
    } ticks[] = {{false, &frame0}, {false, &frame0}, {false, &frame0}, {true, &frame1},  {true, &frame2},
                 {true, &frame2},  {false, &frame2}, {false, &frame2}, {false, &frame2}, {false, &frame2}};
    int tick = 0;
    for (const auto& t : ticks) {
        SCOPED_TRACE(tick++);
        EXPECT_FALSE(player.Stopped());
        EXPECT_EQ(player.Tick(), t.changed);
        EXPECT_EQ(player.Pixels(), *t.picture);
    }
    EXPECT_FALSE(player.Stopped());
    player.Tick();
    EXPECT_TRUE(player.Stopped()) << "after 2 + 4 + 5 ticks";
    EXPECT_EQ(player.FrameCounter(), 4);
    EXPECT_FALSE(player.Tick());
    EXPECT_EQ(player.Pixels(), frame2) << "the last picture stays";
}

// Replaces the bytes from `at` in a copy of `file`.
Bytes Patched(Bytes file, std::size_t at, std::initializer_list<int> bytes)
{
    for (int b : bytes) file[at++] = static_cast<std::uint8_t>(b);
    return file;
}

TEST(FlcAnimation, RefusesDamagedFilesWithAClearMessage)
{
    const Bytes good = FourFrames();
    Bytes truncated = good;
    truncated.resize(good.size() - 5);
    Bytes headerOnly = good;
    headerOnly.resize(100);
    // Offsets: frame 0 at 128; its byte-run chunk is after the stamp (10)
    // and the colours; the delta frames follow frame 0.
    const std::size_t frame0Size = 16 + 10 + (6 + 2 + 5 + 2 + 768) + (6 + 16);
    const std::size_t byteRun = 128 + frame0Size - 16;  // its data
    const std::size_t frame1 = 128 + frame0Size;
    const std::size_t delta1 = frame1 + 16 + 6;  // its data
    const std::size_t frame2 = frame1 + 16 + 16;
    const std::size_t delta2 = frame2 + 16 + 6;
    const struct {
        const char* name;
        Bytes file;
        const char* message;
    } cases[] = {
        {"shorter than a header", headerOnly, "shorter than the 128-byte header"},
        {"an FLI file", Patched(good, 4, {0x11, 0xAF}), "FLI"},
        {"another magic", Patched(good, 4, {0x34, 0x12}), "magic 0x1234"},
        {"cut short", truncated, "truncated"},
        {"16 bits per pixel", Patched(good, 12, {16}), "16 bits per pixel"},
        {"no width", Patched(good, 8, {0, 0}), "outside 1 to"},
        {"no frames", Patched(good, 6, {0, 0}), "0 frames"},
        {"first frame past the end", Patched(good, 80, {0, 0, 1, 0}), "outside the file"},
        {"a frame past the end", Patched(good, frame1, {0, 0, 1, 0}), "past the end of the file"},
        {"not a frame", Patched(good, frame1 + 4, {0, 0}), "frame type 0x0000"},
        {"a chunk past its frame", Patched(good, frame1 + 16, {200}), "does not fit the frame"},
        {"a run past the row", Patched(good, byteRun + 1, {5}), "past the row"},
        {"a copy past the row", Patched(good, byteRun + 11, {0xFB}), "past the row"},
        {"runs that end early", Patched(good, byteRun + 11, {0x01, 4, 0x01, 5, 0x01}), "ends inside row 2"},
        {"a line skip past the picture", Patched(good, delta1 + 2, {0xFC, 0xFF}), "past row 3"},
        {"a delta line below the picture", Patched(good, delta1 + 2, {0xFD, 0xFF}), "below the picture"},
        {"a delta packet past the row", Patched(good, delta1 + 6, {3}), "past the row"},
        {"a replicated word past the row", Patched(good, delta2 + 5, {0xFD}), "past the row"},
        {"an undefined opcode", Patched(good, delta2 + 2, {0, 0x40}), "undefined delta opcode"},
        {"delta data cut short", Patched(good, delta2, {2}), "ends before line 1"},
        {"a later frame without a delta", Patched(good, frame2 + 16 + 4, {15}), "not a delta"},
        {"a colour packet past its chunk", Patched(good, 128 + 16 + 10 + 6, {3}), "runs past its chunk"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Expected<FlcAnimation> read = ReadFlcAnimation(c.file, "bad.flc");
        ASSERT_FALSE(read.ok());
        EXPECT_NE(read.error().Describe().find(c.message), std::string::npos) << read.error().Describe();
        EXPECT_NE(read.error().Describe().find("bad.flc"), std::string::npos);
    }
    EXPECT_FALSE(LoadFlcFile("/nonexistent/animation.flc").ok());
}

TEST(FlcAnimation, TheProgramsOwnAnimationPlaysInTwentyEightTicks)
{
    const auto path = std::filesystem::path(QUILLON_RUNTIME_DIR) / "res" / "K5R.flc";
    Expected<FlcAnimation> read = LoadFlcFile(path);
    ASSERT_TRUE(read.ok()) << read.error().Describe();
    EXPECT_EQ(read->frameCount, 21);
    EXPECT_EQ(read->width, 200);
    EXPECT_EQ(read->height, 120);
    ASSERT_TRUE(read->hasPalette);
    FlcPlayer player(*read);
    EXPECT_EQ(player.IntervalMs(), 71);
    int ticks = 0;
    int changes = 0;
    std::vector<std::uint8_t> previous = player.Pixels();
    while (!player.Stopped() && ticks < 100) {
        changes += player.Tick() ? 1 : 0;
        ++ticks;
    }
    EXPECT_EQ(ticks, 2 + 21 + 5);
    EXPECT_EQ(changes, 20);
    EXPECT_NE(player.Pixels(), previous);
}

}  // namespace
}  // namespace quillon
