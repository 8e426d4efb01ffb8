// The transmission worksheet towsnd: its record filled from towidt, towdft
// and towefl with zero-filled numeric fields and the release date, and the
// checks of the transmission error report with their two marks.
#include "diagnostics/transmission_checks.h"

#include "core/cells/cell_library.h"
#include "diagnostics/efile_checks.h"
#include "diagnostics/report_stream.h"
#include "engine/identification_copies.h"
#include "engine/rule_cells.h"

#include <string>
#include <string_view>
#include "core/model/form_numbers.h"

namespace quillon {

using namespace forms;

namespace {

constexpr std::uint16_t kErrorMark = 2;
constexpr std::uint16_t kCleanMark = 3;

// Letters of names, as the bytes held in the cells (texts are Windows ANSI
// in memory): é à ç è É ô û ù á ú Ç É.
constexpr std::string_view kNameSet = " '\xE9\xE0\xE7\xE8\xC9\xF4\xFB\xF9\xE1\xFA\xC7\xC9";
constexpr std::string_view kEdgeSet = " \xE9\xE0\xE7\xE8\xC9\xF4\xFB\xF9\xE1\xFA\xC7\xC9";

// A filled name that holds another character, or begins or ends with one.
bool NameBad(std::string_view name)
{
    if (name.empty()) return false;
    return !efile::Letters(name, kNameSet) || !efile::Letters(name.substr(0, 1), kEdgeSet) ||
           !efile::Letters(name.substr(name.size() - 1), kEdgeSet);
}

}  // namespace

std::int32_t Calc_towsnd(FormPosition& position)
{
    auto snd = [&](std::uint16_t n) { return CellOn(position, {kTowsnd, n}); };
    auto from = [&](std::uint16_t form, std::uint16_t n) { return CellOn(position, {form, n}); };
    if (snd(1) == nullptr) return 0;
    StoreTextInto(snd(24), "04");
    Fill_towdftTexts(position);
    for (std::uint16_t n = 8; n <= 22; n += 2) {
        if (TextIn(snd(n)).empty()) StoreTextInto(snd(n), "0000");
    }
    CopyTextInto(snd(25), from(kTowefl, 206));
    CopyTextInto(snd(33), from(kTowdft, 75));
    CopyTextInto(snd(23), from(kTowdft, 447));
    if (IsYesCell(from(kTowidt, 101)))
        CopyTextInto(snd(26), from(kTowidt, 102));
    else
        StoreTextInto(snd(26), "");
    CopyLongInto(snd(27), from(kTowidt, 5));
    CopyLongInto(snd(28), from(kTowidt, 89));
    CopyTextInto(snd(29), from(kTowidt, 9));
    CopyTextInto(snd(36), from(kTowidt, 8));
    const bool single = IsTickedCell(from(kTowidt, 19)) && !IsYesCell(from(kTowidt, 18));
    StoreTextInto(snd(30), single ? "1" : "2");
    StoreTextInto(snd(37), "005");
    if (snd(32) != nullptr) StoreProgramDate(*snd(32));
    StoreTextInto(snd(39), "000000000");
    StoreTextInto(snd(40), "000000");
    return 0;
}

std::int32_t CheckTransmission(FormPosition& position, std::uint16_t flag)
{
    auto snd = [&](std::uint16_t n) { return CellOn(position, {kTowsnd, n}); };
    auto text = [&](std::uint16_t n) { return TextIn(snd(n)); };
    auto raise = [&](std::uint16_t message, bool mark) {
        ReportPutCodeOnce(flag, message);
        if (mark) StoreTextInto(snd(kErrorMark), "X");
    };
    StoreTextInto(snd(kErrorMark), "");
    for (std::uint16_t n = 1; n <= 9; ++n) raise(n, false);
    if (LongIn(snd(27)) == 0) raise(11, true);
    if (IsTickedCell(CellOn(position, {kTowidt, 78})) || IsTickedCell(CellOn(position, {kTowidt, 79})) ||
        IsTickedCell(CellOn(position, {kTowidt, 80})))
        raise(12, true);
    if (LongIn(snd(28)) == 0) raise(13, true);
    if (text(29).empty() && text(36).empty()) raise(14, true);
    if (NameBad(text(29)) || NameBad(text(36))) raise(15, true);
    if (text(26).empty() || text(26) == "00000000") raise(17, true);
    if (text(30) != "1" && text(30) != "2") raise(19, true);
    if (text(33).empty()) raise(20, true);
    if (efile::TrimmedSize(text(25)) != 13) raise(21, true);
    if (AnyCellOverridden(position, kTowsnd, 1, 40) != 0) raise(22, false);
    raise(23, false);
    StoreTextInto(snd(kCleanMark), IsTickedCell(snd(kErrorMark)) ? "" : "X");
    return 0;
}

std::int32_t Report_tordsn(FormPosition& position)
{
    Calc_towsnd(position);
    CheckTransmission(position, 0);
    return 0;
}

}  // namespace quillon
