// make_splash_animation: draws the program's start-up animation (a rising
// sun, growing bars and the year lighting up digit by digit over an
// evening sky) and writes it as an FLC file: 21 frames of 200 x 120
// pixels at 71 ms, the first as byte runs with its palette, the others as
// word deltas, the last one empty, and the ring frame back to the first.
// Usage: make_splash_animation --out FILE
#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include "core/files/byte_buffer.h"
#include "core/files/flc_animation.h"

namespace {

constexpr int kWidth = 200;
constexpr int kHeight = 120;
// Counts the frames a player shows in one pass. The file holds one more, the ring frame, so main
// encodes 22 frames: the first, 19 deltas, the empty one and the ring.
constexpr int kFrames = 21;
constexpr int kDrawn = kFrames - 1;  // the last frame repeats the one before
constexpr std::uint32_t kSpeed = 71;

// Palette ranges.
constexpr int kSky = 0;       // 64 shades, top to horizon
// The ranges must not overlap, and Draw must keep its offsets inside them: 0 to 63 for the sky, 0
// to 15 for the others. Entries outside the ranges stay black.
constexpr int kBars = 64;     // 16 shades of red
constexpr int kSun = 96;      // 16 shades, centre to rim
constexpr int kGround = 112;  // 16 shades of green
constexpr int kWhite = 255;

using Picture = std::vector<std::uint8_t>;
using Bytes = std::vector<std::uint8_t>;

std::array<std::array<std::uint8_t, 3>, 256> Palette()
{
    std::array<std::array<std::uint8_t, 3>, 256> p{};
    // Blends linearly from a at i = 0 to exactly b at i = n - 1, in whole numbers. The sun's
    // second shade has green 240 + (150 - 240) * 1 / 15 = 234.
    const auto mix = [](int a, int b, int i, int n) { return static_cast<std::uint8_t>(a + (b - a) * i / (n - 1)); };
    for (int i = 0; i < 64; ++i) p[kSky + i] = {mix(10, 235, i, 64), mix(24, 150, i, 64), mix(80, 120, i, 64)};
    for (int i = 0; i < 16; ++i) {
        p[kBars + i] = {mix(150, 230, i, 16), mix(10, 40, i, 16), mix(20, 40, i, 16)};
        p[kSun + i] = {255, mix(240, 150, i, 16), mix(160, 20, i, 16)};
        p[kGround + i] = {mix(20, 60, i, 16), mix(70, 120, i, 16), mix(30, 40, i, 16)};
    }
    p[kWhite] = {255, 255, 255};
    return p;
}

// Paints a rectangle clipped to the picture, so callers may pass one that is partly or wholly
// outside. A zero or negative size paints nothing.
void Fill(Picture& picture, int left, int top, int width, int height, std::uint8_t colour)
{
    for (int y = std::max(0, top); y < std::min(kHeight, top + height); ++y)
        for (int x = std::max(0, left); x < std::min(kWidth, left + width); ++x)
            picture[static_cast<std::size_t>(y) * kWidth + static_cast<std::size_t>(x)] = colour;
}

// Seven segments a-g of each digit, as bits 0-6.
constexpr std::uint8_t kSegments[10] = {0x3F, 0x06, 0x5B, 0x4F, 0x66, 0x6D, 0x7D, 0x07, 0x7F, 0x6F};

// Draws a digit 14 pixels wide and 24 high from its lit segments; digit indexes kSegments and must
// be 0 to 9. For 1 the bits are 0x06, so just the two right-hand strokes are painted.
void Digit(Picture& picture, int left, int top, int digit)
{
    constexpr int w = 14;
    constexpr int h = 24;
    constexpr int t = 3;
    const std::uint8_t s = kSegments[digit];
    if (s & 0x01) Fill(picture, left, top, w, t, kWhite);
    if (s & 0x02) Fill(picture, left + w - t, top, t, h / 2, kWhite);
    if (s & 0x04) Fill(picture, left + w - t, top + h / 2, t, h / 2, kWhite);
    if (s & 0x08) Fill(picture, left, top + h - t, w, t, kWhite);
    if (s & 0x10) Fill(picture, left, top + h / 2, t, h / 2, kWhite);
    if (s & 0x20) Fill(picture, left, top, t, h / 2, kWhite);
    if (s & 0x40) Fill(picture, left, top + h / 2 - 1, w, t, kWhite);
}

// Paints one whole picture from back to front, later shapes covering earlier ones. Nothing carries
// over from the frame before, so the deltas can be worked out by comparing finished pictures.
Picture Draw(int frame)
{
    // Runs from 0 at frame 0 to 1 at frame 19, the last one drawn.
    const double t = static_cast<double>(frame) / (kDrawn - 1);
    Picture picture(static_cast<std::size_t>(kWidth) * kHeight);
    // The 64 shades are spread over the 104 rows above the ground; from row 104 on the quotient
    // would reach 64, the first bar colour, so it is held at 63.
    for (int y = 0; y < kHeight; ++y)
        Fill(picture, 0, y, kWidth, 1, static_cast<std::uint8_t>(kSky + std::min(63, y * 64 / 104)));
    // The sun rises behind the bars.
    const double cx = 150;
    // The centre climbs from row 104, the top of the ground, to row 34. The ground is painted
    // later and hides whatever part of the disc is still below the horizon.
    const double cy = 104 - 70 * t;
    for (int y = 0; y < kHeight; ++y)
        for (int x = 0; x < kWidth; ++x) {
            const double d = std::hypot(x - cx, y - cy);
            // The strict limit keeps the shade in range: a distance just under 18 gives 15, while
            // 18 itself would give 16, one past the sun's shades.
            if (d < 18)
                picture[static_cast<std::size_t>(y) * kWidth + static_cast<std::size_t>(x)] =
                    static_cast<std::uint8_t>(kSun + static_cast<int>(d * 16 / 18));
        }
    // Five bars grow one after the other.
    for (int i = 0; i < 5; ++i) {
        // Bar i starts at t = i / 9 and needs 5 / 9 of the run to grow, so the last one starts at
        // 4 / 9 and is full only at t = 1.
        const double grown = std::clamp(t * 1.8 - i * 0.2, 0.0, 1.0);
        const int height = static_cast<int>(grown * (20 + i * 12));
        for (int row = 0; row < height; ++row)
            Fill(picture, 14 + i * 22, 104 - 1 - row, 16, 1,
                 static_cast<std::uint8_t>(kBars + std::min(15, row * 16 / 70)));
    }
    // The 16 ground rows use the 16 greens one each; a taller ground would run past the range.
    for (int y = 104; y < kHeight; ++y) Fill(picture, 0, y, kWidth, 1, static_cast<std::uint8_t>(kGround + (y - 104)));
    // The year lights up digit by digit.
    const int digits[4] = {1, 9, 9, 5};
    // The digits appear at frames 8, 11, 14 and 17 and stay lit, since every later frame draws
    // them again.
    for (int j = 0; j < 4; ++j)
        if (frame >= 8 + 3 * j) Digit(picture, 16 + j * 20, 10, digits[j]);
    return picture;
}

Bytes Chunk(std::uint16_t type, const Bytes& data)
{
    return quillon::EncodeFlcChunk(type, data);
}

Bytes Frame(const std::vector<Bytes>& chunks)
{
    return quillon::EncodeFlcFrame(chunks);
}

Bytes ColourChunk()
{
    quillon::ByteWriter data;
    // One packet covers the whole palette.
    data.U16(1);
    data.U8(0);  // skip
    data.U8(0);  // 256 colours
    for (const auto& rgb : Palette()) data.Bytes(rgb);
    return Chunk(4, data.Take());
}

// Encodes every row by itself as packets of a signed count: positive repeats the one byte that
// follows, negative copies that many bytes. A row of one colour becomes two packets, 127 and 73
// pixels, because the count must fit a signed byte.
Bytes ByteRunChunk(const Picture& picture)
{
    Bytes data;
    for (int y = 0; y < kHeight; ++y) {
        const std::uint8_t* row = picture.data() + static_cast<std::ptrdiff_t>(y) * kWidth;
        data.push_back(0);  // the old packet count, not read
        int x = 0;
        while (x < kWidth) {
            int run = 1;
            while (x + run < kWidth && run < 127 && row[x + run] == row[x]) ++run;
            if (run >= 3) {
                data.push_back(static_cast<std::uint8_t>(run));
                data.push_back(row[x]);
                x += run;
                continue;
            }
            int literal = 0;
            while (x + literal < kWidth && literal < 127) {
                const int at = x + literal;
                // The literal ends where three equal pixels begin, leaving them to a run packet.
                // It cannot end empty: three equal pixels at x would already have been taken as a
                // run above.
                if (at + 2 < kWidth && row[at] == row[at + 1] && row[at] == row[at + 2]) break;
                ++literal;
            }
            data.push_back(static_cast<std::uint8_t>(-literal));
            data.insert(data.end(), row + x, row + x + literal);
            x += literal;
        }
    }
    return Chunk(15, data);
}

// The word delta from `before` to `after`; empty when nothing changed.
Bytes DeltaChunk(const Picture& before, const Picture& after)
{
    quillon::ByteWriter data;
    data.U16(0);  // line count, set below
    int lines = 0;
    int skipped = 0;
    constexpr int words = kWidth / 2;
    for (int y = 0; y < kHeight; ++y) {
        const auto word = [&](const Picture& p, int w) {
            // The left pixel is the low byte, so a word stored low byte first keeps the pixels in
            // screen order.
            return static_cast<unsigned>(
                p[static_cast<std::size_t>(y) * kWidth + 2 * static_cast<std::size_t>(w)] |
                (p[static_cast<std::size_t>(y) * kWidth + 2 * static_cast<std::size_t>(w) + 1] << 8));
        };
        quillon::ByteWriter packets;
        int count = 0;
        int column = 0;  // pixel column after the last packet
        int w = 0;
        while (w < words) {
            if (word(before, w) == word(after, w)) {
                ++w;
                continue;
            }
            int repeat = 1;
            while (w + repeat < words && repeat < 127 && word(after, w + repeat) == word(after, w)) ++repeat;
            // The skip is counted in pixels from the end of the previous packet. A bar row
            // appearing at pixel 14 gives skip 14, count -8 and one word, and leaves column at 30.
            // The skip is at most 198, so it fits its byte.
            packets.U8(static_cast<std::uint8_t>(2 * w - column));
            if (repeat >= 3) {
                packets.U8(static_cast<std::uint8_t>(-repeat));
                packets.U16(static_cast<std::uint16_t>(word(after, w)));
                w += repeat;
            } else {
                int literal = 0;
                while (w + literal < words && literal < 127 && word(before, w + literal) != word(after, w + literal))
                    ++literal;
                packets.U8(static_cast<std::uint8_t>(literal));
                for (int i = 0; i < literal; ++i) packets.U16(static_cast<std::uint16_t>(word(after, w + i)));
                w += literal;
            }
            column = 2 * w;
            ++count;
        }
        if (count == 0) {
            ++skipped;
            continue;
        }
        // A negative word tells the player to skip that many lines. It is written only ahead of a
        // changed line, so unchanged lines at the bottom cost nothing, and it is not included in
        // the line count.
        if (skipped > 0) data.U16(static_cast<std::uint16_t>(-skipped));
        skipped = 0;
        data.U16(static_cast<std::uint16_t>(count));
        data.Bytes(packets.bytes());
        ++lines;
    }
    if (lines == 0) return {};
    data.PatchU16(0, static_cast<std::uint16_t>(lines));
    return Chunk(7, data.Take());
}

Bytes DeltaFrame(const Picture& before, const Picture& after)
{
    Bytes chunk = DeltaChunk(before, after);
    return chunk.empty() ? Frame({}) : Frame({chunk});
}

}  // namespace

