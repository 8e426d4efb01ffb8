// The one place where corrupt-input errors are made and described.
// No I/O.
#include "core/base/expected.h"

namespace quillon {

// Empty names become "input" and "record", and each later part brings its own separator, so a
// missing part leaves no gap: "input: record at offset 12, count: 70000".
std::string ReadError::Describe() const
{
    std::string text = file.empty() ? std::string("input") : file;
    text += ": ";
    text += record.empty() ? std::string("record") : record;
    // Offset 0 is a real position, the first byte; only a negative one is unknown.
    if (offset >= 0) text += " at offset " + std::to_string(offset);
    if (!field.empty()) text += ", " + field;
    if (!detail.empty()) text += ": " + detail;
    return text;
}

ReadError MakeReadError(std::string file, std::string record, std::int64_t offset, std::string field,
                        std::string detail)
{
    ReadError error;
    error.file = std::move(file);
    error.record = std::move(record);
    error.offset = offset;
    error.field = std::move(field);
    error.detail = std::move(detail);
    return error;
}

}  // namespace quillon
