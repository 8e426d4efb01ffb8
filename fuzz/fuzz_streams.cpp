// Fuzz target: arbitrary bytes read through FileStream and TextFileStream
// (typed values, length-byte strings, lines, characters, seeks). The first
// byte chooses the stream kind; each later read is chosen by the data
// itself. Must never crash, read out of bounds or leak.
#include "core/files/data_stream.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>

namespace {

// Treats the data as a small program: one byte chooses a read, and that read consumes the bytes
// after it. It ends at the end of the data, on a stream that is no longer good, or when no
// choosing byte can be read.
void ReadEverything(quillon::DataStream& stream)
{
    // The step limit is needed because case 8 can seek backwards, so the same bytes could
    // otherwise be run without end.
    for (int step = 0; step < 4096 && !stream.Eof() && stream.Good(); ++step) {
        std::uint8_t op = 0;
        if (!stream.ReadByte(op)) break;
        switch (op % 10) {
            case 0: {
                quillon::StringObject text;
                stream.ReadString(text);
                break;
            }
            case 1: {
                std::uint16_t v = 0;
                stream.ReadShort(v);
                break;
            }
            case 2: {
                std::uint32_t v = 0;
                stream.ReadLong(v);
                break;
            }
            case 3: {
                double v = 0;
                stream.ReadDouble(v);
                break;
            }
            case 4: {
                char line[64];
                stream.ReadLine(line, sizeof line);
                break;
            }
            case 5: {
                std::string line;
                stream.ReadLine(line, 300);
                break;
            }
            case 6: {
                std::uint16_t shorts[8];
                // `op` is even in this case, so the count is 0, 2, 4 or 6 (16 asks for none, 46
                // for six) and stays within the array.
                stream.ReadShorts(shorts, op % 8);
                break;
            }
            case 7:
                stream.GetChar();
                break;
            case 8: {
                std::int16_t offset = 0;
                stream.ReadShort(offset);
                stream.Seek(offset, quillon::SeekOrigin::kCurrent);
                break;
            }
            default: {
                std::uint8_t block[32];
                const std::int64_t left = stream.Remaining();
                stream.ReadBytes(block, left >= 0 && left < 32 ? static_cast<std::size_t>(left) : sizeof block);
                break;
            }
        }
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size < 2) return 0;
    // fmemopen reads from this buffer itself, so the string has to outlive the stream attached to
    // the file.
    std::string bytes(reinterpret_cast<const char*>(data) + 1, size - 1);
    std::FILE* file = fmemopen(bytes.data(), bytes.size(), "rb");
    if (!file) return 0;
    // Bit 0 picks the file stream and bit 1 the last argument of the memory stream below: a first
    // byte of 3 gives TextFileStream, then MemoryStream with true.
    if (data[0] & 1) {
        quillon::TextFileStream stream;
        stream.Attach(file, true, "fuzz");
        ReadEverything(stream);
    } else {
        quillon::FileStream stream;
        stream.Attach(file, true, "fuzz");
        ReadEverything(stream);
    }
    quillon::MemoryStream memory(std::string_view(bytes), "fuzz", (data[0] & 2) != 0);
    ReadEverything(memory);
    return 0;
}