int main(int argc, char** argv)
{
    std::string out;
    // An --out without a value after it is not seen and leads to the usage message; if the option
    // is repeated, the last one counts.
    for (int i = 1; i + 1 < argc; ++i)
        if (std::strcmp(argv[i], "--out") == 0) out = argv[++i];
    if (out.empty()) {
        std::fprintf(stderr, "usage: make_splash_animation --out FILE\n");
        return 2;
    }
    std::vector<Picture> pictures;
    for (int i = 0; i < kDrawn; ++i) pictures.push_back(Draw(i));

    std::vector<Bytes> frames;
    frames.push_back(Frame({ColourChunk(), ByteRunChunk(pictures[0])}));
    for (int i = 1; i < kDrawn; ++i)
        frames.push_back(DeltaFrame(pictures[static_cast<std::size_t>(i - 1)], pictures[static_cast<std::size_t>(i)]));
    frames.push_back(Frame({}));                                      // the last frame: unchanged
    // Takes the player from the last picture back to the first, so that a loop can go on with the
    // second frame without decoding the first again.
    frames.push_back(DeltaFrame(pictures.back(), pictures.front()));  // the ring frame
    // The ring frame follows the counted ones: the header counts one fewer.
    Bytes bytes = quillon::EncodeFlcFile(kWidth, kHeight, kSpeed, frames);
    // The header keeps the frame count at offset 6 as two bytes, low byte first; 21 fits in the
    // low one.
    bytes[6] = kFrames;
    bytes[7] = 0;

    std::ofstream stream(out, std::ios::binary | std::ios::trunc);
    stream.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    // A file that could not be opened also ends up here, because writing to a failed stream leaves
    // it failed.
    if (!stream) {
        std::fprintf(stderr, "make_splash_animation: cannot write %s\n", out.c_str());
        return 1;
    }
    return 0;
}
