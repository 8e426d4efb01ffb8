// core/files: file utilities, typed streams, whole-file reading and atomic
// replacement, byte-buffer codecs and temporary files. May use core/base
// and core/text.
//
// Typed binary streams: the abstract DataStream (little-endian reads and
// writes, length-byte strings, lines), FileStream over a buffered file,
// TextFileStream (CR LF <-> line end) and MemoryStream over a byte vector.
// Readers never read outside their data: a short read sets the end flag and
// yields zeros. Files only through the C library.
#pragma once

#include "core/base/expected.h"
#include "core/text/string_object.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace quillon {

// Open flags of FileStream::Open.
inline constexpr std::uint16_t kStreamRead = 0x01;
inline constexpr std::uint16_t kStreamWrite = 0x02;
inline constexpr std::uint16_t kStreamAppend = 0x10;
inline constexpr std::uint16_t kStreamExisting = 0x40;  // the file must already exist

// Bits of the state word.
inline constexpr std::uint16_t kStreamEofBit = 0x01;  // end of data or a failed read
inline constexpr std::uint16_t kStreamBadBit = 0x04;  // failed open, write, seek or flush, or not open

enum class SeekOrigin { kStart = 0, kCurrent = 1, kEnd = 2 };

// Values are stored little-endian: 2-byte shorts, 4-byte longs, 8-byte IEEE
// doubles; a string is one length byte and that many characters (no NUL).
// Every read returns true when all its bytes came; otherwise it returns
// false, sets the end bit and stores zero into its result. Every write
// returns true, or false with the bad bit set. No operation reports anything
// itself: callers test the results or Good()/Eof().
class DataStream {
public:
    DataStream() = default;
    DataStream(const DataStream&) = delete;
    DataStream& operator=(const DataStream&) = delete;
    virtual ~DataStream();

    virtual bool Eof() const { return (state_ & kStreamEofBit) != 0; }
    bool Good() const { return (state_ & kStreamBadBit) == 0; }
    bool Bad() const { return !Good(); }
    void SetEof() { state_ |= kStreamEofBit; }
    void SetBad() { state_ |= kStreamBadBit; }
    std::uint16_t state() const { return state_; }

    // Seek clears the end bit; false (bad set) when the position cannot be set.
    virtual bool Seek(std::int64_t offset, SeekOrigin origin) = 0;
    virtual std::int64_t Tell() = 0;  // -1 when unknown
    // Clears the end bit; false (bad set) when buffered data cannot be written.
    virtual bool Flush();
    // Bytes between the position and the end, -1 when the stream cannot tell.
    // Readers check counts and lengths from a file against it before
    // allocating.
    virtual std::int64_t Remaining() = 0;
    // The file or data name used in error messages.
    virtual std::string Name() const = 0;

    // Length-byte strings. A read-only string keeps its text (the bytes are
    // consumed all the same). Writing keeps at most 255 characters and the
    // length byte says how many.
    virtual bool ReadString(StringObject& string);
    virtual bool WriteString(const StringObject& string);
    bool WriteString(std::string_view text);

    virtual bool ReadByte(std::uint8_t& value);
    virtual bool ReadShort(std::uint16_t& value);
    virtual bool ReadLong(std::uint32_t& value);
    virtual bool ReadDouble(double& value);
    virtual bool ReadBytes(void* buffer, std::size_t n);
    virtual bool ReadShorts(std::uint16_t* buffer, std::size_t n);
    bool ReadShort(std::int16_t& value);
    bool ReadLong(std::int32_t& value);

    virtual bool WriteByte(std::uint8_t value);
    virtual bool WriteShort(std::uint16_t value);
    virtual bool WriteLong(std::uint32_t value);
    virtual bool WriteDouble(double value);
    virtual bool WriteBytes(const void* buffer, std::size_t n);
    virtual bool WriteShorts(const std::uint16_t* buffer, std::size_t n);
    bool WriteShort(std::int16_t value) { return WriteShort(static_cast<std::uint16_t>(value)); }
    bool WriteLong(std::int32_t value) { return WriteLong(static_cast<std::uint32_t>(value)); }

