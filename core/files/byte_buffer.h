// Little-endian encoding of records into a byte buffer and bounds-checked
// decoding from one: the field-by-field codec of the client, preparer and
// print-format files, which are read whole and written whole. No I/O.
#pragma once

#include "core/base/limits.h"

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace quillon {

class ByteWriter {
public:
    void U8(std::uint8_t value) { bytes_.push_back(value); }
    void U16(std::uint16_t value)
    {
        bytes_.push_back(static_cast<std::uint8_t>(value & 0xFF));
        bytes_.push_back(static_cast<std::uint8_t>(value >> 8));
    }
    void U32(std::uint32_t value);
    // Exactly `size` bytes: the text cut to size - 1 characters, then NULs.
    void FixedText(std::string_view text, std::size_t size);
    // The text's bytes and one NUL.
    void CString(std::string_view text);
    void Bytes(std::span<const std::uint8_t> bytes);
    void PatchU16(std::size_t offset, std::uint16_t value);
    void PatchU32(std::size_t offset, std::uint32_t value);

    std::size_t size() const { return bytes_.size(); }
    const std::vector<std::uint8_t>& bytes() const { return bytes_; }
    std::vector<std::uint8_t> Take() { return std::move(bytes_); }

private:
    std::vector<std::uint8_t> bytes_;
};

// Every read returns false (and changes nothing) when the bytes run out.
class ByteReader {
public:
    explicit ByteReader(std::span<const std::uint8_t> bytes, std::size_t offset = 0) : bytes_(bytes), offset_(offset) {}

    // Inline: a client file is read a byte at a time.
    bool U8(std::uint8_t& value)
    {
        if (!limits::FitsIn(offset_, 1, bytes_.size())) return false;
        value = bytes_[offset_++];
        return true;
    }
    bool U16(std::uint16_t& value)
    {
        if (!limits::FitsIn(offset_, 2, bytes_.size())) return false;
        value = static_cast<std::uint16_t>(bytes_[offset_] | (bytes_[offset_ + 1] << 8));
        offset_ += 2;
        return true;
    }
    bool U32(std::uint32_t& value);
    // `size` bytes holding a text up to its first NUL; a field without a
    // NUL gives its first size - 1 characters.
    bool FixedText(std::size_t size, std::string& text);
    // A text up to its NUL, at most `maxLength` characters before it; false
    // when no NUL comes within maxLength + 1 bytes.
    bool CString(std::size_t maxLength, std::string& text);
    bool Bytes(std::size_t count, std::string& text);
    bool Bytes(std::size_t count, std::uint8_t* into);
    bool Skip(std::size_t count);

    std::size_t offset() const { return offset_; }
    std::size_t size() const { return bytes_.size(); }
    std::size_t remaining() const { return bytes_.size() - offset_; }

private:
    std::span<const std::uint8_t> bytes_;
    std::size_t offset_ = 0;
};

}  // namespace quillon
