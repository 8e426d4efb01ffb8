// Speed of saving and opening a couple's return: two client files with
// 2,000 filled cells in all (texts, amounts and longs, with links inside
// each side and across), encoded and written atomically, then read,
// decoded and linked again.
#include "core/cells/cell_library.h"
#include "core/document/client_file.h"
#include "core/document/form_position.h"
#include "core/files/file_bytes.h"
#include "core/model/form_link.h"
#include "core/model/forms_database.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <string>

namespace quillon {
namespace {

constexpr std::uint16_t kSingle = 3;   // registry form toasaa
constexpr std::uint16_t kMulti = 24;   // registry form toabua
constexpr std::uint16_t kCells = 100;  // cells per copy
constexpr std::uint16_t kCopies = 10;  // copies of kMulti per side: 1,000 cells per side

std::vector<std::uint8_t> DatabaseBytes()
{
    FormsDatabase database;
    database.highestForm = kMulti;
    for (std::uint16_t form : {kSingle, kMulti}) {
        FormsDbRecord record;
        record.form = form;
        record.attributes.copyKind = form == kMulti ? 1 : 0;
        for (std::uint16_t i = 0; i < kCells; ++i) {
            record.types.push_back(i % 10 == 0 ? CellType::kText : (i % 10 == 1 ? CellType::kLong : CellType::kAmount));
        }
        database.records.push_back(std::move(record));
    }
    return EncodeFormsDatabase(database);
}

struct Couple {
    Couple()
    {
        std::string pattern = (std::filesystem::temp_directory_path() / "quillon-bench-XXXXXX").string();
        dir = ::mkdtemp(pattern.data()) != nullptr ? pattern : std::string(".");
        database = DatabaseBytes();
        for (auto* set : {&taxpayer, &spouse}) {
            (void)ReadFormsDatabaseBytes(database, "frms.db", *set, shared);
            for (std::uint16_t c = 0; c < kCopies; ++c) {
                AddFormCopy(kMulti, *set);
            }
            for (const auto& copy : FormSlotOf(kMulti, *set)->copies) {
                for (FormCell& cell : copy->cells) {
                    if (cell.type == CellType::kText) {
                        cell.text.Assign("Ligne \xE9t\xE9 1995");
                    } else if (cell.type == CellType::kLong) {
                        cell.longValue = 728614;
                    } else {
                        StoreAmount(cell, 1234.56);
                    }
                }
            }
        }
        position.taxpayerSet = &taxpayer;
        position.spouseSet = &spouse;
        SetPositionTaxpayer(position);
        for (std::uint16_t c = 1; c < kCopies; ++c) {
            Location a = InitLocationCell(kMulti, c, 5, 0);
            Location b = InitLocationCopy(kMulti, static_cast<std::uint16_t>(c + 1), 0);
            CreateCopyLink(position, a, b);
            Location across = InitLocationCopy(kMulti, c, 1);
            Location line = InitLocationCell(kMulti, c, 6, 0);
            CreateCopyLink(position, line, across);
        }
        taxpayerHeader.otherFile = "SPOUSE.95";
        spouseHeader.side = 1;
        spouseHeader.otherFile = "TAXPAYER.95";
    }
    ~Couple()
    {
        std::error_code ignored;
        std::filesystem::remove_all(dir, ignored);
    }

    std::string dir;
    std::vector<std::uint8_t> database;
    SharedFormTable shared;
    FormSet taxpayer;
    FormSet spouse;
    FormPosition position;
    ReturnFileHeader taxpayerHeader;
    ReturnFileHeader spouseHeader;
};

void SaveCouple(Couple& couple)
{
    WriteFileAtomically(couple.dir + "/TAXPAYER.95", EncodeClientFile(couple.taxpayerHeader, couple.taxpayer));
    WriteFileAtomically(couple.dir + "/SPOUSE.95", EncodeClientFile(couple.spouseHeader, couple.spouse));
}

void BM_SaveCouple(benchmark::State& state)
{
    Couple couple;
    for (auto _ : state) {
        SaveCouple(couple);
    }
}
BENCHMARK(BM_SaveCouple)->Unit(benchmark::kMicrosecond);

ClientFileData ReadSide(Couple& couple, const std::string& name)
{
    ClientFileData data;
    const FileBytes file = ReadFileBytes(couple.dir + "/" + name, kMaxClientFileBytes);
    std::size_t offset = 0;
    auto header = DecodeClientFileHeader(file.bytes, name, &offset);
    data.header = header.value();
    data.set = std::make_unique<FormSet>();
    (void)ReadFormsDatabaseBytes(couple.database, "frms.db", *data.set, couple.shared);
    data.links = DecodeClientFileSections(file.bytes, name, offset, data.header.version, *data.set).value();
    return data;
}

void BM_OpenCouple(benchmark::State& state)
{
    Couple couple;
    SaveCouple(couple);
    for (auto _ : state) {
        ClientFileData a = ReadSide(couple, "TAXPAYER.95");
        ClientFileData b = ReadSide(couple, "SPOUSE.95");
        LinkCopiesWithinSide(a);
        LinkCopiesWithinSide(b);
        LinkCopiesAcrossSides(a, b);
        benchmark::DoNotOptimize(a.set.get());
        b.set.reset();
    }
}
BENCHMARK(BM_OpenCouple)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace quillon