    // The next byte (0 to 255), or -1 at the end (end bit set). With line-end
    // mapping on, CR LF and a lone CR both read as LF.
    virtual int GetChar();
    // Writes one byte (a CR first before LF with line-end mapping on);
    // returns the byte, or -1 (bad set) when it cannot be written.
    virtual int PutChar(int character);

    // Reads characters with GetChar until the terminator (dropped) or n - 1
    // characters; the buffer is always NUL-terminated (n 0: nothing is read,
    // result 0). Returns the number of characters, or -1 when the data ended
    // before a terminator (the characters read so far stay in the buffer).
    int ReadLine(char* buffer, std::size_t n, int terminator = '\n');
    // The same into a string of at most maxChars characters.
    int ReadLine(std::string& line, std::size_t maxChars, int terminator = '\n');
    // Writes the text with PutChar, then the terminator (none when it is
    // negative). False as soon as a byte cannot be written.
    bool WriteText(std::string_view text, int terminator = '\n');

    // Test support and fault simulation: after `bytes` more bytes have been
    // written, every further write fails as on a full disk (the bytes that
    // still fit are written, then the bad bit is set).
    void FailWritesAfter(std::size_t bytes) { writeBudget_ = bytes; }
    void ClearWriteFailure() { writeBudget_.reset(); }

protected:
    void ClearState() { state_ = 0; }
    void ClearEof() { state_ = static_cast<std::uint16_t>(state_ & ~kStreamEofBit); }
    void SetLineEndMapping(bool on) { mapLineEnds_ = on; }

    // The device: read up to n bytes (the count that came), write n bytes
    // (false when any failed), and push back the byte just read.
    virtual std::size_t ReadRaw(void* buffer, std::size_t n) = 0;
    virtual bool WriteRaw(const void* buffer, std::size_t n) = 0;
    virtual void UnreadByte(int character) = 0;

private:
    bool ReadExact(void* buffer, std::size_t n);
    bool WriteAll(const void* buffer, std::size_t n);
    int GetRawChar();
    int PutRawChar(int character);

    std::uint16_t state_ = 0;
    bool mapLineEnds_ = false;
    std::optional<std::size_t> writeBudget_;
};

// A stream over a buffered C file. A stream that is not open is bad.
class FileStream : public DataStream {
public:
    FileStream();  // not open
    // Opens at once (see Open); the stream owns the file.
    FileStream(const std::string& path, std::uint16_t flags);
    ~FileStream() override;

    // Keeps the path as the name. Flags: kStreamExisting refuses a file that
    // cannot be opened for reading; the file is opened in binary mode for
    // reading by default, for writing (created or truncated) with Write, for
    // reading and updating an existing file with Existing and Write, for
    // updating a new or truncated file with Read and Write, for appending
    // with Append (and reading too with Read and Write). Success clears the
    // state and gives the file an 8192-byte buffer; failure leaves the
    // stream bad. An open file is closed first.
    bool Open(const std::string& path, std::uint16_t flags);
    // Takes an open file (owned when `owns`) and clears the state; a null
    // file makes the stream bad. `name` names it in messages.
    bool Attach(std::FILE* file, bool owns = true, std::string name = {});
    // Closes an open file (when owned; forgets it otherwise) and sets the bad
    // bit. True when the stream was good and every byte reached the file.
    bool Close();
    // Flushes and forces the data to the disk (fsync); false (bad set) on failure.
    bool Sync();

    bool IsOpen() const { return file_ != nullptr; }
    std::FILE* file() const { return file_; }
    std::uint16_t openFlags() const { return openFlags_; }

    bool Eof() const override;
    bool Seek(std::int64_t offset, SeekOrigin origin) override;
    std::int64_t Tell() override;
    bool Flush() override;
    std::int64_t Remaining() override;
    std::string Name() const override { return name_; }

