// The applicability rules as data: the run order, the single-form rules of
// the toa, tor and tov forms, of the tow worksheets and of the forms known
// by number, the summary-line tables and the companion maps. No Qt.
#include "engine/applicability_rules.h"

#include <array>

namespace quillon::applicability {

namespace {

// Each step names an inclusive range of form numbers, and .first equals .last for a single form.
// Step 186 to 188 therefore covers 186, 187 and 188, while 189 stays outside it because it has its
// own step earlier. The list is not sorted by number (84 runs before 83, and 185 before 184), so
// it must be walked from front to back, never binary searched. Its 190 steps expand to 281
// single-form rules, 31 copies forms and 4 link forms. With fewer entries than the stated size the
// array still compiles and ends in default entries, so change the size with the list.
constexpr std::array<OrderStep, 190> kRunOrder{
    {{.kind = StepKind::kRule, .first = 357, .last = 357},   {.kind = StepKind::kRule, .first = 222, .last = 222},
     {.kind = StepKind::kRule, .first = 87, .last = 87},     {.kind = StepKind::kRule, .first = 88, .last = 88},
     {.kind = StepKind::kCopies, .first = 24, .last = 24},   {.kind = StepKind::kCopies, .first = 391, .last = 391},
     {.kind = StepKind::kLinks, .first = 134, .last = 134},  {.kind = StepKind::kRule, .first = 137, .last = 137},
     {.kind = StepKind::kRule, .first = 20, .last = 20},     {.kind = StepKind::kRule, .first = 23, .last = 23},
     {.kind = StepKind::kRule, .first = 393, .last = 393},   {.kind = StepKind::kRule, .first = 52, .last = 52},
     {.kind = StepKind::kRule, .first = 49, .last = 49},     {.kind = StepKind::kRule, .first = 135, .last = 135},
     {.kind = StepKind::kRule, .first = 18, .last = 18},     {.kind = StepKind::kRule, .first = 19, .last = 19},
     {.kind = StepKind::kRule, .first = 9, .last = 9},       {.kind = StepKind::kRule, .first = 21, .last = 21},
     {.kind = StepKind::kRule, .first = 22, .last = 22},     {.kind = StepKind::kRule, .first = 10, .last = 10},
     {.kind = StepKind::kRule, .first = 25, .last = 25},     {.kind = StepKind::kCopies, .first = 26, .last = 26},
     {.kind = StepKind::kCopies, .first = 399, .last = 399}, {.kind = StepKind::kRule, .first = 27, .last = 27},
     {.kind = StepKind::kCopies, .first = 28, .last = 28},   {.kind = StepKind::kCopies, .first = 395, .last = 395},
     {.kind = StepKind::kCopies, .first = 29, .last = 29},   {.kind = StepKind::kCopies, .first = 397, .last = 397},
     {.kind = StepKind::kRule, .first = 30, .last = 30},     {.kind = StepKind::kRule, .first = 31, .last = 31},
     {.kind = StepKind::kRule, .first = 32, .last = 32},     {.kind = StepKind::kRule, .first = 33, .last = 33},
     {.kind = StepKind::kRule, .first = 34, .last = 34},     {.kind = StepKind::kRule, .first = 35, .last = 35},
     {.kind = StepKind::kRule, .first = 36, .last = 36},     {.kind = StepKind::kRule, .first = 38, .last = 38},
     {.kind = StepKind::kRule, .first = 39, .last = 39},     {.kind = StepKind::kRule, .first = 40, .last = 40},
     {.kind = StepKind::kRule, .first = 42, .last = 42},     {.kind = StepKind::kRule, .first = 43, .last = 43},
     {.kind = StepKind::kCopies, .first = 44, .last = 44},   {.kind = StepKind::kCopies, .first = 401, .last = 401},
     {.kind = StepKind::kRule, .first = 45, .last = 45},     {.kind = StepKind::kRule, .first = 46, .last = 46},
     {.kind = StepKind::kCopies, .first = 48, .last = 48},   {.kind = StepKind::kRule, .first = 432, .last = 432},
     {.kind = StepKind::kRule, .first = 428, .last = 428},   {.kind = StepKind::kRule, .first = 433, .last = 433},
     {.kind = StepKind::kRule, .first = 12, .last = 12},     {.kind = StepKind::kRule, .first = 425, .last = 425},
     {.kind = StepKind::kRule, .first = 53, .last = 53},     {.kind = StepKind::kRule, .first = 54, .last = 54},
     {.kind = StepKind::kRule, .first = 55, .last = 55},     {.kind = StepKind::kRule, .first = 57, .last = 57},
     {.kind = StepKind::kRule, .first = 58, .last = 58},     {.kind = StepKind::kRule, .first = 61, .last = 61},
     {.kind = StepKind::kRule, .first = 63, .last = 63},     {.kind = StepKind::kRule, .first = 64, .last = 64},
     {.kind = StepKind::kRule, .first = 66, .last = 66},     {.kind = StepKind::kRule, .first = 67, .last = 67},
     {.kind = StepKind::kRule, .first = 68, .last = 68},     {.kind = StepKind::kRule, .first = 69, .last = 69},
     {.kind = StepKind::kCopies, .first = 70, .last = 70},   {.kind = StepKind::kCopies, .first = 396, .last = 396},
     {.kind = StepKind::kCopies, .first = 71, .last = 71},   {.kind = StepKind::kCopies, .first = 398, .last = 398},
     {.kind = StepKind::kRule, .first = 72, .last = 72},     {.kind = StepKind::kRule, .first = 73, .last = 73},
     {.kind = StepKind::kRule, .first = 74, .last = 74},     {.kind = StepKind::kRule, .first = 75, .last = 75},
     {.kind = StepKind::kRule, .first = 76, .last = 76},     {.kind = StepKind::kRule, .first = 430, .last = 430},
     {.kind = StepKind::kRule, .first = 77, .last = 77},     {.kind = StepKind::kCopies, .first = 79, .last = 79},
     {.kind = StepKind::kCopies, .first = 400, .last = 400}, {.kind = StepKind::kCopies, .first = 80, .last = 80},
     {.kind = StepKind::kCopies, .first = 407, .last = 407}, {.kind = StepKind::kCopies, .first = 411, .last = 411},
     {.kind = StepKind::kCopies, .first = 408, .last = 408}, {.kind = StepKind::kCopies, .first = 412, .last = 412},
     {.kind = StepKind::kRule, .first = 427, .last = 427},   {.kind = StepKind::kCopies, .first = 358, .last = 358},
     {.kind = StepKind::kCopies, .first = 414, .last = 414}, {.kind = StepKind::kCopies, .first = 347, .last = 347},
     {.kind = StepKind::kRule, .first = 84, .last = 84},     {.kind = StepKind::kRule, .first = 83, .last = 83},
     {.kind = StepKind::kRule, .first = 85, .last = 85},     {.kind = StepKind::kRule, .first = 89, .last = 89},
     {.kind = StepKind::kRule, .first = 86, .last = 86},     {.kind = StepKind::kCopies, .first = 3, .last = 3},
     {.kind = StepKind::kRule, .first = 91, .last = 91},     {.kind = StepKind::kCopies, .first = 92, .last = 92},
     {.kind = StepKind::kRule, .first = 101, .last = 101},   {.kind = StepKind::kRule, .first = 102, .last = 102},
     {.kind = StepKind::kRule, .first = 93, .last = 93},     {.kind = StepKind::kRule, .first = 94, .last = 94},
     {.kind = StepKind::kRule, .first = 95, .last = 95},     {.kind = StepKind::kRule, .first = 96, .last = 96},
     {.kind = StepKind::kRule, .first = 97, .last = 97},     {.kind = StepKind::kRule, .first = 403, .last = 403},
     {.kind = StepKind::kRule, .first = 98, .last = 98},     {.kind = StepKind::kRule, .first = 99, .last = 99},
     {.kind = StepKind::kRule, .first = 100, .last = 100},   {.kind = StepKind::kRule, .first = 105, .last = 114},
     {.kind = StepKind::kCopies, .first = 405, .last = 405}, {.kind = StepKind::kCopies, .first = 409, .last = 409},
     {.kind = StepKind::kCopies, .first = 406, .last = 406}, {.kind = StepKind::kCopies, .first = 410, .last = 410},
     {.kind = StepKind::kRule, .first = 116, .last = 116},   {.kind = StepKind::kRule, .first = 417, .last = 417},
     {.kind = StepKind::kRule, .first = 418, .last = 418},   {.kind = StepKind::kRule, .first = 117, .last = 117},
     {.kind = StepKind::kRule, .first = 419, .last = 419},   {.kind = StepKind::kRule, .first = 420, .last = 420},
     {.kind = StepKind::kLinks, .first = 124, .last = 124},  {.kind = StepKind::kRule, .first = 7, .last = 7},
     {.kind = StepKind::kRule, .first = 136, .last = 136},   {.kind = StepKind::kRule, .first = 59, .last = 59},
     {.kind = StepKind::kRule, .first = 60, .last = 60},     {.kind = StepKind::kRule, .first = 151, .last = 151},
     {.kind = StepKind::kRule, .first = 152, .last = 152},   {.kind = StepKind::kRule, .first = 153, .last = 153},
     {.kind = StepKind::kRule, .first = 154, .last = 154},   {.kind = StepKind::kRule, .first = 155, .last = 155},
     {.kind = StepKind::kRule, .first = 65, .last = 65},     {.kind = StepKind::kRule, .first = 156, .last = 164},
     {.kind = StepKind::kRule, .first = 415, .last = 415},   {.kind = StepKind::kRule, .first = 50, .last = 50},
     {.kind = StepKind::kRule, .first = 416, .last = 416},   {.kind = StepKind::kRule, .first = 51, .last = 51},
     {.kind = StepKind::kRule, .first = 129, .last = 129},   {.kind = StepKind::kRule, .first = 180, .last = 180},
     {.kind = StepKind::kRule, .first = 189, .last = 189},   {.kind = StepKind::kRule, .first = 266, .last = 266},
     {.kind = StepKind::kRule, .first = 363, .last = 363},   {.kind = StepKind::kRule, .first = 181, .last = 181},
     {.kind = StepKind::kRule, .first = 182, .last = 182},   {.kind = StepKind::kRule, .first = 183, .last = 183},
     {.kind = StepKind::kRule, .first = 185, .last = 185},   {.kind = StepKind::kRule, .first = 184, .last = 184},
     {.kind = StepKind::kRule, .first = 186, .last = 188},   {.kind = StepKind::kRule, .first = 190, .last = 197},
     {.kind = StepKind::kRule, .first = 200, .last = 215},   {.kind = StepKind::kRule, .first = 218, .last = 218},
     {.kind = StepKind::kRule, .first = 219, .last = 219},   {.kind = StepKind::kLinks, .first = 221, .last = 221},
     {.kind = StepKind::kRule, .first = 223, .last = 223},   {.kind = StepKind::kRule, .first = 224, .last = 224},
     {.kind = StepKind::kRule, .first = 225, .last = 225},   {.kind = StepKind::kRule, .first = 226, .last = 226},
     {.kind = StepKind::kRule, .first = 229, .last = 235},   {.kind = StepKind::kRule, .first = 238, .last = 242},
     {.kind = StepKind::kRule, .first = 245, .last = 249},   {.kind = StepKind::kLinks, .first = 250, .last = 250},
     {.kind = StepKind::kRule, .first = 251, .last = 265},   {.kind = StepKind::kRule, .first = 268, .last = 268},
     {.kind = StepKind::kRule, .first = 423, .last = 423},   {.kind = StepKind::kRule, .first = 271, .last = 279},
     {.kind = StepKind::kRule, .first = 281, .last = 286},   {.kind = StepKind::kRule, .first = 431, .last = 431},
     {.kind = StepKind::kRule, .first = 288, .last = 288},   {.kind = StepKind::kRule, .first = 289, .last = 289},
     {.kind = StepKind::kRule, .first = 291, .last = 300},   {.kind = StepKind::kRule, .first = 303, .last = 308},
     {.kind = StepKind::kRule, .first = 310, .last = 310},   {.kind = StepKind::kRule, .first = 311, .last = 311},
     {.kind = StepKind::kRule, .first = 429, .last = 429},   {.kind = StepKind::kRule, .first = 313, .last = 321},
     {.kind = StepKind::kRule, .first = 323, .last = 326},   {.kind = StepKind::kRule, .first = 328, .last = 340},
     {.kind = StepKind::kRule, .first = 342, .last = 342},   {.kind = StepKind::kRule, .first = 343, .last = 343},
     {.kind = StepKind::kRule, .first = 424, .last = 424},   {.kind = StepKind::kRule, .first = 344, .last = 344},
     {.kind = StepKind::kRule, .first = 346, .last = 346},   {.kind = StepKind::kRule, .first = 348, .last = 348},
     {.kind = StepKind::kRule, .first = 349, .last = 349},   {.kind = StepKind::kRule, .first = 350, .last = 350},
     {.kind = StepKind::kRule, .first = 351, .last = 351},   {.kind = StepKind::kRule, .first = 353, .last = 356},
     {.kind = StepKind::kRule, .first = 359, .last = 359},   {.kind = StepKind::kRule, .first = 360, .last = 360},
     {.kind = StepKind::kRule, .first = 361, .last = 361},   {.kind = StepKind::kRule, .first = 365, .last = 365},
     {.kind = StepKind::kRule, .first = 366, .last = 366},   {.kind = StepKind::kRule, .first = 372, .last = 376},
     {.kind = StepKind::kRule, .first = 385, .last = 385},   {.kind = StepKind::kRule, .first = 386, .last = 386},
     {.kind = StepKind::kRule, .first = 389, .last = 389},   {.kind = StepKind::kRule, .first = 390, .last = 390}}};

// In the order in which they run within each family.
constexpr std::array<RuleRow, 281> kRuleRows{{
    {.form = 357, .condition = "12 filled"},         // toaadj
    {.form = 222, .condition = "towjac.34 filled"},  // toaalm
    {.form = 87, .condition = "8 filled"},           // toaatc
    {.form = 88,
     .condition = "towidt.78 ticked or towidt.79 ticked or (towidt.80 ticked and towidt.76 yes)"},  // toaban
    {.form = 137, .condition = "towidt.85 ticked or any of 1-83 filled or any of 85-92 filled"},    // toacfd
    {.form = 20, .condition = "never"},                                                             // toachk
    {.form = 23, .condition = "towcom.4 filled or towcom.9 filled"},                                // toacoa
    {.form = 393, .condition = "towcom.37 filled or towcom.38 filled"},                             // toacof
    {.form = 52, .condition = "towint.31 filled and towint.31 = towpip.2"},                         // toacsb
    {.form = 49, .condition = "towdft.388 ticked and not towbil.44 no"},                            // toadbl
    {.form = 135, .condition = "towpip.35 filled"},                                                 // toadec
    {.form = 18, .condition = "towidt.80 ticked and towidt.76 yes"},                                // toadir
    {.form = 19, .condition = "81 filled or 83 filled or 85 filled or 27 filled or 28 filled"},     // toadis
    {.form = 9,
     .condition = "towefl.3 ticked and ((towefl.151 ticked and towefl.153 ticked) or towefl.36 yes)"},  // toaefa
    {.form = 21, .condition = "towefl.3 ticked"},                                                       // toaefp
    {.form = 10,
     .condition = "towefl.3 ticked and towjac.134 > 1.99 and ((towefl.151 ticked and towefl.153 ticked) or towefl.36 "
                  "yes)"},  // toaefr
    {.form = 25,
     .condition = "towoex.1 filled or 186 filled or 115 filled or 25 filled or 121 filled or 31 filled or 276 filled "
                  "or 56 filled or 221 filled or 152 filled or 59 filled or 193 filled"},                    // toaexp
    {.form = 27, .condition = "any of towflm.5-15 filled or any of towflm.17-18 filled"},                    // toaflm
    {.form = 30, .condition = "30 filled or 36 filled"},                                                     // toafta
    {.form = 31, .condition = "30 filled or 36 filled"},                                                     // toaftb
    {.form = 32, .condition = "30 filled or 36 filled"},                                                     // toaftc
    {.form = 33, .condition = "30 filled or 36 filled"},                                                     // toaftd
    {.form = 34, .condition = "30 filled or 36 filled"},                                                     // toafte
    {.form = 35, .condition = "11 filled"},                                                                  // toagsr
    {.form = 36, .condition = "always"},                                                                     // toajac
    {.form = 38, .condition = "253 filled and towmed.109 filled"},                                           // toamed
    {.form = 39, .condition = "towidt.31 > 12 (long) and 7 filled"},                                         // toanrr
    {.form = 40, .condition = "towfrm.6 filled or towfrm.12 filled"},                                        // toansa
    {.form = 42, .condition = "towpip.108 filled"},                                                          // toaoht
    {.form = 43, .condition = "67 filled and towinv.8 > 0"},                                                 // toaown
    {.form = 84, .condition = "never"},                                                                      // toares
    {.form = 83, .condition = "284 > 0 (long) or 379 > 0 (long) or 474 > 0 (long) or 189 > 0 (long)"},       // toaref
    {.form = 85, .condition = "any of towres.4-33 filled"},                                                  // toarev
    {.form = 89, .condition = "18 > 0 or 23 > 0 or 6 > 0 or 12 > 0"},                                        // toabon
    {.form = 86, .condition = "any of towrrs.3-6 filled"},                                                   // toarrs
    {.form = 91, .condition = "any of 7-66 filled"},                                                         // toashl
    {.form = 101, .condition = "towtha.2 filled or towtha.4 filled or towtha.6 filled or towtha.8 filled"},  // toatha
    {.form = 102, .condition = "towthb.2 filled or towthb.4 filled or towthb.6 filled or towthb.8 filled"},  // toathb
    {.form = 93, .condition = "towthc.2 filled or towthc.4 filled or towthc.6 filled or towthc.8 filled"},   // toathc
    {.form = 94, .condition = "towthd.2 filled or towthd.4 filled or towthd.6 filled or towthd.8 filled"},   // toathd
    {.form = 95, .condition = "any of towthe.8-11 filled or towthe.35 filled or towthe.36 filled"},          // toathe
    {.form = 96, .condition = "towthf.2 filled or towthf.4 filled or towthf.6 filled or towthf.8 filled"},   // toathf
    {.form = 97, .condition = "towthg.2 filled or towthg.4 filled or towthg.6 filled or towthg.8 filled"},   // toathg
    {.form = 403, .condition = "towthh.2 filled or towthh.4 filled or towthh.6 filled or towthh.8 filled"},  // toathh
    {.form = 98, .condition = "towpip.86 filled"},                                                           // toatie
    {.form = 99, .condition = "36 filled or 51 filled"},                                                     // toatim
    {.form = 100, .condition = "102 filled"},                                                                // toatlt
    {.form = 105, .condition = "any of towtsb.4-67 filled"},                                                 // toatsb
    {.form = 106, .condition = "any of towtsc.4-41 filled"},                                                 // toatsc
    {.form = 107, .condition = "any of towtsd.4-24 filled"},                                                 // toatsd
    {.form = 108, .condition = "any of towtse.4-30 filled"},                                                 // toatse
    {.form = 109, .condition = "any of towtsf.4-54 filled"},                                                 // toatsf
    {.form = 110, .condition = "any of towtsg.5-32 filled"},                                                 // toatsg
    {.form = 111, .condition = "any of towtsh.4-25 filled"},                                                 // toatsh
    {.form = 112, .condition = "any of towtsi.4-6 filled"},                                                  // toatsi
    {.form = 113, .condition = "any of towtsn.4-45 filled"},                                                 // toatsn
    {.form = 114, .condition = "any of towtso.6-25 filled"},                                                 // toatso
    {.form = 116, .condition = "any of 1-18 filled"},                                                        // toauna
    {.form = 417, .condition = "any of 1-18 filled"},                                                        // toaunb
    {.form = 418, .condition = "any of 1-18 filled"},                                                        // toaunc
    {.form = 117, .condition = "any of 1-45 filled"},                                                        // toausa
    {.form = 419, .condition = "any of 1-45 filled"},                                                        // toausb
    {.form = 420, .condition = "any of 1-45 filled"},                                                        // toausc
    {.form = 7, .condition = "never"},                                                                       // tordef
    {.form = 136, .condition = "always"},                                                                    // tordgn
    {.form = 50, .condition = "towtab.249 = 1"},                                                             // tovdec
    {.form = 51, .condition = "towtab.245 = 1"},                                                             // tovins
    {.form = 129, .condition = "towtab.244 = 1"},                                                            // tovlef
    {.form = 180, .condition = "towtab.243 = 1"},                                                            // tovlet
    {.form = 181, .condition = "14 filled"},                                                                 // towabl
    {.form = 182, .condition = "13 filled"},                                                                 // towadd
    {.form = 183, .condition = "19 filled and 19 > 19.99"},                                                  // towala
    {.form = 185, .condition = "21 filled or 25 filled"},                                                    // towalr
    {.form = 184, .condition = "7 > 0"},                                                                     // towama
    {.form = 186,
     .condition = "(towmin.108 > towmin.107 or towmin.45 filled or towmin.47 filled) and (74 filled or 87 filled or 11 "
                  "filled or 7 filled)"},                                                    // towamt
    {.form = 187, .condition = "towjac.98 filled and 10 filled and towjac.98 = towast.10"},  // towast
    {.form = 188,
     .condition = "(towpip.36 = 99 and (towdft.391 ticked or towdft.392 ticked)) or (towpip.36 = 1 and towpip.120 no) "
                  "or (towpip.36 = 2 and towpip.120 yes)"},         // towaut
    {.form = 190, .condition = "7 yes and 1 filled and 6 filled"},  // towbcr
    {.form = 191,
     .condition = "(province code = 1 or (towidt.32 = 1 (long) and (towidt.31 = 13 (long) or towidt.31 = 14 (long)))) "
                  "and 1 filled and towmlt.153 no"},                               // towbct
    {.form = 192, .condition = "35 filled or (towdft.388 ticked and not 44 no)"},  // towbil
    {.form = 193, .condition = "40 ticked"},                                       // towbus
    {.form = 194, .condition = "34 filled"},                                       // towcap
    {.form = 195, .condition = "towjac.51 filled and 28 filled"},                  // towcil
    {.form = 196, .condition = "8 filled or 19 filled"},                           // towcla
    {.form = 197, .condition = "135 filled or 139 filled"},                        // towcld
    {.form = 200, .condition = "23 ticked"},                                       // towcom
    {.form = 201, .condition = "7 filled and towjac.5 filled"},                    // towcpp
    {.form = 202, .condition = "province code = 1 and 40 filled"},                 // towcra
    {.form = 203, .condition = "province code = 2 and 4 filled"},                  // towcrb
    {.form = 204, .condition = "province code = 3 and 3 filled"},                  // towcrc
    {.form = 205, .condition = "province code = 4 and 31 filled"},                 // towcrd
    {.form = 206, .condition = "province code = 5 and 17 filled"},                 // towcre
    {.form = 207, .condition = "province code = 7 and (8 filled or 38 filled)"},   // towcrg
    {.form = 208, .condition = "province code = 8 and 14 filled"},                 // towcrh
    {.form = 209, .condition = "province code = 9 and (8 filled or 16 filled)"},   // towcri
    {.form = 210, .condition = "province code = 10 and (9 filled or 24 filled)"},  // towcrj
    {.form = 211, .condition = "province code = 11 and (8 filled or 16 filled)"},  // towcrk
    {.form = 212, .condition = "province code = 12 and (23 filled or 7 filled)"},  // towcrl
    {.form = 213, .condition = "towpip.45 filled and 37 > 0"},                     // towctb
    {.form = 214, .condition = "47 ticked"},                                       // towddr
    {.form = 215, .condition = "towidt.82 yes and 8 filled"},                      // towdec
    {.form = 218,
     .condition = "8 filled or 15 filled or 20 filled or 28 filled or 6 filled or towtre.115 filled or towtre.220 "
                  "filled"},  // towdis
    {.form = 219,
     .condition = "160 filled or 162 filled or 165 filled or 149 filled or 155 filled or 161 filled"},  // towdon
    {.form = 223, .condition = "(province code = 6 and 3 filled) or 12 > 0"},                           // towegq
    {.form = 224, .condition = "(52 filled and province code != 6) or 28 > 0"},                         // towegt
    {.form = 225, .condition = "14 ticked"},                                                            // towemp
    {.form = 226, .condition = "(19 filled or 27 filled) and 51 ticked"},                               // towern
    {.form = 229, .condition = "9 filled or 17 filled or 18 filled"},                                   // towfac
    {.form = 230, .condition = "43 yes"},                                                               // towfat
    {.form = 231, .condition = "40 ticked"},                                                            // towfis
    {.form = 232,
     .condition = "4 filled or 7 filled or 11 filled or 6 filled or 17 filled or any of 38-40 filled or 16 filled or "
                  "71 filled or 74 filled or 75 filled"},                                                      // towfit
    {.form = 233, .condition = "any of 5-15 filled or any of 17-18 filled"},                                   // towflm
    {.form = 234, .condition = "40 ticked"},                                                                   // towfrm
    {.form = 235, .condition = "18 yes"},                                                                      // towgst
    {.form = 238, .condition = "1 filled"},                                                                    // towins
    {.form = 239, .condition = "28 filled or 40 filled or 44 filled or 53 filled or 58 filled or 61 filled"},  // towint
    {.form = 240, .condition = "4 filled or 9 filled or 11 filled or 14 filled"},                              // towinv
    {.form = 241,
     .condition = "51 filled or 55 filled or 52 filled or 56 filled or 40 filled or 46 filled or 49 filled"},  // towitc
    {.form = 242, .condition = "always"},                                                                      // towjac
    {.form = 245, .condition = "any of 14-17 filled or 38 filled or 39 filled or any of 6-9 filled"},          // towlos
    {.form = 246, .condition = "3 filled or 15 filled or 18 filled or 21 filled or 25 filled"},                // towlsc
    {.form = 247, .condition = "any of 1-15 filled"},                                                          // towlsf
    {.form = 248, .condition = "6 != towmar.7 (amounts) and 8 yes"},                                           // towmar
    {.form = 249, .condition = "109 filled"},                                                                  // towmed
    {.form = 251, .condition = "(38 filled or 45 filled or 47 filled) and towidt.36 blank"},                   // towmin
    {.form = 252,
     .condition = "towjac.88 filled and 123 filled and towjac.88 = towmla.123 and (towmin.108 > towmin.107 or "
                  "towmin.47 filled) and towmlt.153 yes"},              // towmla
    {.form = 253, .condition = "towmlt.153 yes and 80 filled"},         // towmlf
    {.form = 254, .condition = "153 yes"},                              // towmlt
    {.form = 255, .condition = "86 filled"},                            // townor
    {.form = 256, .condition = "any of 4-16 filled"},                   // townti
    {.form = 257, .condition = "36 filled and towone.24 = towoet.36"},  // towoet
    {.form = 258,
     .condition = "4 filled or 6 filled or 8 filled or 1 overridden or 2 overridden or 3 overridden"},  // towoex
    {.form = 259,
     .condition = "39 > 0 or towjac.102 > 0 or towmlt.153 yes or 2 filled or 12 filled or towidt.31 > 12 (long) or 6 > "
                  "0 or towmin.107 < towmin.108 or 9 > 0 or 14 filled or 24 filled or 26 filled or 27 filled or 41 "
                  "filled or 42 filled or towjac.111 > towjac.78"},  // towone
    {.form = 260,
     .condition = "(province code = 5 or (towidt.32 = 5 (long) and (towidt.31 = 13 (long) or towidt.31 = 14 (long) or "
                  "towidt.31 = 15 (long)))) and 1 filled"},                                            // towont
    {.form = 261, .condition = "22 ticked"},                                                           // towotd
    {.form = 262, .condition = "24 ticked"},                                                           // towoti
    {.form = 263, .condition = "27 ticked"},                                                           // towotp
    {.form = 264, .condition = "3 filled or 5 filled"},                                                // towovr
    {.form = 265, .condition = "19 filled"},                                                           // towpen
    {.form = 268, .condition = "40 ticked"},                                                           // towprf
    {.form = 423, .condition = "any of 4-240 by 4 filled"},                                            // towpro
    {.form = 303, .condition = "always"},                                                              // towqqo
    {.form = 343, .condition = "any of 4-33 filled"},                                                  // towres
    {.form = 424, .condition = "13 filled or 46 filled or 65 filled"},                                 // towrec
    {.form = 344, .condition = "13 filled"},                                                           // towrex
    {.form = 346, .condition = "20 > 0 or 36 > 0 or 35 > 0 or 15 > 0 or 38 > 0 or 39 > 0 or 24 > 0"},  // towrip
    {.form = 348, .condition = "copies of 92 > 1"},                                                    // towrnt
    {.form = 349, .condition = "13 > 0 or 14 > 0 or 16 > 0"},                                          // towrpi
    {.form = 350, .condition = "21 yes"},                                                              // towrpp
    {.form = 351, .condition = "14 filled"},                                                           // towrpt
    {.form = 353, .condition = "any of 1-129 filled"},                                                 // towrss
    {.form = 354, .condition = "33 yes and (27 filled or 29 filled)"},                                 // towsar
    {.form = 355, .condition = "1 > 0 or 2 > 0 or 3 > 0 or (6 > 0 and 9 > 0)"},                        // towsev
    {.form = 356, .condition = "11 filled or 37 filled or 10 > 0"},                                    // towsix
    {.form = 359,
     .condition = "any of 19-26 filled or any of 30-32 filled or any of 36-38 filled or any of 42-44 filled or any of "
                  "48-50 filled or 54 filled"},       // towssf
    {.form = 361, .condition = "towpip.119 ticked"},  // towstc
    {.form = 365,
     .condition = "(province code = 4 and 3 filled) or (towidt.31 != 4 (long) and towmlt.38 filled)"},  // towtcm
    {.form = 366,
     .condition = "(6 filled or 7 filled or 22 filled) and (towidt.31 = 8 (long) or towmlt.34 filled)"},  // towtcn
    {.form = 372, .condition = "22 filled or 28 filled or 32 filled or 36 filled or 39 filled"},          // towtia
    {.form = 373, .condition = "always"},                                                                 // towtks
    {.form = 374,
     .condition = "16 filled or 17 filled or 24 filled or 25 filled or 44 filled or 45 filled or 58 filled or 59 "
                  "filled or 84 filled or 85 filled or 93 filled or 101 filled or 111 filled or 120 filled or 114 "
                  "filled or 116 filled or 118 filled or 119 filled or 227 filled"},  // towtre
    {.form = 375,
     .condition = "(any of 101-105 filled or any of 121-125 filled or any of 236-240 filled or any of 256-260 filled) "
                  "and (towjac.72 filled or towjac.75 filled)"},            // towtrn
    {.form = 376, .condition = "any of 4-17 filled"},                       // towtsa
    {.form = 385, .condition = "any of 4-7 filled or any of 9-11 filled"},  // towtsl
    {.form = 386, .condition = "any of 3-6 filled"},                        // towtsm
    {.form = 389, .condition = "22 filled and towjac.76 > 0"},              // towtwo
    {.form = 390, .condition = "towpip.15 filled"},                         // towtxd
    {.form = 22, .condition = "Q and #11.3 ticked"},
    {.form = 45, .condition = "Q and 12 filled"},
    {.form = 46, .condition = "Q and 8 filled"},
    {.form = 432, .condition = "Q and (towidt.78 ticked or towidt.79 ticked or (towidt.80 ticked and towidt.76 yes))"},
    {.form = 428, .condition = "Q and towint.31 filled and towint.31 = towpip.2"},
    {.form = 433, .condition = "Q and towidt.80 ticked and towidt.76 yes"},
    {.form = 12, .condition = "#11.3 ticked and ((#11.151 ticked and #11.153 ticked) or #11.36 yes)"},
    {.form = 425,
     .condition = "Q and (towoex.1 filled or toaexp.186 filled or toaexp.115 filled or toaexp.25 filled or toaexp.121 "
                  "filled or toaexp.31 filled or toaexp.276 filled or toaexp.56 filled or toaexp.221 filled or "
                  "toaexp.152 filled or toaexp.59 filled or toaexp.193 filled)"},
    {.form = 53, .condition = "Q and #301.11 filled"},
    {.form = 54, .condition = "Q and towpip.4 filled"},
    {.form = 55, .condition = "Q and 36 filled and 51 filled"},
    {.form = 57, .condition = "Q and 85 filled"},
    {.form = 58, .condition = "Q and 67 filled"},
    {.form = 61, .condition = "Q"},
    {.form = 63, .condition = "Q"},
    {.form = 64,
     .condition = "Q and towdft.405 ticked and ((towpip.36 = 99 and (towdft.391 ticked or towdft.392 ticked)) or "
                  "(towpip.36 = 1 and towpip.120 no) or (towpip.36 = 2 and towpip.120 yes))"},
    {.form = 66, .condition = "#307.4 filled or #307.9 filled"},
    {.form = 67, .condition = "Q and not #299.120 overridden and #299.120 filled and #299.109 filled"},
    {.form = 68, .condition = "#307.5 filled or #307.10 filled"},
    {.form = 69, .condition = "#307.6 filled or #307.11 filled"},
    {.form = 72, .condition = "Q and #297.88 filled and #289.112 filled"},
    {.form = 73, .condition = "Q and 236 filled"},
    {.form = 74, .condition = "Q and (164 filled or 246 filled or 328 filled or 410 filled)"},
    {.form = 75,
     .condition =
         "Q and (towidt.85 ticked or 1 filled or any of 3-29 filled or any of 31-50 filled or any of 52-68 filled)"},
    {.form = 76, .condition = "never"},
    {.form = 430, .condition = "Q and (toabon.18 > 0 or toabon.23 > 0 or toabon.6 > 0 or toabon.12 > 0)"},
    {.form = 77, .condition = "never"},
    {.form = 427, .condition = "Q and toaown.67 filled and towinv.8 > 0"},
    {.form = 59, .condition = "towtha.3 filled or towtha.5 filled or towtha.7 filled or towtha.9 filled"},
    {.form = 60, .condition = "towthb.3 filled or towthb.5 filled or towthb.7 filled or towthb.9 filled"},
    {.form = 151, .condition = "towthc.3 filled or towthc.5 filled or towthc.7 filled or towthc.9 filled"},
    {.form = 152, .condition = "towthd.3 filled or towthd.5 filled or towthd.7 filled or towthd.9 filled"},
    {.form = 153, .condition = "any of towthe.20-23 filled or towthe.41 filled or towthe.34 filled"},
    {.form = 154, .condition = "towthf.3 filled or towthf.5 filled or towthf.7 filled or towthf.9 filled"},
    {.form = 155, .condition = "towthg.3 filled or towthg.5 filled or towthg.7 filled or towthg.9 filled"},
    {.form = 65, .condition = "towthh.3 filled or towthh.5 filled or towthh.7 filled or towthh.9 filled"},
    {.form = 156, .condition = "Q and any of towtsb.4-67 filled"},
    {.form = 157, .condition = "Q and any of towtsc.4-41 filled"},
    {.form = 158, .condition = "Q and any of towtsd.4-22 filled"},
    {.form = 159, .condition = "Q and any of towtse.4-30 filled"},
    {.form = 160, .condition = "Q and any of towtsf.4-54 filled"},
    {.form = 161, .condition = "Q and any of towtsg.5-32 filled"},
    {.form = 162, .condition = "Q and any of towtsh.4-21 filled"},
    {.form = 163, .condition = "Q and any of towtsn.4-45 filled"},
    {.form = 164, .condition = "Q and any of towtso.9-38 filled"},
    {.form = 415, .condition = "Q and towtab.251 = 1"},
    {.form = 416, .condition = "Q and towtab.242 = 1"},
    {.form = 189, .condition = "Q and towtab.247 = 1"},
    {.form = 266, .condition = "Q and towtab.246 = 1"},
    {.form = 363, .condition = "Q and towtab.241 = 1"},
    {.form = 271, .condition = "Q and (42 filled or 83 filled or 95 filled or 133 filled)"},
    {.form = 272, .condition = "Q and (62 filled or 77 filled or 83 filled)"},
    {.form = 273, .condition = "Q and (126 filled or 63 filled)"},
    {.form = 274, .condition = "Q and 5 = 1"},
    {.form = 275, .condition = "Q and (22 filled or 64 filled or 100 filled)"},
    {.form = 276, .condition = "Q and 25 filled"},
    {.form = 277, .condition = "Q and 38 filled"},
    {.form = 278, .condition = "Q and (9 filled or 13 filled or 18 filled or 20 filled or 22 filled or 27 filled)"},
    {.form = 279, .condition = "Q and 58 filled"},
    {.form = 281, .condition = "7 > 0"},
    {.form = 282, .condition = "Q and (29 filled or 35 filled)"},
    {.form = 283, .condition = "Q and 62 filled"},
    {.form = 284, .condition = "Q and 62 filled"},
    {.form = 285, .condition = "Q and 62 filled"},
    {.form = 286, .condition = "Q and 15 filled"},
    {.form = 431, .condition = "Q and (towern.19 filled or towern.27 filled) and towern.51 ticked"},
    {.form = 288, .condition = "Q and (34 filled or 63 filled)"},
    {.form = 289, .condition = "Q and 89 filled"},
    {.form = 291, .condition = "Q and 16 filled"},
    {.form = 292, .condition = "Q and 86 filled"},
    {.form = 293, .condition = "Q and 13 filled"},
    {.form = 294, .condition = "Q and (29 filled or 30 filled)"},
    {.form = 295, .condition = "Q and 28 yes"},
    {.form = 296, .condition = "Q and 21 yes"},
    {.form = 297, .condition = "Q"},
    {.form = 298, .condition = "Q and 45 filled"},
    {.form = 299, .condition = "Q and 109 filled"},
    {.form = 300, .condition = "Q and (1 filled or 11 filled)"},
    {.form = 304, .condition = "always"},
    {.form = 305, .condition = "Q and towfrm.40 ticked"},
    {.form = 306, .condition = "Q and towbus.40 ticked"},
    {.form = 307, .condition = "Q and towcom.23 ticked"},
    {.form = 308, .condition = "Q and towfis.40 ticked"},
    {.form = 310, .condition = "Q and towprf.40 ticked"},
    {.form = 311, .condition = "copies of 80 > 1"},
    {.form = 429, .condition = "Q and towrpt.14 filled"},
    {.form = 313, .condition = "Q and 25 = 50 (long)"},
    {.form = 314, .condition = "Q and 13 ticked"},
    {.form = 315,
     .condition = "Q and (4 filled or 7 filled or 11 filled or 6 filled or 17 filled or any of 38-40 filled or 16 "
                  "filled or 71 filled or 78 filled or 74 filled or 75 filled)"},
    {.form = 316, .condition = "Q and #274.5 = 1 and 25 ticked"},
    {.form = 317, .condition = "Q and 14 ticked"},
    {.form = 318, .condition = "Q and 14 = 50 (long)"},
    {.form = 319, .condition = "Q and 43 = 50 (long)"},
    {.form = 320, .condition = "6 filled and #297.7 > 0"},
    {.form = 321, .condition = "Q and 11 ticked"},
    {.form = 323, .condition = "Q and 35 = 30 (long)"},
    {.form = 324, .condition = "Q and 12 filled"},
    {.form = 325, .condition = "Q and 6 filled"},
    {.form = 326, .condition = "always"},
    {.form = 328, .condition = "Q and 32 filled"},
    {.form = 329, .condition = "Q and 6 ticked"},
    {.form = 330, .condition = "Q and towidt.82 yes and 8 filled"},
    {.form = 331, .condition = "Q and 12 filled"},
    {.form = 332, .condition = "Q and (29 filled or 33 filled)"},
    {.form = 333, .condition = "Q and (29 filled or 33 filled)"},
    {.form = 334, .condition = "Q and (29 filled or 33 filled)"},
    {.form = 335, .condition = "Q and (29 filled or 33 filled)"},
    {.form = 336, .condition = "Q and (29 filled or 33 filled)"},
    {.form = 337, .condition = "Q and #297.40 filled"},
    {.form = 338, .condition = "Q and #329.6 ticked and (8 filled or 11 filled)"},
    {.form = 339, .condition = "Q and (10 filled or 13 filled)"},
    {.form = 340, .condition = "Q and 7 filled"},
    {.form = 342, .condition = "Q and (42 filled or 83 filled)"},
    {.form = 360,
     .condition = "any of 19-26 filled or any of 30-32 filled or any of 36-38 filled or any of 42-44 filled or any of "
                  "48-50 filled or 54 filled"},
}};

// Holds the copies forms that have one fixed summary form, so .copiesOf occurs once and is enough
// to find the row. Form 26, for example, leads to summary 231, and form 70 to summary 305. In the
// run order the copies step of each row comes before the rule step of its summary: 24 runs near
// the start and 193 only in the range 190 to 197. Summaries 311 and 348 are themselves decided by
// counting these copies: "copies of 92 > 1" is false for one copy of form 92 and true for two.
constexpr std::array<SummaryLineRule, 18> kSummaryLineRules{{
    {.copiesOf = 24, .summary = 193, .a = -20, .b = -14},  // toabua under towbus
    {.copiesOf = 391, .summary = 193, .a = 2, .b = 3},     // toabuf
    {.copiesOf = 26, .summary = 231, .a = -20, .b = -14},  // toafia under towfis
    {.copiesOf = 399, .summary = 231, .a = 2, .b = 3},     // toafif
    {.copiesOf = 28, .summary = 234, .a = -20, .b = -14},  // toafra under towfrm
    {.copiesOf = 395, .summary = 234, .a = 2, .b = 3},     // toafrf
    {.copiesOf = 29, .summary = 234, .a = -20, .b = -14},  // toafrd
    {.copiesOf = 397, .summary = 234, .a = 2, .b = 3},     // toafri
    {.copiesOf = 44, .summary = 268, .a = -20, .b = -14},  // toapra under towprf
    {.copiesOf = 401, .summary = 268, .a = 2, .b = 3},     // toaprf
    {.copiesOf = 70, .summary = 305, .a = -20, .b = -14},
    {.copiesOf = 396, .summary = 305, .a = 2, .b = 3},
    {.copiesOf = 71, .summary = 305, .a = -20, .b = -14},
    {.copiesOf = 398, .summary = 305, .a = 2, .b = 3},
    {.copiesOf = 79, .summary = 308, .a = -20, .b = -14},
    {.copiesOf = 400, .summary = 308, .a = 2, .b = 3},
    {.copiesOf = 80, .summary = 311, .a = 10, .b = 23},
    {.copiesOf = 92, .summary = 348, .a = 10, .b = 23},  // toasra under towrnt
}};

// Here a copies form can belong to several parents, so a row is found by .copiesOf together with
// .parentForm; .copiesOf alone matches two or three rows. Form 407 under parent 193 leads to
// summary 306, but under parent 268 to summary 310. For 405, 409, 406 and 410 the summary is the
// parent form itself; for the others it is a different form, with 193 paired to 306, 268 to 310,
// 200 to 307, 231 to 308 and 234 to 305. Parent 200 does not settle .fixedCells: it is true for
// 407, 411, 405 and 409, yet false for 358 and 414.
constexpr std::array<ParentSummaryRule, 26> kParentSummaryRules{{
    {.copiesOf = 407, .parentForm = 193, .summary = 306, .a = -13, .b = -10, .fixedCells = false},
    {.copiesOf = 407, .parentForm = 268, .summary = 310, .a = -13, .b = -10, .fixedCells = false},
    {.copiesOf = 407, .parentForm = 200, .summary = 307, .a = 5, .b = 10, .fixedCells = true},
    {.copiesOf = 411, .parentForm = 193, .summary = 306, .a = 2, .b = 3, .fixedCells = false},
    {.copiesOf = 411, .parentForm = 268, .summary = 310, .a = 2, .b = 3, .fixedCells = false},
    {.copiesOf = 411, .parentForm = 200, .summary = 307, .a = 6, .b = 11, .fixedCells = true},
    {.copiesOf = 405, .parentForm = 193, .summary = 193, .a = -13, .b = -10, .fixedCells = false},  // toatta
    {.copiesOf = 405, .parentForm = 268, .summary = 268, .a = -13, .b = -10, .fixedCells = false},
    {.copiesOf = 405, .parentForm = 200, .summary = 200, .a = 5, .b = 10, .fixedCells = true},
    {.copiesOf = 409, .parentForm = 193, .summary = 193, .a = 2, .b = 3, .fixedCells = false},  // toattk
    {.copiesOf = 409, .parentForm = 268, .summary = 268, .a = 2, .b = 3, .fixedCells = false},
    {.copiesOf = 409, .parentForm = 200, .summary = 200, .a = 6, .b = 11, .fixedCells = true},
    {.copiesOf = 408, .parentForm = 231, .summary = 308, .a = -13, .b = -10, .fixedCells = false},
    {.copiesOf = 408, .parentForm = 234, .summary = 305, .a = -13, .b = -10, .fixedCells = false},
    {.copiesOf = 412, .parentForm = 231, .summary = 308, .a = 2, .b = 3, .fixedCells = false},
    {.copiesOf = 412, .parentForm = 234, .summary = 305, .a = 2, .b = 3, .fixedCells = false},
    {.copiesOf = 406, .parentForm = 231, .summary = 231, .a = -13, .b = -10, .fixedCells = false},  // toatte
    {.copiesOf = 406, .parentForm = 234, .summary = 234, .a = -13, .b = -10, .fixedCells = false},
    {.copiesOf = 410, .parentForm = 231, .summary = 231, .a = 2, .b = 3, .fixedCells = false},  // toatto
    {.copiesOf = 410, .parentForm = 234, .summary = 234, .a = 2, .b = 3, .fixedCells = false},
    {.copiesOf = 358, .parentForm = 193, .summary = 306, .a = -20, .b = -14, .fixedCells = false},  // tobrba
    {.copiesOf = 358, .parentForm = 268, .summary = 310, .a = -20, .b = -14, .fixedCells = false},
    {.copiesOf = 358, .parentForm = 200, .summary = 307, .a = -10, .b = -5, .fixedCells = false},
    {.copiesOf = 414, .parentForm = 193, .summary = 306, .a = 2, .b = 3, .fixedCells = false},  // tobrbf
    {.copiesOf = 414, .parentForm = 268, .summary = 310, .a = 2, .b = 3, .fixedCells = false},
    {.copiesOf = 414, .parentForm = 200, .summary = 307, .a = 2, .b = 3, .fixedCells = false},
}};

// Pairs are written by position, the form looked up on the left and its companion on the right, so
// swapping the two members of CompanionPair would turn all four maps round without a compile
// error. The left numbers below 500 are exactly the copies forms whose summary in the two tables
// above is 231, 234, 305 or 308; a new copies form under one of those summaries probably needs a
// pair here too. Left numbers from 500 up have no step of their own in the run order. The
// companion of 28 is 134, which is also the form number of the first link step.
constexpr std::array<CompanionPair, 56> kCompanionToac{{
    {26, 508},   {28, 134},   {29, 506},   {70, 772},   {71, 775},   {79, 777},  {395, 896},  {396, 914},
    {397, 929},  {398, 936},  {399, 931},  {400, 1006}, {406, 847},  {408, 756}, {410, 839},  {412, 765},
    {513, 509},  {514, 510},  {515, 511},  {516, 512},  {517, 504},  {518, 505}, {519, 507},  {530, 773},
    {531, 774},  {532, 776},  {533, 778},  {534, 779},  {535, 780},  {536, 781}, {668, 933},  {669, 934},
    {670, 935},  {671, 1007}, {672, 1008}, {673, 1009}, {674, 1010}, {713, 897}, {714, 898},  {715, 930},
    {716, 915},  {717, 916},  {718, 937},  {795, 932},  {804, 848},  {805, 851}, {806, 852},  {811, 764},
    {812, 1017}, {813, 1018}, {854, 840},  {855, 841},  {856, 842},  {861, 757}, {862, 1019}, {863, 1016},
}};

// The widest of the four maps: every left number of the other three is also found here, and 338 is
// found only here. It takes in the copies forms of both summary tables except 80 and 92, and also
// 23, 338, 353 and 393, which are decided by single-form rules. Companions cannot be computed from
// the form number. 500 to 503 lie 84 below their companions, 513 to 516 lie 85 below, and 517
// jumps to 1020; from 802 to 806 the companions even fall as the forms rise. Keep each pair
// explicit when adding one.
constexpr std::array<CompanionPair, 122> kCompanionTorc{{
    {23, 593},  {24, 583},   {26, 597},   {28, 124},   {29, 1022},  {44, 607},  {70, 130},  {71, 581},  {79, 602},
    {338, 618}, {353, 617},  {358, 588},  {391, 653},  {393, 734},  {395, 719}, {396, 729}, {397, 722}, {398, 732},
    {399, 675}, {400, 685},  {401, 698},  {405, 816},  {406, 820},  {407, 824}, {408, 955}, {409, 846}, {410, 941},
    {411, 874}, {412, 953},  {414, 663},  {500, 584},  {501, 585},  {502, 586}, {503, 587}, {513, 598}, {514, 599},
    {515, 600}, {516, 601},  {517, 1020}, {518, 1021}, {519, 1023}, {522, 608}, {523, 609}, {524, 610}, {525, 611},
    {530, 579}, {531, 580},  {532, 582},  {533, 603},  {534, 604},  {535, 605}, {536, 606}, {645, 654}, {646, 655},
    {647, 656}, {648, 657},  {668, 677},  {669, 678},  {670, 679},  {671, 686}, {672, 687}, {673, 688}, {674, 689},
    {690, 699}, {691, 700},  {692, 701},  {693, 702},  {713, 720},  {714, 721}, {715, 723}, {716, 730}, {717, 731},
    {718, 733}, {752, 753},  {795, 676},  {801, 815},  {802, 822},  {803, 821}, {804, 819}, {805, 818}, {806, 817},
    {807, 823}, {808, 825},  {809, 876},  {810, 877},  {811, 954},  {812, 758}, {813, 759}, {814, 578}, {843, 845},
    {844, 872}, {853, 873},  {854, 940},  {855, 959},  {856, 958},  {857, 956}, {858, 875}, {859, 878}, {860, 879},
    {861, 952}, {862, 1000}, {863, 1001}, {920, 589},  {921, 590},  {922, 591}, {923, 592}, {962, 664}, {963, 665},
    {964, 666}, {965, 667},  {966, 596},  {967, 595},  {968, 612},  {969, 613}, {970, 614}, {971, 615}, {972, 616},
    {973, 708}, {974, 709},  {975, 710},  {976, 711},  {977, 712},
}};

// Has the same left numbers as the map before it, less 338, so a form added to one of the two
// should be checked against the other. The companions are numbered independently: 670 goes to 684,
// but the next form, 671, goes to 996. No companion in this map is also a left number of it, so
// one lookup gives the final form and there is no chain to follow. The companion of 28 is 221, the
// form number of the third link step in the run order.
constexpr std::array<CompanionPair, 121> kCompanionTowe{{
    {23, 629},   {24, 624},   {26, 630},  {28, 221},  {29, 622},  {44, 635},  {70, 742},  {71, 745},  {79, 782},
    {353, 640},  {358, 736},  {391, 658}, {393, 735}, {395, 724}, {396, 917}, {397, 727}, {398, 938}, {399, 680},
    {400, 864},  {401, 703},  {405, 826}, {406, 830}, {407, 880}, {408, 949}, {409, 835}, {410, 943}, {411, 882},
    {412, 947},  {414, 796},  {500, 625}, {501, 626}, {502, 627}, {503, 628}, {513, 631}, {514, 632}, {515, 633},
    {516, 634},  {517, 620},  {518, 621}, {519, 623}, {522, 636}, {523, 637}, {524, 638}, {525, 639}, {530, 743},
    {531, 744},  {532, 746},  {533, 783}, {534, 784}, {535, 785}, {536, 786}, {645, 659}, {646, 660}, {647, 661},
    {648, 662},  {668, 682},  {669, 683}, {670, 684}, {671, 996}, {672, 997}, {673, 998}, {674, 999}, {690, 704},
    {691, 705},  {692, 706},  {693, 707}, {713, 725}, {714, 726}, {715, 728}, {716, 918}, {717, 919}, {718, 939},
    {752, 754},  {795, 681},  {801, 827}, {802, 832}, {803, 833}, {804, 831}, {805, 828}, {806, 829}, {807, 834},
    {808, 881},  {809, 884},  {810, 885}, {811, 948}, {812, 762}, {813, 763}, {814, 594}, {843, 836}, {844, 894},
    {853, 895},  {854, 942},  {855, 961}, {856, 960}, {857, 957}, {858, 883}, {859, 886}, {860, 887}, {861, 946},
    {862, 1004}, {863, 1005}, {920, 737}, {921, 738}, {922, 739}, {923, 740}, {962, 797}, {963, 798}, {964, 799},
    {965, 800},  {966, 741},  {967, 751}, {968, 787}, {969, 788}, {970, 789}, {971, 790}, {972, 791}, {973, 865},
    {974, 866},  {975, 867},  {976, 868}, {977, 869},
}};

// The smallest map, whose left numbers all occur in the other three as well. Below 500 it holds
// just the copies forms that the summary-line table puts under 234 or 305, namely 28, 29, 70, 71
// and 395 to 398. Form 26, which has a companion in each of the other maps, has none here, so a
// form found in one map must not be assumed to be in this one. The companion of 28 is 250, the
// form number of the last link step.
constexpr std::array<CompanionPair, 20> kCompanionTowmi{{
    {28, 250},  {29, 643},  {70, 747},  {71, 750},  {395, 891}, {396, 911}, {397, 944},
    {398, 950}, {517, 641}, {518, 642}, {519, 644}, {530, 748}, {531, 749}, {532, 771},
    {713, 892}, {714, 893}, {715, 945}, {716, 912}, {717, 913}, {718, 951},
}};

}  // namespace

// Gives the evaluation sequence, which is recorded nowhere else: the rule rows are grouped by
// family and do not show when a rule runs. Form 22, for instance, stands far down the rule rows,
// after 390, but its step comes among the first twenty. A caller has to expand each step from
// .first up to and including .last, and use .kind to choose between a single-form rule, a rule
// over the copies of a form, and the link rules. Stopping before .last would drop form 114 from
// the step 105 to 114, and would skip single-form steps altogether.
std::span<const OrderStep> RunOrder()
{
    // The span only points at the constexpr array, which lives as long as the program, so the
    // result may be kept and nothing needs freeing. The array is initialised at compile time, so
    // this can also be called while other static objects are still being constructed.
    return kRunOrder;
}
// Gives the condition text of each single-form rule, to be matched by .form and not by position. A
// bare number is a cell of the rule's own form: row 25, toaexp, says "186 filled" where row 425
// has to write "toaexp.186 filled". Another form's cell carries a name, as in "towidt.31", or a
// form number after a hash: "#274.5" in row 316 is cell 5 of form 274, which row 274 itself calls
// just "5". Moving a condition to a different row therefore changes which cells its bare numbers
// read.
std::span<const RuleRow> RuleRows()
{
    // The 281 rows match one to one the form numbers reached by the rule steps of the run order,
    // so adding or removing a rule means changing both arrays and their sizes. To the compiler a
    // condition is only text, and a misspelt one still builds; ApplicabilityRuleProblems is the
    // check that reports it. Some conditions are repeated in full in several rows, such as "30
    // filled or 36 filled" for 30 to 34, and each row has to be edited separately.
    return kRuleRows;
}
// Gives the rows for copies forms whose summary does not depend on a parent. A caller looks for
// the row whose .copiesOf is the form of the current copies step. The search has to allow for no
// match, because a copies step may have its rows in the parent table instead, as 407 does, or in
// neither table, as with 48, 347 and 3. The rows follow the order of their steps in the run order
// except that 92 comes last simply because its step is the latest, so a new row is best placed by
// its step.
std::span<const SummaryLineRule> SummaryLineRules()
{
    // The forms in the trailing comments are the copies form and the summary it stands under; rows
    // without one are known by number alone. The returned span carries the row count, so adding a
    // row needs no change in code that loops over it.
    return kSummaryLineRules;
}
// Gives the rows for copies forms whose summary is chosen by the parent. A caller needs both the
// copies form and the parent form before it can pick a row: 408 with parent 231 gives summary 308,
// and with parent 234 gives summary 305. Parents 193, 268 and 200 occur only with 405, 407, 409,
// 411, 358 and 414, and parents 231 and 234 only with 406, 408, 410 and 412. A combination outside
// these groups, such as 406 with parent 193, has no row, and the search must cope with that.
std::span<const ParentSummaryRule> ParentSummaryRules()
{
    // Each pair of copies form and parent occurs once, so the first match is the only one and the
    // order of the rows does not affect a lookup. Adding a second row for the same pair would make
    // the result depend on that order.
    return kParentSummaryRules;
}
// Maps a form to its toac companion, for example 28 to 134 and 406 to 847. Many forms have none:
// 24 and 44 are missing here although the torc and towe maps hold both, so a lookup has to treat a
// missing pair as an ordinary result. The four companion functions return the same type, so the
// compiler does not notice when the wrong one is called; for form 28 the answers would be 134,
// 124, 221 or 250 depending on the map.
std::span<const CompanionPair> CompanionFormToac()
{
    // The pairs ascend by their left number, so they can be searched by halves on that side only.
    // The companions are out of order from the start, 508 being followed by 134, and finding a
    // form from its companion takes a scan of the whole map.
    return kCompanionToac;
}
// Maps a form to its torc companion, for example 24 to 583 and 338 to 618. This is the one map
// that knows 338, so code that looks up the same form in all four maps gets a single answer for
// it. Forms 80 and 92 have summary rows but no companion, here or in the other maps; having a
// copies step does not imply having a companion.
std::span<const CompanionPair> CompanionFormTorc()
{
    // No left number occurs twice and no two forms share a companion, so the map can be read in
    // either direction. A pair added with a companion already in use would keep lookups by form
    // working but make the reverse ambiguous. New pairs belong at their sorted place, since a
    // search by halves would miss one appended at the end.
    return kCompanionTorc;
}
// Maps a form to its towe companion, for example 28 to 221 and 353 to 640. Form 353 is towrss,
// which has a single-form rule and no copies step, so the left side is not limited to copies
// forms. The neighbouring forms 801 to 806 go to 827, 832, 833, 831, 828 and 829, which shows why
// the pairs are listed and not worked out from a start number.
std::span<const CompanionPair> CompanionFormTowe()
{
    // Left numbers ascend here too and are unique, as are the companions. The span is read-only
    // and refers to the one shared array, so every caller sees the same pairs and none can change
    // them at run time; a change of mapping is made in the table and needs a rebuild.
    return kCompanionTowe;
}
// Maps a form to its towmi companion, for example 28 to 250 and 398 to 950. With 20 pairs against
// 56, 122 and 121 in the others, a missing pair is the usual result here: 26, 79, 399 and 400,
// which the toac map holds, are all absent. Code that handles the four maps in one loop has to
// test each result by itself and must not stop or fail at the first map without a pair.
std::span<const CompanionPair> CompanionFormTowmi()
{
    // The left numbers from 500 up come in the runs 517 to 519, 530 to 532 and 713 to 718, with
    // gaps between them, so a form that merely lies between the first and last left number need
    // not be in the map.
    return kCompanionTowmi;
}

}  // namespace quillon::applicability
