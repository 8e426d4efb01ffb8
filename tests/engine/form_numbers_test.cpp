// The engine's named form numbers agree with the form registry.
// Reads only the named numbers and the registry; no form set is built.
#include "core/model/form_numbers.h"

#include "core/model/form_registry.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string_view>
#include <vector>

namespace quillon {
namespace {

// Looks up each listed form code in the registry and compares the number found with the engine's
// constant for that form. The engine addresses cells by these constants, so a wrong one would make
// a step read or write another form without any compile error. The check runs from the table only:
// a new constant is covered once it has a row here.
TEST(FormNumbers, AgreeWithTheRegistry)
{
    // One constant with the code it must stand for. The code is a view of a string literal, which
    // lives as long as the program, so no copy is needed.
    struct Row {
        std::uint16_t number;
        std::string_view code;
    };
    // The constant and the code are written out separately in each row, so that a swapped or
    // mistyped number shows up as a mismatch. Rows are independent of each other and their order
    // has no effect on the result.
    const std::vector<Row> rows = {
        {forms::kToaoht, "toaoht"}, {forms::kToaatc, "toaatc"}, {forms::kToabua, "toabua"}, {forms::kToabuf, "toabuf"},
        {forms::kToacaa, "toacaa"}, {forms::kToacoa, "toacoa"}, {forms::kToacof, "toacof"}, {forms::kToacon, "toacon"},
        {forms::kToafia, "toafia"}, {forms::kToafif, "toafif"}, {forms::kToafra, "toafra"}, {forms::kToafrd, "toafrd"},
        {forms::kToafrf, "toafrf"}, {forms::kToafri, "toafri"}, {forms::kToansa, "toansa"}, {forms::kToapra, "toapra"},
        {forms::kToaprf, "toaprf"}, {forms::kToaref, "toaref"}, {forms::kToarev, "toarev"}, {forms::kToasra, "toasra"},
        {forms::kToatsf, "toatsf"}, {forms::kToatsg, "toatsg"}, {forms::kToatsn, "toatsn"}, {forms::kToatso, "toatso"},
        {forms::kToatta, "toatta"}, {forms::kToatte, "toatte"}, {forms::kToattk, "toattk"}, {forms::kToatto, "toatto"},
        {forms::kTorcaa, "torcaa"}, {forms::kTorcon, "torcon"}, {forms::kTorfa, "torfa"},   {forms::kTorfaa, "torfaa"},
        {forms::kTortsf, "tortsf"}, {forms::kTortsg, "tortsg"}, {forms::kTortso, "tortso"}, {forms::kTowefl, "towefl"},
        {forms::kTowabl, "towabl"}, {forms::kTowbus, "towbus"}, {forms::kTowcld, "towcld"}, {forms::kTowcls, "towcls"},
        {forms::kTowclt, "towclt"}, {forms::kTowcom, "towcom"}, {forms::kTowcpp, "towcpp"}, {forms::kTowctb, "towctb"},
        {forms::kTowdep, "towdep"}, {forms::kTowdft, "towdft"}, {forms::kToweaa, "toweaa"}, {forms::kToaalm, "toaalm"},
        {forms::kTowegq, "towegq"}, {forms::kTowegt, "towegt"}, {forms::kTowemp, "towemp"}, {forms::kTowfa, "towfa"},
        {forms::kTowfaa, "towfaa"}, {forms::kTowfis, "towfis"}, {forms::kTowfrm, "towfrm"}, {forms::kTowidt, "towidt"},
        {forms::kTowins, "towins"}, {forms::kTowint, "towint"}, {forms::kTowjac, "towjac"}, {forms::kTowli, "towli"},
        {forms::kTowlos, "towlos"}, {forms::kTowmed, "towmed"}, {forms::kTowmia, "towmia"}, {forms::kTowmlt, "towmlt"},
        {forms::kTownti, "townti"}, {forms::kTowoex, "towoex"}, {forms::kTowone, "towone"}, {forms::kTowotd, "towotd"},
        {forms::kTowoti, "towoti"}, {forms::kTowotp, "towotp"}, {forms::kTowovr, "towovr"}, {forms::kTowpen, "towpen"},
        {forms::kTowpip, "towpip"}, {forms::kTowprf, "towprf"}, {forms::kTowpv, "towpv"},   {forms::kTowrfl, "towrfl"},
        {forms::kTowrip, "towrip"}, {forms::kTowrnt, "towrnt"}, {forms::kTowrpi, "towrpi"}, {forms::kTowrpp, "towrpp"},
        {forms::kTowrss, "towrss"}, {forms::kTowstc, "towstc"}, {forms::kTowtab, "towtab"}, {forms::kTowtre, "towtre"},
        {forms::kTowtsa, "towtsa"}, {forms::kTowtsb, "towtsb"}, {forms::kTowtsc, "towtsc"}, {forms::kTowtsl, "towtsl"},
        {forms::kTowtsm, "towtsm"}, {forms::kTowtwo, "towtwo"}, {forms::kTowtxd, "towtxd"}, {forms::kTowrec, "towrec"},
    };
    // EXPECT_EQ does not stop the loop, so one run reports every row that disagrees. The code is
    // added to the message because the two numbers alone would not tell which form is meant.
    for (const Row& row : rows) EXPECT_EQ(FindFormNumber(row.code), row.number) << row.code;
}

}  // namespace
}  // namespace quillon
