// Streams: open flags, typed little-endian values, short reads, the string
// cap, line ends, the simulated full disk and temporary streams.
#include "core/files/data_stream.h"

#include "core/files/file_utils.h"
#include "core/files/temp_files.h"
#include "tests/support/scratch_directory.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

namespace quillon {
namespace {

namespace fs = std::filesystem;

using StreamFiles = test_support::ScratchDirectory;

// Exercises streams over memory and over real files in a scratch folder, through the same typed
// reads and writes. Two states run through the checks: the end, set by a read that finds too few
// bytes and cleared by a seek, and Bad, set by a refused open or a failed write. A short read
// leaves the stream Good, so a caller has to look at the result of the read itself. Memory round
// trips pass the bytes of one stream to a second, while written files are read back once their
// stream is closed or destroyed.
TEST_F(StreamFiles, OpenFlags)
{
    // Existing | Read on a missing file: refused, nothing created.
    FileStream missing(Path("missing"), kStreamExisting | kStreamRead);
    EXPECT_TRUE(missing.Bad());
    EXPECT_FALSE(fs::exists(Path("missing")));
    // Existing | Write on a missing file: refused too.
    FileStream missingUpdate(Path("missing"), kStreamExisting | kStreamWrite);
    EXPECT_TRUE(missingUpdate.Bad());
    EXPECT_FALSE(fs::exists(Path("missing")));

    // Write alone creates (and truncates).
    WriteFile("w", "old contents");
    {
        FileStream w(Path("w"), kStreamWrite);
        ASSERT_TRUE(w.Good());
        EXPECT_TRUE(w.WriteBytes("ab", 2));
        EXPECT_TRUE(w.Close());
    }
    EXPECT_EQ(ReadFile("w"), "ab");

    // Existing | Write updates in place.
    {
        FileStream u(Path("w"), kStreamExisting | kStreamWrite);
        ASSERT_TRUE(u.Good());
        // One byte over "ab" gives "Xb". The b survives because Existing keeps the old contents;
        // Write alone would have cut the file to "X".
        EXPECT_TRUE(u.WriteByte('X'));
    }
    EXPECT_EQ(ReadFile("w"), "Xb");

    // Append adds at the end.
    {
        FileStream a(Path("w"), kStreamAppend);
        EXPECT_TRUE(a.WriteBytes("cd", 2));
    }
    EXPECT_EQ(ReadFile("w"), "Xbcd");

    // A read-only stream refuses writes.
    FileStream r(Path("w"), kStreamRead);
    EXPECT_FALSE(r.WriteByte('z'));
    EXPECT_TRUE(r.Bad());
}

TEST(DataStream, TypedValuesAreLittleEndianAndRoundTrip)
{
    MemoryStream out;
    out << std::uint8_t{0xAB} << std::int16_t{-2} << std::uint16_t{0x1234} << std::int32_t{-100000}
        << std::uint32_t{0xDEADBEEF} << 1234.5;
    const std::uint16_t shorts[2] = {1, 0xFFFF};
    out.WriteShorts(shorts, 2);
    ASSERT_TRUE(out.Good());
    // Negative values are stored in two's complement, low byte first: -2 is 0xFFFE, so FE FF, and
    // -100000 is 0xFFFE7960, so 60 79 FE FF.
    const std::vector<std::uint8_t> expectedStart = {0xAB, 0xFE, 0xFF, 0x34, 0x12, 0x60, 0x79,
                                                     0xFE, 0xFF, 0xEF, 0xBE, 0xAD, 0xDE};
    ASSERT_GE(out.bytes().size(), expectedStart.size());
    // Thirteen bytes cover the five integers (1 + 2 + 2 + 4 + 4). The double and the two shorts
    // after them are checked by the round trip below.
    EXPECT_EQ(std::vector<std::uint8_t>(out.bytes().begin(), out.bytes().begin() + 13), expectedStart);

    MemoryStream in(out.bytes());
    std::uint8_t b = 0;
    std::int16_t s = 0;
    std::uint16_t us = 0;
    std::int32_t l = 0;
    std::uint32_t ul = 0;
    double d = 0;
    std::uint16_t back[2] = {};
    in >> b >> s >> us >> l >> ul >> d;
    EXPECT_TRUE(in.ReadShorts(back, 2));
    EXPECT_EQ(b, 0xAB);
    EXPECT_EQ(s, -2);
    EXPECT_EQ(us, 0x1234);
    EXPECT_EQ(l, -100000);
    EXPECT_EQ(ul, 0xDEADBEEFu);
    EXPECT_EQ(d, 1234.5);
    EXPECT_EQ(back[1], 0xFFFF);
    // Reading exactly up to the last byte does not set the end; it takes a read that asks for more
    // than remains.
    EXPECT_FALSE(in.Eof());
    EXPECT_EQ(in.Remaining(), 0);
}

TEST(DataStream, ShortReadsSetTheEndAndGiveZero)
{
    // `read` returns whether the case's own expectations held, and takes the base class so that it
    // depends on no particular kind of stream. The loop then checks the state that the cases
    // share.
    struct Case {
        const char* name;
        std::string bytes;
        std::function<bool(DataStream&)> read;
    };
    const std::vector<Case> cases = {
        {"short", "\x01",
         [](DataStream& s) {
             // The target starts at 7, so a zero afterwards proves that the failed read cleared it
             // and did not merely leave it alone.
             std::uint16_t v = 7;
             bool ok = s.ReadShort(v);
             return !ok && v == 0;
         }},
        {"long", "\x01\x02\x03",
         [](DataStream& s) {
             std::uint32_t v = 7;
             bool ok = s.ReadLong(v);
             return !ok && v == 0;
         }},
        {"double", "1234567",
         [](DataStream& s) {
             double v = 7;
             bool ok = s.ReadDouble(v);
             return !ok && v == 0;
         }},
        {"bytes", "ab",
         [](DataStream& s) {
             // Two of the four bytes exist, yet v[0] must be 0 as well: a short ReadBytes hands
             // over nothing of what it found.
             char v[4] = {'x', 'x', 'x', 'x'};
             bool ok = s.ReadBytes(v, 4);
             return !ok && v[0] == 0 && v[3] == 0;
         }},
        {"shorts", std::string("\x01\x00\x02", 3),
         [](DataStream& s) {
             // Three bytes make one whole value and half of another. Unlike ReadBytes, ReadShorts
             // keeps the whole one, 1, and gives 0 for the half.
             std::uint16_t v[2] = {9, 9};
             bool ok = s.ReadShorts(v, 2);
             return !ok && v[0] == 1 && v[1] == 0;
         }},
        // The length byte promises more characters than remain.
        {"string",
         std::string("\x05"
                     "abc",
                     4),
         [](DataStream& s) {
             // A string that cannot be read in full keeps its former text where a number becomes
             // 0, so the text alone does not show the failure.
             StringObject t("keep");
             bool ok = s.ReadString(t);
             return !ok && t.view() == "keep";
         }},
        {"empty", "",
         [](DataStream& s) {
             std::uint8_t v = 7;
             bool ok = s.ReadByte(v);
             return !ok && v == 0;
         }},
    };
    for (const auto& c : cases) {
        MemoryStream stream(std::string_view(c.bytes), c.name);
        EXPECT_TRUE(c.read(stream)) << c.name;
        EXPECT_TRUE(stream.Eof()) << c.name;
        EXPECT_TRUE(stream.Good()) << c.name;  // a short read is not a failure of the device
    }
}

TEST_F(StreamFiles, ShortReadFromAFile)
{
    WriteFile("one", "\x01");
    FileStream in(Path("one"), kStreamRead);
    std::uint16_t v = 5;
    EXPECT_FALSE(in.ReadShort(v));
    EXPECT_EQ(v, 0);
    EXPECT_TRUE(in.Eof());
    // Seeking clears the end.
    EXPECT_TRUE(in.Seek(0, SeekOrigin::kStart));
    EXPECT_FALSE(in.Eof());
    EXPECT_EQ(in.GetChar(), 1);
    EXPECT_EQ(in.GetChar(), -1);
    EXPECT_TRUE(in.Eof());
}

TEST(DataStream, StringsAreCappedAt255Characters)
{
    MemoryStream out;
    EXPECT_TRUE(out.WriteString(StringObject(std::string(300, 'q'))));
    // One length byte and 255 characters. The 45 characters past the cap are dropped while
    // WriteString still returns true, so its result does not tell of the loss.
    ASSERT_EQ(out.bytes().size(), 256u);
    EXPECT_EQ(out.bytes()[0], 255);

    MemoryStream in(out.bytes());
    StringObject back;
    EXPECT_TRUE(in.ReadString(back));
    EXPECT_EQ(back.view(), std::string(255, 'q'));

    // A read-only string consumes its bytes but keeps its text.
    MemoryStream again(out.bytes());
    StringObject locked("mine");
    locked.SetReadOnly(true);
    EXPECT_TRUE(again.ReadString(locked));
    EXPECT_EQ(locked.view(), "mine");
    // Skipping the whole string keeps the position right for whatever value would follow it.
    EXPECT_EQ(again.Remaining(), 0);
}

TEST_F(StreamFiles, TextStreamsMapLineEnds)
{
    WriteFile("text", "a\r\nb\rc\r");
    TextFileStream in(Path("text"), kStreamRead);
    std::string got;
    // The result stays an int until it has been tested, so that -1 for the end cannot be confused
    // with a character.
    for (int c = in.GetChar(); c >= 0; c = in.GetChar()) got.push_back(static_cast<char>(c));
    EXPECT_EQ(got, "a\nb\nc\n");  // CR LF, a lone CR and a final CR are line ends

    {
        TextFileStream out(Path("written"), kStreamWrite);
        // A count of -1 writes the whole text and adds no line end, while the call without a count
        // ends the line. That is why b and c share a line in the file.
        EXPECT_TRUE(out.WriteText("a\nb", -1));
        EXPECT_TRUE(out.WriteText("c"));
    }
    EXPECT_EQ(ReadFile("written"), "a\r\nbc\r\n");

    // Typed values go through unmapped.
    {
        TextFileStream out(Path("typed"), kStreamWrite);
        // Stored low byte first, 0x0A0D becomes 0D 0A. Mapped as text, the 0A would gain another
        // CR and the file would hold three bytes.
        EXPECT_TRUE(out.WriteShort(std::uint16_t{0x0A0D}));
    }
    EXPECT_EQ(ReadFile("typed"), "\r\n");
}

TEST(DataStream, ReadLine)
{
    MemoryStream in(std::string_view("first\r\nsecond line\r\nlast"), "lines", true);
    char buffer[8];
    EXPECT_EQ(in.ReadLine(buffer, sizeof buffer), 5);
    EXPECT_STREQ(buffer, "first");
    EXPECT_EQ(in.ReadLine(buffer, sizeof buffer), 7);  // n - 1 characters, the rest stays
    EXPECT_STREQ(buffer, "second ");
    EXPECT_EQ(in.ReadLine(buffer, sizeof buffer), 4);
    EXPECT_STREQ(buffer, "line");
    // The unterminated last line is still delivered although the result is -1. A caller that stops
    // at a negative result without looking at the buffer would lose it.
    EXPECT_EQ(in.ReadLine(buffer, sizeof buffer), -1);  // no terminator before the end
    EXPECT_STREQ(buffer, "last");

    MemoryStream text(std::string_view("abc\ndef"), "lines");
    std::string line;
    // For a std::string the limit counts characters only, so 2 gives "ab"; for the char buffer
    // above it includes the closing null.
    EXPECT_EQ(text.ReadLine(line, 2), 2);
    EXPECT_EQ(line, "ab");
    EXPECT_EQ(text.ReadLine(line, 100), 1);
    EXPECT_EQ(line, "c");
    EXPECT_EQ(text.ReadLine(line, 100), -1);
    EXPECT_EQ(line, "def");
}

TEST(DataStream, PrintfWritesTheWholeText)
{
    MemoryStream out;
    const std::string longText(400, 'p');
    // The 400 characters, the bar and the digit make 402, long enough to show a cut at a smaller
    // fixed buffer.
    EXPECT_EQ(StreamPrintf(out, "%s|%d", longText.c_str(), 5), 402);
    EXPECT_EQ(out.bytes().size(), 402u);
}

TEST(DataStream, WritesFailAfterTheGivenNumberOfBytes)
{
    MemoryStream out;
    out.FailWritesAfter(5);
    // Uses four of the five allowed bytes, which leaves one for the short that follows.
    EXPECT_TRUE(out.WriteLong(std::uint32_t{1}));
    EXPECT_FALSE(out.WriteShort(std::uint16_t{2}));  // one of its two bytes fits
    EXPECT_TRUE(out.Bad());
    // The byte that fitted stays in the stream, so a failed write can leave part of a value
    // behind.
    EXPECT_EQ(out.bytes().size(), 5u);
    EXPECT_FALSE(out.WriteByte(3));
    EXPECT_EQ(StreamPrintf(out, "x"), -1);
    EXPECT_FALSE(out.WriteText("abc"));
}

TEST_F(StreamFiles, FullDiskOnAFileAndClose)
{
    FileStream out(Path("full"), kStreamWrite);
    out.FailWritesAfter(3);
    EXPECT_TRUE(out.WriteString(std::string_view("ab")));
    // The length byte and "ab" have used up all three bytes, so nothing of "cd" arrives, not even
    // its length.
    EXPECT_FALSE(out.WriteString(std::string_view("cd")));
    // Closing after a failed write still closes the file, and says that
    // the data did not all arrive.
    EXPECT_FALSE(out.Close());
    EXPECT_FALSE(out.IsOpen());
    EXPECT_TRUE(out.Bad());
    EXPECT_EQ(ReadFile("full"), std::string("\x02"
                                            "ab",
                                            3));
}

TEST_F(StreamFiles, TempStreamsArePrivateAndRemoved)
{
    // The folder is set through a free function and not on a stream, so this has to come before
    // the stream is created.
    SetTempFilesDirectory(dir_.string());
    std::string name;
    {
        auto stream = CreateTempFileStream();
        ASSERT_NE(stream, nullptr);
        name = stream->Name();
        EXPECT_EQ(fs::path(name).parent_path(), dir_);
        EXPECT_EQ(fs::path(name).filename().string().rfind("qln", 0), 0u);
        // The mask leaves only the read, write and execute bits, which must come to 0600: nothing
        // for the group or for others.
        EXPECT_EQ(fs::status(name).permissions() & fs::perms::all, fs::perms::owner_read | fs::perms::owner_write);
        EXPECT_TRUE(stream->WriteLong(std::uint32_t{7}));
        // The write left the position at 4, behind the value, so reading it back needs a seek to
        // the start.
        EXPECT_TRUE(stream->Seek(0, SeekOrigin::kStart));
        std::uint32_t v = 0;
        EXPECT_TRUE(stream->ReadLong(v));
        EXPECT_EQ(v, 7u);
    }
    EXPECT_FALSE(fs::exists(name));
    SetTempFilesDirectory("");
}

TEST(DataStream, AttachingNoFileGivesABadStream)
{
    // A null file still gives a stream object, which is Bad from the start, so the failure shows
    // in its state and not in a null pointer. Its Remaining of -1 differs from the 0 of a stream
    // read to its end.
    auto stream = AttachFileStream(nullptr, true);
    EXPECT_TRUE(stream->Bad());
    std::uint8_t v = 1;
    EXPECT_FALSE(stream->ReadByte(v));
    EXPECT_FALSE(stream->WriteByte(1));
    EXPECT_EQ(stream->Remaining(), -1);
}

TEST(DataStream, ErrorsNameTheStreamAndPosition)
{
    MemoryStream in(std::string_view("abcd"), "client.95");
    std::uint16_t v = 0;
    // Reading one short moves the position to 2, the offset the message must show. The error takes
    // its position from the stream, so build it before any further read or seek.
    ASSERT_TRUE(in.ReadShort(v));
    const ReadError error = StreamReadError(in, "header", "version", "106");
    EXPECT_EQ(error.Describe(), "client.95: header at offset 2, version: 106");
}

}  // namespace
}  // namespace quillon
