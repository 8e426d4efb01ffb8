// The forms database "frms.db": the shape of every form of a return (cell
// count, cell types, view and copy kinds, shared and Quebec flags) as read
// by the program and written by the build's forms-database tool. Pure byte
// encoding and decoding; the layout table is in forms_database.cpp.
#pragma once

#include "core/base/expected.h"
#include "core/model/form_model.h"

#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace quillon {

struct FormsDbRecord {
    std::uint16_t form = 0;
    FormAttributes attributes;
    std::vector<CellType> types;  // one per cell; the count is the form's cells per copy
};

struct FormsDatabase {
    std::uint16_t highestForm = 0;  // M: a form set gets M + 1 slots
    std::vector<FormsDbRecord> records;
};

// The file's bytes. Records are written in the order given.
std::vector<std::uint8_t> EncodeFormsDatabase(const FormsDatabase& database);

// Decodes and checks a whole file. Refused with a ReadError naming the
// record, offset and bad value: a short header, a wrong magic, a highest
// form number above 1023, a truncated record, a form number above M or given
// twice, a cell count above 1024, a cell type above 3, and (once the records
// are read) a checksum that does not match the file's bytes.
Expected<FormsDatabase> DecodeFormsDatabase(std::span<const std::uint8_t> bytes, const std::string& name);

// Writes the encoded database to a file (a temporary file beside it, then
// renamed over it); a failure names the file.
Expected<void> WriteFormsDatabaseFile(const std::string& path, const FormsDatabase& database);

}  // namespace quillon
