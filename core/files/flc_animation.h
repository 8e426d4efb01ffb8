// The start-up animation: an FLC file (8-bit colour, magic 0xAF12) read
// whole and checked frame by frame, and the player that decodes one frame
// per timer tick into a top-down buffer of palette indices.
//
// Header fields read (little-endian): 0 u32 file size, 4 u16 magic, 6 u16
// frame count, 8 u16 width, 10 u16 height, 12 u16 depth (8), 16 u32 speed
// (milliseconds per frame), 80 u32 offset of the first frame. A frame is a
// 16-byte header (u32 size, u16 type 0xF1FA, u16 chunk count) and its
// chunks, each a u32 size and u16 type followed by its data: colour
// packets (4), word-oriented delta (7), byte runs (15); other chunks of
// the first frame are passed over.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "core/base/expected.h"

namespace quillon {

inline constexpr std::uint16_t kFlcMagic = 0xAF12;
inline constexpr std::uint16_t kFlcFrameType = 0xF1FA;
inline constexpr std::uint16_t kFlcColor256 = 4;
inline constexpr std::uint16_t kFlcDelta = 7;
inline constexpr std::uint16_t kFlcByteRun = 15;
inline constexpr std::size_t kFlcHeaderSize = 128;
inline constexpr std::size_t kFlcFrameHeaderSize = 16;
inline constexpr std::size_t kFlcChunkHeaderSize = 6;

struct FlcAnimation {
    int width = 0;
    int height = 0;
    int frameCount = 0;
    std::uint32_t speed = 0;                   // milliseconds per frame
    std::vector<std::uint8_t> bytes;           // the whole file
    std::vector<std::size_t> frames;           // offset of each frame's header
    std::array<std::uint32_t, 256> palette{};  // 0x00RRGGBB per index
    bool hasPalette = false;                   // false: no full colour packet
};

// Checks the header, every frame and every chunk the player decodes (each
// run must stay inside its row and its chunk); refuses with a message that
// names the frame and what is wrong.
Expected<FlcAnimation> ReadFlcAnimation(std::vector<std::uint8_t> bytes, const std::string& name);
// The same for a file; a file that cannot be read is refused too.
Expected<FlcAnimation> LoadFlcFile(const std::filesystem::path& path);

// Writing, for the tool that draws the program's animation and for tests:
// a chunk of a type and its data, a frame of chunks, and the file of
// frames (header with the frame count, size, 8 bits per pixel, the speed
// and the first frame right after the header).
[[nodiscard]] std::vector<std::uint8_t> EncodeFlcChunk(std::uint16_t type, const std::vector<std::uint8_t>& data);
[[nodiscard]] std::vector<std::uint8_t> EncodeFlcFrame(const std::vector<std::vector<std::uint8_t>>& chunks);
[[nodiscard]] std::vector<std::uint8_t> EncodeFlcFile(int width, int height, std::uint32_t speed,
                                                      const std::vector<std::vector<std::uint8_t>>& frames);

// Plays a checked animation once: frame 0 is decoded at construction;
// each Tick is one timer step. Frame 0 stays for the start delay and one
// more tick, every later frame for one tick, the last for the end delay;
// then the player stops, keeping the last picture.
class FlcPlayer {
public:
    static constexpr int kStartDelay = 2;
    static constexpr int kEndDelay = 5;

    explicit FlcPlayer(const FlcAnimation& animation);

    // One step; true when it decoded a further frame. Nothing happens once
    // stopped.
    bool Tick();
    [[nodiscard]] bool Stopped() const { return stopped_; }
    // The number of the next frame to decode.
    [[nodiscard]] int FrameCounter() const { return counter_; }
    [[nodiscard]] const std::vector<std::uint8_t>& Pixels() const { return pixels_; }
    [[nodiscard]] const FlcAnimation& Animation() const { return animation_; }
    // The timer interval: the low 16 bits of the speed, at least 1.
    [[nodiscard]] int IntervalMs() const;

private:
    const FlcAnimation& animation_;
    std::vector<std::uint8_t> pixels_;
    int counter_ = 0;
    int startDelay_ = kStartDelay;
    int endDelay_ = kEndDelay;
    bool stopped_ = false;
};

}  // namespace quillon
