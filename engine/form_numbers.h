// Form numbers of the forms that the engine's own steps read and write, named
// after their registry codes. No Qt; constants only.
#pragma once

#include <cstdint>

namespace quillon::forms {

// Gives each form a compile-time number under a short name, to be paired with a cell number
// wherever a step addresses a cell, as in {kTowtab, 164}. The constants are inline, so every
// source file that includes them shares one definition. No two names carry the same number; a
// repeated one would still compile, and reads and writes meant for one form would land in another.
inline constexpr std::uint16_t kToaoht = 42;
inline constexpr std::uint16_t kToaatc = 87;
inline constexpr std::uint16_t kToabua = 24;
inline constexpr std::uint16_t kToabuf = 391;
inline constexpr std::uint16_t kToacaa = 134;
inline constexpr std::uint16_t kToacoa = 23;
inline constexpr std::uint16_t kToacof = 393;
inline constexpr std::uint16_t kToacon = 287;
inline constexpr std::uint16_t kToafia = 26;
inline constexpr std::uint16_t kToafif = 399;
inline constexpr std::uint16_t kToafra = 28;
inline constexpr std::uint16_t kToafrd = 29;
inline constexpr std::uint16_t kToafrf = 395;
inline constexpr std::uint16_t kToafri = 397;
inline constexpr std::uint16_t kToansa = 40;
inline constexpr std::uint16_t kToapra = 44;
inline constexpr std::uint16_t kToaprf = 401;
inline constexpr std::uint16_t kToaref = 83;
inline constexpr std::uint16_t kToarev = 85;
inline constexpr std::uint16_t kToasra = 92;
// toatsf, toatsg and toatso are the slip forms whose copies the coupled transfer matches between
// the two returns, by the cross-reference in cell 2 of each copy.
inline constexpr std::uint16_t kToatsf = 109;
inline constexpr std::uint16_t kToatsg = 110;
inline constexpr std::uint16_t kToatsn = 113;
inline constexpr std::uint16_t kToatso = 114;
inline constexpr std::uint16_t kToatta = 405;
inline constexpr std::uint16_t kToatte = 406;
inline constexpr std::uint16_t kToattk = 409;
inline constexpr std::uint16_t kToatto = 410;
inline constexpr std::uint16_t kTorcaa = 124;
inline constexpr std::uint16_t kTorcon = 131;
inline constexpr std::uint16_t kTorfa = 138;
inline constexpr std::uint16_t kTorfaa = 139;
inline constexpr std::uint16_t kTortsf = 169;
inline constexpr std::uint16_t kTortsg = 170;
inline constexpr std::uint16_t kTortso = 174;
// Number 2 lies far from its neighbours here: the list is only partly in numeric order, so search
// all of it before giving a number to a new name.
inline constexpr std::uint16_t kTowefl = 2;
inline constexpr std::uint16_t kTowabl = 181;
inline constexpr std::uint16_t kTowbus = 193;
inline constexpr std::uint16_t kTowcld = 197;
inline constexpr std::uint16_t kTowcls = 198;
inline constexpr std::uint16_t kTowclt = 199;
inline constexpr std::uint16_t kTowcom = 200;
inline constexpr std::uint16_t kTowcpp = 201;
inline constexpr std::uint16_t kTowctb = 213;
// The dependant worksheet. Its ten rows lie 18 cells apart, with the code cell of row r at 56 + 18
// r, so row 3 has its code in cell 110.
inline constexpr std::uint16_t kTowdep = 216;
// Holds the prices that the fee step copies into toadbl for the forms in use.
inline constexpr std::uint16_t kTowdft = 217;
inline constexpr std::uint16_t kToweaa = 221;
// Placed by its number, between 221 and 223, and not beside the other names that begin with kToa.
inline constexpr std::uint16_t kToaalm = 222;
inline constexpr std::uint16_t kTowegq = 223;
inline constexpr std::uint16_t kTowegt = 224;
inline constexpr std::uint16_t kTowemp = 225;
inline constexpr std::uint16_t kTowfa = 227;
inline constexpr std::uint16_t kTowfaa = 228;
inline constexpr std::uint16_t kTowfis = 231;
inline constexpr std::uint16_t kTowfrm = 234;
// Cell 26 holds the status code that decides, partly together with cell 81, whether dependants are
// split as for a couple.
inline constexpr std::uint16_t kTowidt = 237;
inline constexpr std::uint16_t kTowins = 238;
inline constexpr std::uint16_t kTowint = 239;
inline constexpr std::uint16_t kTowjac = 242;
inline constexpr std::uint16_t kTowli = 244;
inline constexpr std::uint16_t kTowlos = 245;
inline constexpr std::uint16_t kTowmed = 249;
inline constexpr std::uint16_t kTowmia = 250;
inline constexpr std::uint16_t kTowmlt = 254;
inline constexpr std::uint16_t kTownti = 256;
inline constexpr std::uint16_t kTowoex = 258;
inline constexpr std::uint16_t kTowone = 259;
inline constexpr std::uint16_t kTowotd = 261;
inline constexpr std::uint16_t kTowoti = 262;
inline constexpr std::uint16_t kTowotp = 263;
inline constexpr std::uint16_t kTowovr = 264;
inline constexpr std::uint16_t kTowpen = 265;
inline constexpr std::uint16_t kTowpip = 267;
inline constexpr std::uint16_t kTowprf = 268;
inline constexpr std::uint16_t kTowpv = 270;
inline constexpr std::uint16_t kTowrfl = 345;
inline constexpr std::uint16_t kTowrip = 346;
inline constexpr std::uint16_t kTowrnt = 348;
inline constexpr std::uint16_t kTowrpi = 349;
inline constexpr std::uint16_t kTowrpp = 350;
inline constexpr std::uint16_t kTowrss = 353;
inline constexpr std::uint16_t kTowstc = 361;
// The year parameters. The dependant steps take their amount limits from cells 164, 165, 169 and
// 170, and the province code from cell 524.
inline constexpr std::uint16_t kTowtab = 364;
inline constexpr std::uint16_t kTowtre = 374;
inline constexpr std::uint16_t kTowtsa = 376;
inline constexpr std::uint16_t kTowtsb = 377;
inline constexpr std::uint16_t kTowtsc = 378;
inline constexpr std::uint16_t kTowtsl = 385;
inline constexpr std::uint16_t kTowtsm = 386;
inline constexpr std::uint16_t kTowtwo = 389;
inline constexpr std::uint16_t kTowtxd = 390;
inline constexpr std::uint16_t kTowrec = 424;

// Forms of the year parameters, defaults, dependant rows, override
// reactions and applicability rules.
inline constexpr std::uint16_t kTowsix = 356;
// Receives the list of dependants aged 1 to 18, in four columns of ten cells from cell 54 on.
inline constexpr std::uint16_t kTowtcm = 365;
// Source of the transferred dependant amounts, read in six runs of five cells that start at 26,
// 101, 121, 161, 236 and 256.
inline constexpr std::uint16_t kTowtrn = 375;
inline constexpr std::uint16_t kTowbcr = 190;
inline constexpr std::uint16_t kTowfac = 229;
inline constexpr std::uint16_t kTowfat = 230;
inline constexpr std::uint16_t kTowgst = 235;
inline constexpr std::uint16_t kTowoet = 257;
inline constexpr std::uint16_t kTowsar = 354;
inline constexpr std::uint16_t kTowtia = 372;
// The forms-in-use summary: fee lines, quantities, prices and results share this one form, and
// cell 455 takes the total.
inline constexpr std::uint16_t kToadbl = 49;
inline constexpr std::uint16_t kToadir = 18;
inline constexpr std::uint16_t kToasaa = 3;
inline constexpr std::uint16_t kTowbil = 192;
inline constexpr std::uint16_t kTowcap = 194;
inline constexpr std::uint16_t kTowpro = 423;
inline constexpr std::uint16_t kTobrba = 358;
inline constexpr std::uint16_t kTobrbf = 414;
inline constexpr std::uint16_t kTobyba = 347;

inline constexpr std::uint16_t kToaexp = 25;
inline constexpr std::uint16_t kToamed = 38;
inline constexpr std::uint16_t kTowaut = 188;
inline constexpr std::uint16_t kTowcre = 206;
inline constexpr std::uint16_t kTowdon = 219;
inline constexpr std::uint16_t kToaadj = 357;

}  // namespace quillon::forms
