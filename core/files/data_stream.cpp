// Streams: the typed little-endian encodings, line-end mapping, the file
// and memory devices and the simulated full disk.
#include "core/files/data_stream.h"

#include "core/base/limits.h"
#include "core/files/file_utils.h"
#include "core/files/temp_files.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <string_view>
#include <unistd.h>

namespace quillon {

namespace {

// Turns typed values, strings and text lines into bytes and back over two device calls, ReadRaw
// and WriteRaw, which the file and memory streams each implement. ReadExact and WriteAll stand
// between and keep the shared state: a short read sets the end mark, a failed write the bad mark.
// Text goes through GetChar and PutChar, which map line ends when the mapping is on. The operators
// drop the results of their calls, so their users must look at the stream's state afterwards.
constexpr int kLf = '\n';
constexpr int kCr = '\r';
constexpr std::size_t kFileBufferBytes = 8192;

// C library mode of FileStream::Open for a set of flags.
const char* ModeForFlags(std::uint16_t flags)
{
    const bool read = (flags & kStreamRead) != 0;
    const bool write = (flags & kStreamWrite) != 0;
    // The order of the tests matters: append wins over kStreamExisting, and kStreamExisting with
    // write gives r+b, which keeps the contents where w+b and wb would empty the file.
    if (flags & kStreamAppend) return read && write ? "a+b" : "ab";
    if ((flags & kStreamExisting) && write) return "r+b";
    if (read && write) return "w+b";
    if (write) return "wb";
    return "rb";
}

}  // namespace

// ---------------------------------------------------------------------------
// DataStream

DataStream::~DataStream() = default;

bool DataStream::Flush()
{
    // The base class holds no buffer to write out, so only the end mark is dropped, as
    // FileStream::Flush does too.
    ClearEof();
    return true;
}

bool DataStream::ReadExact(void* buffer, std::size_t n)
{
    // Zero bytes succeed without a call to the device, even at the end of the data.
    const std::size_t got = n == 0 ? 0 : ReadRaw(buffer, n);
    if (got == n) return true;
    // The whole buffer is zeroed, also the bytes that did arrive: a long of which 3 bytes were
    // left reads as 0, not as a part of a number. Those 3 bytes stay consumed.
    std::memset(buffer, 0, n);
    SetEof();
    return false;
}

bool DataStream::WriteAll(const void* buffer, std::size_t n)
{
    // An empty write reports the present state, so it fails on a stream that is already bad.
    if (n == 0) return Good();
    std::size_t allowed = n;
    // The budget plays a disk with limited room: with 3 bytes left and 5 asked for, 3 go out, the
    // budget falls to 0 and the call fails. Without a budget there is no limit.
    if (writeBudget_) allowed = std::min(n, *writeBudget_);
    bool ok = allowed == 0 || WriteRaw(buffer, allowed);
    if (writeBudget_) *writeBudget_ -= allowed;
    if (allowed < n) ok = false;
    if (!ok) SetBad();
    return ok;
}

bool DataStream::ReadString(StringObject& string)
{
    std::uint8_t length = 0;
    if (!ReadByte(length)) return false;
    char text[limits::kStreamStringMax];
    if (!ReadExact(text, length)) return false;
    // A read-only string keeps its value, but its bytes have been consumed, so the next field is
    // still read from the right place.
    if (!string.IsReadOnly()) string.Assign(std::string_view(text, length));
    return true;
}

bool DataStream::WriteString(const StringObject& string)
{
    return WriteString(string.view());
}

bool DataStream::WriteString(std::string_view text)
{
    // A longer text is cut without an error; the length written is that of the cut text, so that
    // ReadString stays in step.
    const std::size_t length = std::min(text.size(), limits::kStreamStringMax);
    if (!WriteByte(static_cast<std::uint8_t>(length))) return false;
    return WriteAll(text.data(), length);
}

bool DataStream::ReadByte(std::uint8_t& value)
{
    return ReadExact(&value, 1);
}

bool DataStream::ReadShort(std::uint16_t& value)
{
    std::uint8_t b[2];
    const bool ok = ReadExact(b, 2);
    // Put together byte by byte, so the host's byte order does not matter: 34 12 gives 0x1234.
    // After a failed read b holds zeros and the value is 0.
    value = static_cast<std::uint16_t>(b[0] | (b[1] << 8));
    return ok;
}

bool DataStream::ReadLong(std::uint32_t& value)
{
    std::uint8_t b[4];
    const bool ok = ReadExact(b, 4);
    value = static_cast<std::uint32_t>(b[0]) | (static_cast<std::uint32_t>(b[1]) << 8) |
            (static_cast<std::uint32_t>(b[2]) << 16) | (static_cast<std::uint32_t>(b[3]) << 24);
    return ok;
}

bool DataStream::ReadDouble(double& value)
{
    std::uint8_t b[8];
    const bool ok = ReadExact(b, 8);
    std::uint64_t bits = 0;
    // Starts with b[7], the highest byte. The 64 bits are then taken over as the double's own
    // representation, without rounding.
    for (int i = 7; i >= 0; --i) bits = (bits << 8) | b[i];
    value = std::bit_cast<double>(bits);
    return ok;
}

bool DataStream::ReadBytes(void* buffer, std::size_t n)
{
    return ReadExact(buffer, n);
}

bool DataStream::ReadShorts(std::uint16_t* buffer, std::size_t n)
{
    for (std::size_t i = 0; i < n; ++i) {
        if (!ReadShort(buffer[i])) {
            // Elements read before the failure keep their values; the failed one and those after
            // it become 0.
            std::fill(buffer + i, buffer + n, std::uint16_t{0});
            return false;
        }
    }
    return true;
}

bool DataStream::ReadShort(std::int16_t& value)
{
    std::uint16_t raw = 0;
    const bool ok = ReadShort(raw);
    // The bit pattern is kept: FF FF is read as 65535 and becomes -1.
    value = static_cast<std::int16_t>(raw);
    return ok;
}

bool DataStream::ReadLong(std::int32_t& value)
{
    std::uint32_t raw = 0;
    const bool ok = ReadLong(raw);
    value = static_cast<std::int32_t>(raw);
    return ok;
}

bool DataStream::WriteByte(std::uint8_t value)
{
    return WriteAll(&value, 1);
}

bool DataStream::WriteShort(std::uint16_t value)
{
    const std::uint8_t b[2] = {static_cast<std::uint8_t>(value), static_cast<std::uint8_t>(value >> 8)};
    return WriteAll(b, 2);
}

bool DataStream::WriteLong(std::uint32_t value)
{
    std::uint8_t b[4];
    for (int i = 0; i < 4; ++i) b[i] = static_cast<std::uint8_t>(value >> (8 * i));
    return WriteAll(b, 4);
}

bool DataStream::WriteDouble(double value)
{
    const auto bits = std::bit_cast<std::uint64_t>(value);
    std::uint8_t b[8];
    for (int i = 0; i < 8; ++i) b[i] = static_cast<std::uint8_t>(bits >> (8 * i));
    return WriteAll(b, 8);
}

bool DataStream::WriteBytes(const void* buffer, std::size_t n)
{
    return WriteAll(buffer, n);
}

bool DataStream::WriteShorts(const std::uint16_t* buffer, std::size_t n)
{
    // Stops at the first failure; the elements before it have already gone out.
    for (std::size_t i = 0; i < n; ++i)
        if (!WriteShort(buffer[i])) return false;
    return true;
}

int DataStream::GetRawChar()
{
    // Unsigned, so that a byte FF comes back as 255 and is not taken for the -1 of the end.
    unsigned char byte = 0;
    if (ReadRaw(&byte, 1) != 1) {
        SetEof();
        return -1;
    }
    return byte;
}

int DataStream::PutRawChar(int character)
{
    const auto byte = static_cast<unsigned char>(character);
    // Success gives the byte as 0 to 255, so a negative result can only mean failure.
    return WriteAll(&byte, 1) ? byte : -1;
}

int DataStream::GetChar()
{
    const int c = GetRawChar();
    if (!mapLineEnds_ || c != kCr) return c;
    // CR LF is one line end; a lone CR is one too, and the byte after it is
    // given back to be read next. A CR at the very end is a line end.
    unsigned char next = 0;
    // With the mapping on, A CR LF B and A CR B both read as A LF B.
    if (ReadRaw(&next, 1) == 1 && next != kLf) UnreadByte(next);
    return kLf;
}

int DataStream::PutChar(int character)
{
    // A line feed goes out as CR LF. The CR is written raw, and when it fails the LF is not tried.
    if (mapLineEnds_ && static_cast<unsigned char>(character) == kLf && PutRawChar(kCr) < 0) return -1;
    return PutRawChar(character);
}

int DataStream::ReadLine(char* buffer, std::size_t n, int terminator)
{
    if (n == 0) return 0;
    std::size_t count = 0;
    // One place is kept for the NUL: with n of 4 at most 3 characters are taken. A line of exactly
    // 3 leaves its terminator unread, so the next call returns an empty line.
    while (count + 1 < n) {
        const int c = GetChar();
        if (c < 0) {
            buffer[count] = '\0';
            // The end gives -1 even when characters came before it; a last line without a
            // terminator must be taken from the buffer.
            return -1;
        }
        if (c == terminator) break;
        buffer[count++] = static_cast<char>(c);
    }
    buffer[count] = '\0';
    return static_cast<int>(std::min<std::size_t>(count, 0x7FFFFFFF));
}

int DataStream::ReadLine(std::string& line, std::size_t maxChars, int terminator)
{
    line.clear();
    // The limit is tested before the terminator is looked for: a line of exactly maxChars
    // characters leaves its terminator to the next call, and a maxChars of 0 reads nothing.
    while (line.size() < maxChars) {
        const int c = GetChar();
        // What was read before the end stays in `line`, although the result is -1.
        if (c < 0) return -1;
        if (c == terminator) break;
        line.push_back(static_cast<char>(c));
    }
    return static_cast<int>(std::min<std::size_t>(line.size(), 0x7FFFFFFF));
}

bool DataStream::WriteText(std::string_view text, int terminator)
{
    for (const char c : text)
        if (PutChar(static_cast<unsigned char>(c)) < 0) return false;
    // A negative terminator means that none is written.
    return terminator < 0 || PutChar(terminator) >= 0;
}

int StreamPrintf(DataStream& stream, const char* format, ...)
{
    std::va_list args;
    va_start(args, format);
    const std::string text = VFormatText(format, args);
    va_end(args);
    if (!stream.WriteText(text, -1)) return -1;
    // Counts the formatted text, not the bytes written: with line-end mapping, "a\n" returns 2
    // while 3 bytes go out.
    return static_cast<int>(std::min<std::size_t>(text.size(), 0x7FFFFFFF));
}

ReadError StreamReadError(DataStream& stream, std::string record, std::string field, std::string detail)
{
    // The position reported is the stream's at the moment of this call, so the error must be made
    // before any further read or seek.
    return MakeReadError(stream.Name(), std::move(record), stream.Tell(), std::move(field), std::move(detail));
}

// ---------------------------------------------------------------------------
// FileStream

FileStream::FileStream()
{
    // A stream without a file counts as bad until Open or Attach succeeds.
    SetBad();
}

FileStream::FileStream(const std::string& path, std::uint16_t flags)
{
    Open(path, flags);
}

FileStream::~FileStream()
{
    Close();
}

bool FileStream::Open(const std::string& path, std::uint16_t flags)
{
    // Must come before name_ changes, because Close may delete the file of that name.
    if (file_) Close();
    name_ = path;
    openFlags_ = flags;
    removeOnClose_ = false;
    // The probe makes a missing file fail here; the append modes would otherwise create it.
    if (flags & kStreamExisting) {
        std::FILE* probe = OpenForReading(path);
        if (!probe) {
            SetBad();
            return false;
        }
        std::fclose(probe);
    }
    const char* mode = ModeForFlags(flags);
    std::FILE* file = std::string_view(mode) == "rb" ? OpenForReading(path) : std::fopen(path.c_str(), mode);
    if (!file) {
        SetBad();
        return false;
    }
    // The C library wants the buffer set before any other operation on the file.
    std::setvbuf(file, nullptr, _IOFBF, kFileBufferBytes);
    file_ = file;
    owns_ = true;
    // Lifts the bad mark that the default constructor or Close left behind.
    ClearState();
    return true;
}

bool FileStream::Attach(std::FILE* file, bool owns, std::string name)
{
    if (file_) Close();
    name_ = std::move(name);
    removeOnClose_ = false;
    if (!file) {
        SetBad();
        return false;
    }
    file_ = file;
    owns_ = owns;
    ClearState();
    return true;
}

bool FileStream::Close()
{
    // An earlier error is not forgotten: Close returns false after one even if the file itself
    // closes well, and also when no file was open.
    bool ok = Good() && file_ != nullptr;
    if (file_) {
        if (owns_) {
            if (std::fclose(file_) != 0) ok = false;
        } else if (std::fflush(file_) != 0) {
            ok = false;
        }
        if (removeOnClose_ && !name_.empty()) std::remove(name_.c_str());
        file_ = nullptr;
    }
    // From here the stream is bad, so a second Close returns false and does nothing more.
    SetBad();
    return ok;
}

bool FileStream::Sync()
{
    // The order counts: fflush hands the C library's buffer to the system, and fsync then forces
    // it to the disk. The other way round, buffered bytes would be missed.
    if (!file_ || std::fflush(file_) != 0 || ::fsync(fileno(file_)) != 0) {
        SetBad();
        return false;
    }
    return true;
}

bool FileStream::Eof() const
{
    // Either mark will do: the stream's own, set by a short read, or that of the C library.
    return DataStream::Eof() || (file_ && std::feof(file_));
}

bool FileStream::Seek(std::int64_t offset, SeekOrigin origin)
{
    ClearEof();
    const int whence = origin == SeekOrigin::kStart ? SEEK_SET : origin == SeekOrigin::kCurrent ? SEEK_CUR : SEEK_END;
    if (!file_ || fseeko(file_, static_cast<off_t>(offset), whence) != 0) {
        SetBad();
        return false;
    }
    if (std::feof(file_)) SetEof();
    return true;
}

std::int64_t FileStream::Tell()
{
    return file_ ? static_cast<std::int64_t>(ftello(file_)) : -1;
}

bool FileStream::Flush()
{
    ClearEof();
    if (!file_ || std::fflush(file_) != 0) {
        SetBad();
        return false;
    }
    return true;
}

std::int64_t FileStream::Remaining()
{
    if (!file_) return -1;
    const off_t here = ftello(file_);
    const std::int64_t length = GetFileLength(file_);
    if (here < 0 || length < 0) return -1;
    // A position past the end gives 0 and not a negative number; -1 is kept for a missing file or
    // a failed query.
    return length < here ? 0 : length - static_cast<std::int64_t>(here);
}

std::size_t FileStream::ReadRaw(void* buffer, std::size_t n)
{
    if (!file_) return 0;
    return std::fread(buffer, 1, n, file_);
}

bool FileStream::WriteRaw(const void* buffer, std::size_t n)
{
    // A partial write counts as failure, though some of its bytes may have gone out.
    return file_ && std::fwrite(buffer, 1, n, file_) == n;
}

void FileStream::UnreadByte(int character)
{
    // The C library promises room for one byte given back, which is all that GetChar needs.
    if (file_) std::ungetc(character, file_);
}

std::unique_ptr<FileStream> CreateTempFileStream()
{
    auto made = MakeTempFile(TempFilesDirectory(), "qln");
    if (!made) return nullptr;
    std::FILE* file = fdopen(made->fd, "w+b");
    // Until fdopen succeeds the descriptor belongs to this function, so it is closed and the new
    // file deleted here. Afterwards the stream's fclose closes it.
    if (!file) {
        ::close(made->fd);
        std::remove(made->path.c_str());
        return nullptr;
    }
    auto stream = std::make_unique<FileStream>();
    stream->Attach(file, true, made->path);
    // Must follow Attach, which resets this setting.
    stream->RemoveFileOnClose(true);
    return stream;
}

std::unique_ptr<FileStream> AttachFileStream(std::FILE* file, bool owns)
{
    auto stream = std::make_unique<FileStream>();
    stream->Attach(file, owns);
    return stream;
}

// ---------------------------------------------------------------------------
// MemoryStream

MemoryStream::MemoryStream(std::string name, bool mapLineEnds) : name_(std::move(name))
{
    SetLineEndMapping(mapLineEnds);
}

// The bytes are copied, so the caller's buffer need not outlive the stream.
MemoryStream::MemoryStream(std::span<const std::uint8_t> bytes, std::string name, bool mapLineEnds)
    : bytes_(bytes.begin(), bytes.end()), name_(std::move(name))
{
    SetLineEndMapping(mapLineEnds);
}

MemoryStream::MemoryStream(std::string_view bytes, std::string name, bool mapLineEnds)
    : bytes_(bytes.begin(), bytes.end()), name_(std::move(name))
{
    SetLineEndMapping(mapLineEnds);
}

bool MemoryStream::Seek(std::int64_t offset, SeekOrigin origin)
{
    ClearEof();
    const std::int64_t base = origin == SeekOrigin::kStart     ? 0
                              : origin == SeekOrigin::kCurrent ? static_cast<std::int64_t>(position_)
                                                               : static_cast<std::int64_t>(bytes_.size());
    // A position beyond the end is allowed (a later write fills the gap with
    // zeros), one before the start is not.
    if ((offset < 0 && -offset > base) || offset > std::int64_t{0x7FFFFFFF} - base) {
        // A refused seek leaves position_ where it was. From a base of 10, -10 reaches the start
        // and -11 is refused, as is a target above 0x7FFFFFFF.
        SetBad();
        return false;
    }
    position_ = static_cast<std::size_t>(base + offset);
    return true;
}

std::size_t MemoryStream::ReadRaw(void* buffer, std::size_t n)
{
    // Tested before the subtraction below, which would wrap around after a seek beyond the end.
    if (position_ >= bytes_.size()) return 0;
    const std::size_t count = std::min(n, bytes_.size() - position_);
    std::memcpy(buffer, bytes_.data() + position_, count);
    position_ += count;
    return count;
}

bool MemoryStream::WriteRaw(const void* buffer, std::size_t n)
{
    // Grows only when needed, so a write in the middle replaces bytes and keeps the rest. With 4
    // bytes held and position 6, writing 2 gives 8 bytes, the fifth and sixth being 0.
    if (position_ + n > bytes_.size()) bytes_.resize(position_ + n);
    std::memcpy(bytes_.data() + position_, buffer, n);
    position_ += n;
    return true;
}

void MemoryStream::UnreadByte(int /*character*/)
{
    // The byte is still in bytes_, so a step back is enough and the argument is not needed.
    if (position_ > 0) --position_;
}

// ---------------------------------------------------------------------------
// Operators

DataStream& operator>>(DataStream& stream, char& value)
{
    std::uint8_t raw = 0;
    // The result is dropped: a failed read gives 0, which only the stream's state tells from a
    // real 0.
    stream.ReadByte(raw);
    value = static_cast<char>(raw);
    return stream;
}

DataStream& operator>>(DataStream& stream, signed char& value)
{
    std::uint8_t raw = 0;
    stream.ReadByte(raw);
    value = static_cast<signed char>(raw);
    return stream;
}

DataStream& operator>>(DataStream& stream, unsigned char& value)
{
    stream.ReadByte(value);
    return stream;
}

DataStream& operator>>(DataStream& stream, std::int16_t& value)
{
    stream.ReadShort(value);
    return stream;
}

DataStream& operator>>(DataStream& stream, std::uint16_t& value)
{
    stream.ReadShort(value);
    return stream;
}

DataStream& operator>>(DataStream& stream, std::int32_t& value)
{
    stream.ReadLong(value);
    return stream;
}

DataStream& operator>>(DataStream& stream, std::uint32_t& value)
{
    stream.ReadLong(value);
    return stream;
}

DataStream& operator>>(DataStream& stream, double& value)
{
    stream.ReadDouble(value);
    return stream;
}

DataStream& operator<<(DataStream& stream, char value)
{
    // The cast keeps the bits, so a char of -1 goes out as FF.
    stream.WriteByte(static_cast<std::uint8_t>(value));
    return stream;
}

DataStream& operator<<(DataStream& stream, signed char value)
{
    stream.WriteByte(static_cast<std::uint8_t>(value));
    return stream;
}

DataStream& operator<<(DataStream& stream, unsigned char value)
{
    stream.WriteByte(value);
    return stream;
}

DataStream& operator<<(DataStream& stream, std::int16_t value)
{
    // Negative values go out in two's complement, low byte first: -2 becomes FE FF.
    stream.WriteShort(value);
    return stream;
}

DataStream& operator<<(DataStream& stream, std::uint16_t value)
{
    stream.WriteShort(value);
    return stream;
}

DataStream& operator<<(DataStream& stream, std::int32_t value)
{
    stream.WriteLong(value);
    return stream;
}

DataStream& operator<<(DataStream& stream, std::uint32_t value)
{
    stream.WriteLong(value);
    return stream;
}

DataStream& operator<<(DataStream& stream, double value)
{
    // After a failure the later writes of a chain are still tried, but they do not lift the bad
    // mark, so one look at the end is enough.
    stream.WriteDouble(value);
    return stream;
}

}  // namespace quillon