    // The file is removed when the stream closes it (temporary streams).
    void RemoveFileOnClose(bool on) { removeOnClose_ = on; }

protected:
    std::size_t ReadRaw(void* buffer, std::size_t n) override;
    bool WriteRaw(const void* buffer, std::size_t n) override;
    void UnreadByte(int character) override;

private:
    std::uint16_t openFlags_ = 0;
    std::FILE* file_ = nullptr;
    std::string name_;
    bool owns_ = false;
    bool removeOnClose_ = false;
};

// A FileStream whose GetChar and PutChar map line ends: CR LF (and a lone
// CR) read as LF; LF is written as CR LF. Typed reads and writes are not
// mapped.
class TextFileStream : public FileStream {
public:
    TextFileStream() { SetLineEndMapping(true); }
    TextFileStream(const std::string& path, std::uint16_t flags) : FileStream(path, flags) { SetLineEndMapping(true); }
};

// A new temporary file (mode 0600, prefix "qln") in the temporary-files
// directory, opened for reading and writing, owned, and removed when the
// stream closes. Null when it cannot be created.
std::unique_ptr<FileStream> CreateTempFileStream();
// Wraps an open file; a null file gives a bad stream.
std::unique_ptr<FileStream> AttachFileStream(std::FILE* file, bool owns);

// A stream over bytes in memory: reads from them, writes over them from the
// position and extends them at the end. Used for embedded data, tests and
// fuzzing; with `mapLineEnds` it behaves like a TextFileStream.
class MemoryStream : public DataStream {
public:
    explicit MemoryStream(std::string name = "memory", bool mapLineEnds = false);
    MemoryStream(std::span<const std::uint8_t> bytes, std::string name = "memory", bool mapLineEnds = false);
    MemoryStream(std::string_view bytes, std::string name, bool mapLineEnds = false);

    const std::vector<std::uint8_t>& bytes() const { return bytes_; }
    std::vector<std::uint8_t> TakeBytes() { return std::move(bytes_); }

    bool Seek(std::int64_t offset, SeekOrigin origin) override;
    std::int64_t Tell() override { return static_cast<std::int64_t>(position_); }
    std::int64_t Remaining() override
    {
        return position_ >= bytes_.size() ? 0 : static_cast<std::int64_t>(bytes_.size() - position_);
    }
    std::string Name() const override { return name_; }

protected:
    std::size_t ReadRaw(void* buffer, std::size_t n) override;
    bool WriteRaw(const void* buffer, std::size_t n) override;
    void UnreadByte(int character) override;

private:
    std::vector<std::uint8_t> bytes_;
    std::size_t position_ = 0;
    std::string name_;
};

// printf-style text written with PutChar (whole output, no length limit).
// Returns the number of characters, or -1 when a write failed.
int StreamPrintf(DataStream& stream, const char* format, ...) __attribute__((format(printf, 2, 3)));

// A corrupt-input error naming the stream and its current position.
ReadError StreamReadError(DataStream& stream, std::string record, std::string field, std::string detail);

// Chaining operators over the typed slots; callers test Good() or Eof()
// afterwards. Bytes: char types; shorts: 16-bit; longs: 32-bit; doubles.
DataStream& operator>>(DataStream& stream, char& value);
DataStream& operator>>(DataStream& stream, signed char& value);
DataStream& operator>>(DataStream& stream, unsigned char& value);
DataStream& operator>>(DataStream& stream, std::int16_t& value);
DataStream& operator>>(DataStream& stream, std::uint16_t& value);
DataStream& operator>>(DataStream& stream, std::int32_t& value);
DataStream& operator>>(DataStream& stream, std::uint32_t& value);
DataStream& operator>>(DataStream& stream, double& value);
DataStream& operator<<(DataStream& stream, char value);
DataStream& operator<<(DataStream& stream, signed char value);
DataStream& operator<<(DataStream& stream, unsigned char value);
DataStream& operator<<(DataStream& stream, std::int16_t value);
DataStream& operator<<(DataStream& stream, std::uint16_t value);
DataStream& operator<<(DataStream& stream, std::int32_t value);
DataStream& operator<<(DataStream& stream, std::uint32_t value);
DataStream& operator<<(DataStream& stream, double value);

}  // namespace quillon
