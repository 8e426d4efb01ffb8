// Fuzz target: a client file of arbitrary bytes is decoded into a form set,
// its links are rebuilt within and across sides and it is written again;
// nothing may crash, read out of bounds or leak.
#include "core/document/client_file.h"
#include "core/model/form_model.h"
#include "core/model/forms_database.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>

namespace {

// A few forms of the registry: single-copy, multi-copy and Quebec forms,
// and two of the largest shapes (1024 cells, copies on demand), so that
// files of many or large copies reach the limits of the reader.
quillon::FormsDatabase FuzzDatabase()
{
    using quillon::CellType;
    quillon::FormsDatabase database;
    database.highestForm = 500;
    auto add = [&](std::uint16_t form, std::uint8_t copyKind, std::uint8_t quebec, std::vector<CellType> types) {
        quillon::FormsDbRecord record;
        record.form = form;
        record.attributes.copyKind = copyKind;
        record.attributes.quebec = quebec;
        record.types = std::move(types);
        database.records.push_back(std::move(record));
    };
    add(3, 0, 0, {CellType::kAmount, CellType::kText, CellType::kAmount, CellType::kLong});
    add(24, 1, 0, std::vector<CellType>(8, CellType::kAmount));
    add(25, 1, 0, {CellType::kText, CellType::kAmount, CellType::kLong});
    add(26, 1, 0, std::vector<CellType>(1024, CellType::kAmount));
    add(27, 1, 0, std::vector<CellType>(1024, CellType::kText));
    add(30, 0, 1, std::vector<CellType>(4, CellType::kAmount));
    add(500, 1, 0, std::vector<CellType>(4, CellType::kAmount));
    return database;
}

const std::vector<std::uint8_t>& DatabaseBytes()
{
    static const std::vector<std::uint8_t> bytes = quillon::EncodeFormsDatabase(FuzzDatabase());
    return bytes;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::span<const std::uint8_t> bytes(data, size);
    quillon::SharedFormTable shared;
    std::size_t offset = 0;
    auto header = quillon::DecodeClientFileHeader(bytes, "fuzz.95", &offset);
    if (!header) {
        return 0;
    }
    quillon::ClientFileData file;
    file.header = header.value();
    file.set = std::make_unique<quillon::FormSet>();
    if (!quillon::ReadFormsDatabaseBytes(DatabaseBytes(), "frms.db", *file.set, shared)) {
        return 0;
    }
    auto links =
        quillon::DecodeClientFileSections(bytes, "fuzz.95", offset, file.header.version, *file.set, &file.kept);
    if (!links) {
        return 0;
    }
    file.links = links.value();
    // The same file as the other side too, so that links across sides are rebuilt.
    quillon::ClientFileData other;
    other.header = file.header;
    other.header.side = file.header.side == 0 ? 1 : 0;
    other.set = std::make_unique<quillon::FormSet>();
    if (!quillon::ReadFormsDatabaseBytes(DatabaseBytes(), "frms.db", *other.set, shared)) {
        return 0;
    }
    if (quillon::DecodeClientFileSections(bytes, "fuzz.95", offset, file.header.version, *other.set)) {
        other.links = file.links;
        quillon::InvertLinkSides(other.links);
        quillon::LinkCopiesWithinSide(file);
        quillon::LinkCopiesWithinSide(other);
        quillon::LinkCopiesAcrossSides(file, other);
    }
    (void)quillon::EncodeClientFile(file.header, *file.set, nullptr, &file.kept);
    // The spouse's set goes first: links across sides are undone from either end.
    other.set.reset();
    file.set.reset();
    return 0;
}
