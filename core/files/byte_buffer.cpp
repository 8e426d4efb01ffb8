// Little-endian byte codec over memory buffers: the writer that grows a
// buffer and the reader that refuses to pass its end. No I/O.
#include "core/files/byte_buffer.h"

#include "core/base/limits.h"

#include <cstring>

namespace quillon {

// Encodes records into a growing byte vector and decodes them from a borrowed span, low byte
// first. Writes append at the end; only the patch calls go back to bytes already written. Each
// read checks that its whole field fits at the current offset before it touches the output or
// moves on, so after a false return the same place can be read in another way.
void ByteWriter::U32(std::uint32_t value)
{
    for (int shift = 0; shift < 32; shift += 8) {
        bytes_.push_back(static_cast<std::uint8_t>((value >> shift) & 0xFF));
    }
}

void ByteWriter::FixedText(std::string_view text, std::size_t size)
{
    if (size == 0) {
        return;
    }
    // At least one NUL ends the field: with size 4, "ABCD" is stored as A B C 0 and "A" as A 0 0
    // 0.
    const std::size_t used = text.size() < size - 1 ? text.size() : size - 1;
    bytes_.insert(bytes_.end(), text.begin(), text.begin() + static_cast<std::ptrdiff_t>(used));
    bytes_.resize(bytes_.size() + (size - used), 0);
}

void ByteWriter::CString(std::string_view text)
{
    for (char c : text) {
        bytes_.push_back(static_cast<std::uint8_t>(c));
    }
    bytes_.push_back(0);
}

void ByteWriter::Bytes(std::span<const std::uint8_t> bytes)
{
    bytes_.insert(bytes_.end(), bytes.begin(), bytes.end());
}

void ByteWriter::PatchU16(std::size_t offset, std::uint16_t value)
{
    // A patch that does not lie wholly within the bytes written so far is dropped without a sign;
    // the buffer does not grow here.
    if (limits::FitsIn(offset, 2, bytes_.size())) {
        bytes_[offset] = static_cast<std::uint8_t>(value & 0xFF);
        bytes_[offset + 1] = static_cast<std::uint8_t>(value >> 8);
    }
}

void ByteWriter::PatchU32(std::size_t offset, std::uint32_t value)
{
    if (limits::FitsIn(offset, 4, bytes_.size())) {
        for (int i = 0; i < 4; ++i) {
            bytes_[offset + i] = static_cast<std::uint8_t>((value >> (8 * i)) & 0xFF);
        }
    }
}

bool ByteReader::U32(std::uint32_t& value)
{
    if (!limits::FitsIn(offset_, 4, bytes_.size())) {
        return false;
    }
    value = 0;
    // Built from the highest byte down: 78 56 34 12 becomes 0x12345678.
    for (int i = 3; i >= 0; --i) {
        value = (value << 8) | bytes_[offset_ + static_cast<std::size_t>(i)];
    }
    offset_ += 4;
    return true;
}

bool ByteReader::FixedText(std::size_t size, std::string& text)
{
    if (size == 0 || !limits::FitsIn(offset_, size, bytes_.size())) {
        return false;
    }
    const std::uint8_t* field = bytes_.data() + offset_;
    // The last byte is left out of the search, so a field of 4 gives at most 3 characters whatever
    // its fourth byte holds.
    const auto* nul = static_cast<const std::uint8_t*>(std::memchr(field, 0, size - 1));
    const std::size_t length = nul != nullptr ? static_cast<std::size_t>(nul - field) : size - 1;
    text.assign(reinterpret_cast<const char*>(field), length);
    offset_ += size;
    return true;
}

bool ByteReader::CString(std::size_t maxLength, std::string& text)
{
    // i counts the characters before the NUL: with maxLength 3 the NUL may be the fourth byte at
    // the latest.
    for (std::size_t i = 0; i <= maxLength && limits::FitsIn(offset_, i + 1, bytes_.size()); ++i) {
        if (bytes_[offset_ + i] == 0) {
            text.assign(reinterpret_cast<const char*>(bytes_.data() + offset_), i);
            offset_ += i + 1;
            return true;
        }
    }
    return false;
}

bool ByteReader::Bytes(std::size_t count, std::string& text)
{
    if (!limits::FitsIn(offset_, count, bytes_.size())) {
        return false;
    }
    text.assign(reinterpret_cast<const char*>(bytes_.data() + offset_), count);
    offset_ += count;
    return true;
}

bool ByteReader::Bytes(std::size_t count, std::uint8_t* into)
{
    if (!limits::FitsIn(offset_, count, bytes_.size())) {
        return false;
    }
    std::memcpy(into, bytes_.data() + offset_, count);
    offset_ += count;
    return true;
}

bool ByteReader::Skip(std::size_t count)
{
    if (!limits::FitsIn(offset_, count, bytes_.size())) {
        return false;
    }
    offset_ += count;
    return true;
}

}  // namespace quillon
