// The form registry table and its lookups, and the table of installed form
// routines keyed by routine name. The routines themselves live in the
// form-routine layer, which installs them at start-up.
#include "core/model/form_registry.h"

#include "core/model/form_numbers.h"

#include <algorithm>
#include <array>
#include <string>

namespace quillon {

namespace {

// Every form code in its fixed order: code, form number, routine name. The
// forms' numbers are the catalogue's (form_numbers.h); only the page sets'
// numbers, which the catalogue does not hold, are written here.
// Numbers 1 to 1023 are forms of a return, 1500 to 3297 and 15040 to 16742
// page numbers of printed page sets. A run of copy sets of one statement
// shares the routine named after its first code.
constexpr FormRegistryEntry kRegistry[] = {
    {"toaadj", forms::kToaadj, "Form_toaadj"},
    {"toaalm", forms::kToaalm, "Form_toaalm"},
    {"toaatc", forms::kToaatc, "Form_toaatc"},
    {"toaban", forms::kToaban, "Form_toaban"},
    {"toabon", forms::kToabon, "Form_toabon"},
    {"toabua", forms::kToabua, "Form_toabua"},
    {"toabub", forms::kToabub, "Form_toabua"},
    {"toabuc", forms::kToabuc, "Form_toabua"},
    {"toabud", forms::kToabud, "Form_toabua"},
    {"toabue", forms::kToabue, "Form_toabua"},
    {"toabuf", forms::kToabuf, "Form_toabuf"},
    {"toabug", forms::kToabug, "Form_toabuf"},
    {"toabuh", forms::kToabuh, "Form_toabuf"},
    {"toabui", forms::kToabui, "Form_toabuf"},
    {"toabuj", forms::kToabuj, "Form_toabuf"},
    {"toacaa", forms::kToacaa, "Form_toacaa"},
    {"toacab", forms::kToacab, "Form_toacaa"},
    {"toacac", forms::kToacac, "Form_toacaa"},
    {"toacad", forms::kToacad, "Form_toacaa"},
    {"toacae", forms::kToacae, "Form_toacaa"},
    {"toacaf", forms::kToacaf, "Form_toacaa"},
    {"toacag", forms::kToacag, "Form_toacaa"},
    {"toacah", forms::kToacah, "Form_toacaa"},
    {"toacai", forms::kToacai, "Form_toacaa"},
    {"toacaj", forms::kToacaj, "Form_toacaa"},
    {"toacaw", forms::kToacaw, "Form_toacaa"},
    {"toacax", forms::kToacax, "Form_toacaa"},
    {"toacay", forms::kToacay, "Form_toacaa"},
    {"toacaz", forms::kToacaz, "Form_toacaa"},
    {"toacfd", forms::kToacfd, "Form_toacfd"},
    {"toacga", forms::kToacga, "Form_toacaa"},
    {"toacgb", forms::kToacgb, "Form_toacaa"},
    {"toacgc", forms::kToacgc, "Form_toacaa"},
    {"toacgd", forms::kToacgd, "Form_toacaa"},
    {"toacge", forms::kToacge, "Form_toacaa"},
    {"toacgf", forms::kToacgf, "Form_toacaa"},
    {"toacgg", forms::kToacgg, "Form_toacaa"},
    {"toacgh", forms::kToacgh, "Form_toacaa"},
    {"toacgi", forms::kToacgi, "Form_toacaa"},
    {"toacgj", forms::kToacgj, "Form_toacaa"},
    {"toacgw", forms::kToacgw, "Form_toacaa"},
    {"toacgx", forms::kToacgx, "Form_toacaa"},
    {"toacgy", forms::kToacgy, "Form_toacaa"},
    {"toacgz", forms::kToacgz, "Form_toacaa"},
    {"toachk", forms::kToachk, {}},
    {"toacoa", forms::kToacoa, "Form_toacoa"},
    {"toacof", forms::kToacof, "Form_toacof"},
    {"toacon", forms::kToacon, "Form_toacon"},
    {"toacsb", forms::kToacsb, "Form_toacsb"},
    {"toadbl", forms::kToadbl, "Form_toadbl"},
    {"toadec", forms::kToadec, "Form_toadec"},
    {"toadep", forms::kToadep, "Form_toadep"},
    {"toadir", forms::kToadir, "Form_toadir"},
    {"toadis", forms::kToadis, "Form_toadis"},
    {"toaefa", forms::kToaefa, "Form_toaefa"},
    {"toaefp", forms::kToaefp, "Form_toaefp"},
    {"toaefr", forms::kToaefr, "Form_toaefr"},
    {"toaefs", forms::kToaefs, "Form_toaefs"},
    {"toaexp", forms::kToaexp, "Form_toaexp"},
    {"toafia", forms::kToafia, "Form_toafia"},
    {"toafib", forms::kToafib, "Form_toafia"},
    {"toafic", forms::kToafic, "Form_toafia"},
    {"toafid", forms::kToafid, "Form_toafia"},
    {"toafie", forms::kToafie, "Form_toafia"},
    {"toafif", forms::kToafif, "Form_toafif"},
    {"toafig", forms::kToafig, "Form_toafif"},
    {"toafih", forms::kToafih, "Form_toafif"},
    {"toafii", forms::kToafii, "Form_toafif"},
    {"toafij", forms::kToafij, "Form_toafif"},
    {"toaflm", forms::kToaflm, "Form_toaflm"},
    {"toafra", forms::kToafra, "Form_toafra"},
    {"toafrb", forms::kToafrb, "Form_toafra"},
    {"toafrc", forms::kToafrc, "Form_toafra"},
    {"toafrd", forms::kToafrd, "Form_toafrd"},
    {"toafre", forms::kToafre, "Form_toafrd"},
    {"toafrf", forms::kToafrf, "Form_toafrf"},
    {"toafrg", forms::kToafrg, "Form_toafrf"},
    {"toafrh", forms::kToafrh, "Form_toafrf"},
    {"toafri", forms::kToafri, "Form_toafri"},
    {"toafrj", forms::kToafrj, "Form_toafri"},
    {"toafta", forms::kToafta, "Form_toafta"},
    {"toaftb", forms::kToaftb, "Form_toaftb"},
    {"toaftc", forms::kToaftc, "Form_toaftb"},
    {"toaftd", forms::kToaftd, "Form_toaftb"},
    {"toafte", forms::kToafte, "Form_toaftb"},
    {"toagsr", forms::kToagsr, "Form_toagsr"},
    {"toajac", forms::kToajac, {}},
    {"toalab", forms::kToalab, {}},
    {"toamed", forms::kToamed, "Form_toamed"},
    {"toanrr", forms::kToanrr, "Form_toanrr"},
    {"toansa", forms::kToansa, "Form_toansa"},
    {"toansb", forms::kToansb, "Form_toansa"},
    {"toansc", forms::kToansc, "Form_toansa"},
    {"toansf", forms::kToansf, "Form_toansa"},
    {"toansg", forms::kToansg, "Form_toansa"},
    {"toansh", forms::kToansh, "Form_toansa"},
    {"toante", forms::kToante, {}},
    {"toaoht", forms::kToaoht, "Form_toaoht"},
    {"toaown", forms::kToaown, "Form_toaown"},
    {"toapra", forms::kToapra, "Form_toapra"},
    {"toaprb", forms::kToaprb, "Form_toapra"},
    {"toaprc", forms::kToaprc, "Form_toapra"},
    {"toaprd", forms::kToaprd, "Form_toapra"},
    {"toapre", forms::kToapre, "Form_toapra"},
    {"toaprf", forms::kToaprf, "Form_toaprf"},
    {"toaprg", forms::kToaprg, "Form_toaprf"},
    {"toaprh", forms::kToaprh, "Form_toaprf"},
    {"toapri", forms::kToapri, "Form_toaprf"},
    {"toaprj", forms::kToaprj, "Form_toaprf"},
    {"toaref", forms::kToaref, "Form_toaref"},
    {"toares", forms::kToares, "Form_toares"},
    {"toarev", forms::kToarev, "Form_toarev"},
    {"toarrs", forms::kToarrs, "Form_toarrs"},
    {"toasaa", forms::kToasaa, "Form_toasaa"},
    {"toasab", forms::kToasab, "Form_toasaa"},
    {"toasac", forms::kToasac, "Form_toasaa"},
    {"toasad", forms::kToasad, "Form_toasaa"},
    {"toasae", forms::kToasae, "Form_toasaa"},
    {"toasaf", forms::kToasaf, "Form_toasaa"},
    {"toasfa", forms::kToasfa, {}},
    {"toasfb", forms::kToasfb, {}},
    {"toasfc", forms::kToasfc, {}},
    {"toasfd", forms::kToasfd, {}},
    {"toasfe", forms::kToasfe, {}},
    {"toasff", forms::kToasff, {}},
    {"toashl", forms::kToashl, "Form_toashl"},
    {"toasra", forms::kToasra, "Form_toasra"},
    {"toasrb", forms::kToasrb, "Form_toasra"},
    {"toasrc", forms::kToasrc, "Form_toasra"},
    {"toasrd", forms::kToasrd, "Form_toasra"},
    {"toasre", forms::kToasre, "Form_toasra"},
    {"toasrf", forms::kToasrf, "Form_toasra"},
    {"toasrg", forms::kToasrg, "Form_toasra"},
    {"toasrh", forms::kToasrh, "Form_toasra"},
    {"toasri", forms::kToasri, "Form_toasra"},
    {"toasrj", forms::kToasrj, "Form_toasra"},
    {"toatha", forms::kToatha, "Form_toatha"},
    {"toathb", forms::kToathb, "Form_toathb"},
    {"toathc", forms::kToathc, "Form_toathc"},
    {"toathd", forms::kToathd, "Form_toathd"},
    {"toathe", forms::kToathe, "Form_toathe"},
    {"toathf", forms::kToathf, "Form_toathf"},
    {"toathg", forms::kToathg, "Form_toathg"},
    {"toathh", forms::kToathh, "Form_toathh"},
    {"toatie", forms::kToatie, "Form_toatie"},
    {"toatim", forms::kToatim, "Form_toatim"},
    {"toatlt", forms::kToatlt, "Form_toatlt"},
    {"toatrz", forms::kToatrz, {}},
    {"toatsb", forms::kToatsb, "Form_toatsb"},
    {"toatsc", forms::kToatsc, "Form_toatsc"},
    {"toatsd", forms::kToatsd, "Form_toatsd"},
    {"toatse", forms::kToatse, "Form_toatse"},
    {"toatsf", forms::kToatsf, "Form_toatsf"},
    {"toatsg", forms::kToatsg, "Form_toatsg"},
    {"toatsh", forms::kToatsh, "Form_toatsh"},
    {"toatsi", forms::kToatsi, "Form_toatsi"},
    {"toatsn", forms::kToatsn, "Form_toatsn"},
    {"toatso", forms::kToatso, "Form_toatso"},
    {"toatta", forms::kToatta, "Form_toatta"},
    {"toattb", forms::kToattb, "Form_toatta"},
    {"toattc", forms::kToattc, "Form_toatta"},
    {"toattd", forms::kToattd, "Form_toatta"},
    {"toatte", forms::kToatte, "Form_toatte"},
    {"toattf", forms::kToattf, "Form_toatte"},
    {"toattg", forms::kToattg, "Form_toatte"},
    {"toatth", forms::kToatth, "Form_toatte"},
    {"toatti", forms::kToatti, "Form_toatta"},
    {"toattk", forms::kToattk, "Form_toattk"},
    {"toattl", forms::kToattl, "Form_toattk"},
    {"toattm", forms::kToattm, "Form_toattk"},
    {"toattn", forms::kToattn, "Form_toattk"},
    {"toatto", forms::kToatto, "Form_toatto"},
    {"toattp", forms::kToattp, "Form_toatto"},
    {"toattq", forms::kToattq, "Form_toatto"},
    {"toattr", forms::kToattr, "Form_toatto"},
    {"toatts", forms::kToatts, "Form_toattk"},
    {"toaudf", forms::kToaudf, "Form_toaudf"},
    {"toauna", forms::kToauna, {}},
    {"toaunb", forms::kToaunb, {}},
    {"toaunc", forms::kToaunc, {}},
    {"toausa", forms::kToausa, "Form_toausa"},
    {"toausb", forms::kToausb, "Form_toausb"},
    {"toausc", forms::kToausc, "Form_toausc"},
    {"tobcaa", forms::kTobcaa, {}},
    {"tobcab", forms::kTobcab, {}},
    {"tobcac", forms::kTobcac, {}},
    {"tobcad", forms::kTobcad, {}},
    {"tobcae", forms::kTobcae, {}},
    {"tobcaf", forms::kTobcaf, {}},
    {"tobcag", forms::kTobcag, {}},
    {"tobcah", forms::kTobcah, {}},
    {"tobcai", forms::kTobcai, {}},
    {"tobcaj", forms::kTobcaj, {}},
    {"tobcaw", forms::kTobcaw, {}},
    {"tobcax", forms::kTobcax, {}},
    {"tobcay", forms::kTobcay, {}},
    {"tobcaz", forms::kTobcaz, {}},
    {"tobcga", forms::kTobcga, {}},
    {"tobcgb", forms::kTobcgb, {}},
    {"tobcgc", forms::kTobcgc, {}},
    {"tobcgd", forms::kTobcgd, {}},
    {"tobcge", forms::kTobcge, {}},
    {"tobcgf", forms::kTobcgf, {}},
    {"tobcgg", forms::kTobcgg, {}},
    {"tobcgh", forms::kTobcgh, {}},
    {"tobcgi", forms::kTobcgi, {}},
    {"tobcgj", forms::kTobcgj, {}},
    {"tobcgw", forms::kTobcgw, {}},
    {"tobcgx", forms::kTobcgx, {}},
    {"tobcgy", forms::kTobcgy, {}},
    {"tobcgz", forms::kTobcgz, {}},
    {"tobnsa", forms::kTobnsa, {}},
    {"tobnsb", forms::kTobnsb, {}},
    {"tobnsc", forms::kTobnsc, {}},
    {"tobnsf", forms::kTobnsf, {}},
    {"tobnsg", forms::kTobnsg, {}},
    {"tobnsh", forms::kTobnsh, {}},
    {"tobrba", forms::kTobrba, {}},
    {"tobrbb", forms::kTobrbb, {}},
    {"tobrbc", forms::kTobrbc, {}},
    {"tobrbd", forms::kTobrbd, {}},
    {"tobrbe", forms::kTobrbe, {}},
    {"tobrbf", forms::kTobrbf, {}},
    {"tobrbg", forms::kTobrbg, {}},
    {"tobrbh", forms::kTobrbh, {}},
    {"tobrbi", forms::kTobrbi, {}},
    {"tobrbj", forms::kTobrbj, {}},
    {"tobrca", forms::kTobrca, {}},
    {"tobrcf", forms::kTobrcf, {}},
    {"tobrpa", forms::kTobrpa, {}},
    {"tobrpb", forms::kTobrpb, {}},
    {"tobrpc", forms::kTobrpc, {}},
    {"tobrpd", forms::kTobrpd, {}},
    {"tobrpe", forms::kTobrpe, {}},
    {"tobrpf", forms::kTobrpf, {}},
    {"tobrpg", forms::kTobrpg, {}},
    {"tobrph", forms::kTobrph, {}},
    {"tobrpi", forms::kTobrpi, {}},
    {"tobrpj", forms::kTobrpj, {}},
    {"tobyba", forms::kTobyba, {}},
    {"tobybb", forms::kTobybb, {}},
    {"tobybc", forms::kTobybc, {}},
    {"tobybd", forms::kTobybd, {}},
    {"tobybe", forms::kTobybe, {}},
    {"tobybf", forms::kTobybf, {}},
    {"tobybg", forms::kTobybg, {}},
    {"tobybh", forms::kTobybh, {}},
    {"tobybi", forms::kTobybi, {}},
    {"tobybj", forms::kTobybj, {}},
    {"tobyca", forms::kTobyca, {}},
    {"tobycf", forms::kTobycf, {}},
    {"tobypa", forms::kTobypa, {}},
    {"tobypb", forms::kTobypb, {}},
    {"tobypc", forms::kTobypc, {}},
    {"tobypd", forms::kTobypd, {}},
    {"tobype", forms::kTobype, {}},
    {"tobypf", forms::kTobypf, {}},
    {"tobypg", forms::kTobypg, {}},
    {"tobyph", forms::kTobyph, {}},
    {"tobypi", forms::kTobypi, {}},
    {"tobypj", forms::kTobypj, {}},
    {"tobyra", forms::kTobyra, {}},
    {"tobyrb", forms::kTobyrb, {}},
    {"tobyrc", forms::kTobyrc, {}},
    {"tobyrd", forms::kTobyrd, {}},
    {"tobyre", forms::kTobyre, {}},
    {"tobyrf", forms::kTobyrf, {}},
    {"tobyrg", forms::kTobyrg, {}},
    {"tobyrh", forms::kTobyrh, {}},
    {"tobyri", forms::kTobyri, {}},
    {"tobyrj", forms::kTobyrj, {}},
    {"toeefr", forms::kToeefr, {}},
    {"toejac", forms::kToejac, {}},
    {"torcaa", forms::kTorcaa, "Form_torcaa"},
    {"torcab", forms::kTorcab, "Form_torcaa"},
    {"torcac", forms::kTorcac, "Form_torcaa"},
    {"torcad", forms::kTorcad, "Form_torcaa"},
    {"torcae", forms::kTorcae, "Form_torcaa"},
    {"torcaf", forms::kTorcaf, "Form_torcaa"},
    {"torcag", forms::kTorcag, "Form_torcaa"},
    {"torcah", forms::kTorcah, "Form_torcaa"},
    {"torcai", forms::kTorcai, "Form_torcaa"},
    {"torcaj", forms::kTorcaj, "Form_torcaa"},
    {"torcaw", forms::kTorcaw, "Form_torcaa"},
    {"torcax", forms::kTorcax, "Form_torcaa"},
    {"torcay", forms::kTorcay, "Form_torcaa"},
    {"torcaz", forms::kTorcaz, "Form_torcaa"},
    {"torcba", forms::kTorcba, "Form_torcaa"},
    {"torcbb", forms::kTorcbb, "Form_torcaa"},
    {"torcbc", forms::kTorcbc, "Form_torcaa"},
    {"torcbd", forms::kTorcbd, "Form_torcaa"},
    {"torcbe", forms::kTorcbe, "Form_torcaa"},
    {"torcbf", forms::kTorcbf, "Form_torcaa"},
    {"torcbg", forms::kTorcbg, "Form_torcaa"},
    {"torcbh", forms::kTorcbh, "Form_torcaa"},
    {"torcbu", forms::kTorcbu, "Form_torcaa"},
    {"torcbj", forms::kTorcbj, "Form_torcaa"},
    {"torcbw", forms::kTorcbw, "Form_torcaa"},
    {"torcbx", forms::kTorcbx, "Form_torcaa"},
    {"torcby", forms::kTorcby, "Form_torcaa"},
    {"torcbz", forms::kTorcbz, "Form_torcaa"},
    {"torcca", forms::kTorcca, "Form_torcaa"},
    {"torccf", forms::kTorccf, "Form_torcaa"},
    {"torccx", forms::kTorccx, "Form_torcaa"},
    {"torccz", forms::kTorccz, "Form_torcaa"},
    {"torcfa", forms::kTorcfa, "Form_torcaa"},
    {"torcfb", forms::kTorcfb, "Form_torcaa"},
    {"torcfc", forms::kTorcfc, "Form_torcaa"},
    {"torcfd", forms::kTorcfd, "Form_torcaa"},
    {"torcfe", forms::kTorcfe, "Form_torcaa"},
    {"torcff", forms::kTorcff, "Form_torcaa"},
    {"torcfg", forms::kTorcfg, "Form_torcaa"},
    {"torcfh", forms::kTorcfh, "Form_torcaa"},
    {"torcfi", forms::kTorcfi, "Form_torcaa"},
    {"torcfj", forms::kTorcfj, "Form_torcaa"},
    {"torcfw", forms::kTorcfw, "Form_torcaa"},
    {"torcfx", forms::kTorcfx, "Form_torcaa"},
    {"torcfy", forms::kTorcfy, "Form_torcaa"},
    {"torcfz", forms::kTorcfz, "Form_torcaa"},
    {"torcon", forms::kTorcon, {}},
    {"torcpa", forms::kTorcpa, "Form_torcaa"},
    {"torcpb", forms::kTorcpb, "Form_torcaa"},
    {"torcpc", forms::kTorcpc, "Form_torcaa"},
    {"torcpd", forms::kTorcpd, "Form_torcaa"},
    {"torcpe", forms::kTorcpe, "Form_torcaa"},
    {"torcpf", forms::kTorcpf, "Form_torcaa"},
    {"torcpg", forms::kTorcpg, "Form_torcaa"},
    {"torcph", forms::kTorcph, "Form_torcaa"},
    {"torcpu", forms::kTorcpu, "Form_torcaa"},
    {"torcpj", forms::kTorcpj, "Form_torcaa"},
    {"torcpw", forms::kTorcpw, "Form_torcaa"},
    {"torcpx", forms::kTorcpx, "Form_torcaa"},
    {"torcpy", forms::kTorcpy, "Form_torcaa"},
    {"torcpz", forms::kTorcpz, "Form_torcaa"},
    {"torcra", forms::kTorcra, "Form_torcaa"},
    {"tordcc", forms::kTordcc, {}},
    {"tordcp", forms::kTordcp, {}},
    {"tordef", forms::kTordef, "Form_tordef"},
    {"tordgn", forms::kTordgn, {}},
    {"tordsn", forms::kTordsn, "Form_tordsn"},
    {"torfa", forms::kTorfa, "Form_torfa"},
    {"torfaa", forms::kTorfaa, "Form_torfaa"},
    {"torfaz", forms::kTorfaz, "Form_torfaz"},
    {"torflm", forms::kTorflm, {}},
    {"torqca", forms::kTorqca, {}},
    {"torres", forms::kTorres, {}},
    {"torrrs", forms::kTorrrs, "Form_torrrs"},
    {"tortha", forms::kTortha, "Form_tortha"},
    {"torthb", forms::kTorthb, "Form_torthb"},
    {"torthc", forms::kTorthc, "Form_torthc"},
    {"torthd", forms::kTorthd, "Form_torthd"},
    {"torthe", forms::kTorthe, "Form_torthe"},
    {"torthf", forms::kTorthf, "Form_torthf"},
    {"torthg", forms::kTorthg, "Form_torthg"},
    {"torthh", forms::kTorthh, "Form_torthh"},
    {"tortsb", forms::kTortsb, "Form_tortsb"},
    {"tortsc", forms::kTortsc, "Form_tortsc"},
    {"tortsd", forms::kTortsd, "Form_tortsd"},
    {"tortse", forms::kTortse, "Form_tortse"},
    {"tortsf", forms::kTortsf, "Form_tortsf"},
    {"tortsg", forms::kTortsg, "Form_tortsg"},
    {"tortsh", forms::kTortsh, "Form_tortsh"},
    {"tortsi", forms::kTortsi, "Form_tortsi"},
    {"tortsn", forms::kTortsn, "Form_tortsn"},
    {"tortso", forms::kTortso, "Form_tortso"},
    {"tosjac", forms::kTosjac, {}},
    {"tovaut", forms::kTovaut, {}},
    {"tovdec", forms::kTovdec, {}},
    {"tovins", forms::kTovins, {}},
    {"tovlab", forms::kTovlab, {}},
    {"tovlec", forms::kTovlec, {}},
    {"tovlef", forms::kTovlef, {}},
    {"tovlet", forms::kTovlet, {}},
    {"tovudl", forms::kTovudl, {}},
    {"towabl", forms::kTowabl, "Form_towabl"},
    {"towadd", forms::kTowadd, "Form_towadd"},
    {"towala", forms::kTowala, "Form_towala"},
    {"towalr", forms::kTowalr, {}},
    {"towama", forms::kTowama, "Form_towama"},
    {"towamt", forms::kTowamt, "Form_towamt"},
    {"towast", forms::kTowast, {}},
    {"towaut", forms::kTowaut, "Form_towaut"},
    {"towbcr", forms::kTowbcr, {}},
    {"towbct", forms::kTowbct, {}},
    {"towbil", forms::kTowbil, "Form_towbil"},
    {"towbus", forms::kTowbus, "Form_towbus"},
    {"towcap", forms::kTowcap, "Form_towcap"},
    {"towcil", forms::kTowcil, {}},
    {"towcla", forms::kTowcla, {}},
    {"towcld", forms::kTowcld, "Form_towcld"},
    {"towcls", forms::kTowcls, "Form_towcls"},
    {"towclt", forms::kTowclt, {}},
    {"towcom", forms::kTowcom, "Form_towcom"},
    {"towcpp", forms::kTowcpp, "Form_towcpp"},
    {"towcra", forms::kTowcra, "Form_towcra"},
    {"towcrb", forms::kTowcrb, {}},
    {"towcrc", forms::kTowcrc, "Form_towcrc"},
    {"towcrd", forms::kTowcrd, "Form_towcrd"},
    {"towcre", forms::kTowcre, "Form_towcre"},
    {"towcrg", forms::kTowcrg, "Form_towcrg"},
    {"towcrh", forms::kTowcrh, "Form_towcrh"},
    {"towcri", forms::kTowcri, "Form_towcri"},
    {"towcrj", forms::kTowcrj, {}},
    {"towcrk", forms::kTowcrk, {}},
    {"towcrl", forms::kTowcrl, {}},
    {"towctb", forms::kTowctb, {}},
    {"towddr", forms::kTowddr, "Form_towddr"},
    {"towdec", forms::kTowdec, "Form_towdec"},
    {"towdep", forms::kTowdep, "Form_towdep"},
    {"towdft", forms::kTowdft, "Form_towdft"},
    {"towdis", forms::kTowdis, "Form_towdis"},
    {"towdon", forms::kTowdon, "Form_towdon"},
    {"towdpr", forms::kTowdpr, "Form_towdpr"},
    {"toweaa", forms::kToweaa, "Form_toweaa"},
    {"toweab", forms::kToweab, "Form_toweaa"},
    {"toweac", forms::kToweac, "Form_toweaa"},
    {"towead", forms::kTowead, "Form_toweaa"},
    {"toweae", forms::kToweae, "Form_toweaa"},
    {"toweaf", forms::kToweaf, "Form_toweaa"},
    {"toweag", forms::kToweag, "Form_toweaa"},
    {"toweah", forms::kToweah, "Form_toweaa"},
    {"toweai", forms::kToweai, "Form_toweaa"},
    {"toweaj", forms::kToweaj, "Form_toweaa"},
    {"toweaw", forms::kToweaw, "Form_toweaa"},
    {"toweax", forms::kToweax, "Form_toweaa"},
    {"toweay", forms::kToweay, "Form_toweaa"},
    {"toweaz", forms::kToweaz, "Form_toweaa"},
    {"toweba", forms::kToweba, "Form_toweaa"},
    {"towebb", forms::kTowebb, "Form_toweaa"},
    {"towebc", forms::kTowebc, "Form_toweaa"},
    {"towebd", forms::kTowebd, "Form_toweaa"},
    {"towebe", forms::kTowebe, "Form_toweaa"},
    {"towebf", forms::kTowebf, "Form_toweaa"},
    {"towebg", forms::kTowebg, "Form_toweaa"},
    {"towebh", forms::kTowebh, "Form_toweaa"},
    {"towebi", forms::kTowebi, "Form_toweaa"},
    {"towebj", forms::kTowebj, "Form_toweaa"},
    {"towebw", forms::kTowebw, "Form_toweaa"},
    {"towebx", forms::kTowebx, "Form_toweaa"},
    {"toweby", forms::kToweby, "Form_toweaa"},
    {"towebz", forms::kTowebz, "Form_toweaa"},
    {"toweca", forms::kToweca, "Form_toweaa"},
    {"towecf", forms::kTowecf, "Form_toweaa"},
    {"towecx", forms::kTowecx, "Form_toweaa"},
    {"towecz", forms::kTowecz, "Form_toweaa"},
    {"towefa", forms::kTowefa, "Form_toweaa"},
    {"towefb", forms::kTowefb, "Form_toweaa"},
    {"towefc", forms::kTowefc, "Form_toweaa"},
    {"towefd", forms::kTowefd, "Form_toweaa"},
    {"towefe", forms::kTowefe, "Form_toweaa"},
    {"toweff", forms::kToweff, "Form_toweaa"},
    {"towefg", forms::kTowefg, "Form_toweaa"},
    {"towefh", forms::kTowefh, "Form_toweaa"},
    {"towefi", forms::kTowefi, "Form_toweaa"},
    {"towefj", forms::kTowefj, "Form_toweaa"},
    {"towefl", forms::kTowefl, "Form_towefl"},
    {"towefw", forms::kTowefw, "Form_toweaa"},
    {"towefx", forms::kTowefx, "Form_toweaa"},
    {"towefy", forms::kTowefy, "Form_toweaa"},
    {"towefz", forms::kTowefz, "Form_toweaa"},
    {"towegq", forms::kTowegq, {}},
    {"towegt", forms::kTowegt, "Form_towegt"},
    {"towemp", forms::kTowemp, "Form_towemp"},
    {"towepa", forms::kTowepa, "Form_toweaa"},
    {"towepb", forms::kTowepb, "Form_toweaa"},
    {"towepc", forms::kTowepc, "Form_toweaa"},
    {"towepd", forms::kTowepd, "Form_toweaa"},
    {"towepe", forms::kTowepe, "Form_toweaa"},
    {"towepf", forms::kTowepf, "Form_toweaa"},
    {"towepg", forms::kTowepg, "Form_toweaa"},
    {"toweph", forms::kToweph, "Form_toweaa"},
    {"towepi", forms::kTowepi, "Form_toweaa"},
    {"towepj", forms::kTowepj, "Form_toweaa"},
    {"towepw", forms::kTowepw, "Form_toweaa"},
    {"towepx", forms::kTowepx, "Form_toweaa"},
    {"towepy", forms::kTowepy, "Form_toweaa"},
    {"towepz", forms::kTowepz, "Form_toweaa"},
    {"towera", forms::kTowera, "Form_toweaa"},
    {"towern", forms::kTowern, "Form_towern"},
    {"towfa", forms::kTowfa, "Form_towfa"},
    {"towfaa", forms::kTowfaa, "Form_towfaa"},
    {"towfac", forms::kTowfac, "Form_towfac"},
    {"towfat", forms::kTowfat, {}},
    {"towfis", forms::kTowfis, "Form_towfis"},
    {"towfit", forms::kTowfit, {}},
    {"towflm", forms::kTowflm, "Form_towflm"},
    {"towfrm", forms::kTowfrm, "Form_towfrm"},
    {"towgst", forms::kTowgst, "Form_towgst"},
    {"towhlp", forms::kTowhlp, {}},
    {"towidt", forms::kTowidt, "Form_towidt"},
    {"towins", forms::kTowins, "Form_towins"},
    {"towint", forms::kTowint, "Form_towint"},
    {"towinv", forms::kTowinv, "Form_towinv"},
    {"towitc", forms::kTowitc, "Form_towitc"},
    {"towjac", forms::kTowjac, "Form_towjac"},
    {"towlet", forms::kTowlet, "Form_towlet"},
    {"towli", forms::kTowli, "Form_towli"},
    {"towlos", forms::kTowlos, "Form_towlos"},
    {"towlsc", forms::kTowlsc, "Form_towlsc"},
    {"towlsf", forms::kTowlsf, "Form_towlsf"},
    {"towmar", forms::kTowmar, "Form_towmar"},
    {"towmed", forms::kTowmed, "Form_towmed"},
    {"towmia", forms::kTowmia, "Form_towmia"},
    {"towmib", forms::kTowmib, "Form_towmia"},
    {"towmic", forms::kTowmic, "Form_towmia"},
    {"towmid", forms::kTowmid, "Form_towmia"},
    {"towmie", forms::kTowmie, "Form_towmia"},
    {"towmif", forms::kTowmif, "Form_towmia"},
    {"towmig", forms::kTowmig, "Form_towmia"},
    {"towmih", forms::kTowmih, "Form_towmia"},
    {"towmii", forms::kTowmii, "Form_towmia"},
    {"towmij", forms::kTowmij, "Form_towmia"},
    {"towmin", forms::kTowmin, "Form_towmin"},
    {"towmla", forms::kTowmla, {}},
    {"towmlf", forms::kTowmlf, {}},
    {"towmlt", forms::kTowmlt, {}},
    {"townor", forms::kTownor, "Form_townor"},
    {"townti", forms::kTownti, {}},
    {"towoet", forms::kTowoet, "Form_towoet"},
    {"towoex", forms::kTowoex, {}},
    {"towone", forms::kTowone, {}},
    {"towont", forms::kTowont, "Form_towont"},
    {"towotd", forms::kTowotd, {}},
    {"towoti", forms::kTowoti, "Form_towoti"},
    {"towotp", forms::kTowotp, "Form_towotp"},
    {"towovr", forms::kTowovr, "Form_towovr"},
    {"towpen", forms::kTowpen, "Form_towpen"},
    {"towpbr", forms::kTowpbr, {}},
    {"towpip", forms::kTowpip, {}},
    {"towprf", forms::kTowprf, "Form_towprf"},
    {"towpri", forms::kTowpri, {}},
    {"towpro", forms::kTowpro, "Form_towpro"},
    {"towpv", forms::kTowpv, "Form_towpv"},
    {"towqqo", forms::kTowqqo, {}},
    {"towrec", forms::kTowrec, "Form_towrec"},
    {"towres", forms::kTowres, "Form_towres"},
    {"towrex", forms::kTowrex, {}},
    {"towrfl", forms::kTowrfl, "Form_towrfl"},
    {"towrip", forms::kTowrip, {}},
    {"towrnt", forms::kTowrnt, "Form_towrnt"},
    {"towrpi", forms::kTowrpi, "Form_towrpi"},
    {"towrpp", forms::kTowrpp, "Form_towrpp"},
    {"towrpt", forms::kTowrpt, {}},
    {"towrrs", forms::kTowrrs, "Form_towrrs"},
    {"towrss", forms::kTowrss, "Form_towrss"},
    {"towsar", forms::kTowsar, "Form_towsar"},
    {"towsev", forms::kTowsev, {}},
    {"towsix", forms::kTowsix, "Form_towsix"},
    {"towsnd", forms::kTowsnd, "Form_towsnd"},
    {"towssf", forms::kTowssf, "Form_towssf"},
    {"towstc", forms::kTowstc, {}},
    {"towsum", forms::kTowsum, "Form_towsum"},
    {"towtab", forms::kTowtab, "Form_towtab"},
    {"towtcm", forms::kTowtcm, "Form_towtcm"},
    {"towtcn", forms::kTowtcn, {}},
    {"towtha", forms::kTowtha, "Form_towtha"},
    {"towthb", forms::kTowthb, "Form_towthb"},
    {"towthc", forms::kTowthc, "Form_towthc"},
    {"towthd", forms::kTowthd, "Form_towthd"},
    {"towthe", forms::kTowthe, "Form_towthe"},
    {"towthf", forms::kTowthf, "Form_towthf"},
    {"towthg", forms::kTowthg, "Form_towthg"},
    {"towthh", forms::kTowthh, "Form_towthh"},
    {"towtia", forms::kTowtia, "Form_towtia"},
    {"towtks", forms::kTowtks, "Form_towtks"},
    {"towtre", forms::kTowtre, "Form_towtre"},
    {"towtrn", forms::kTowtrn, "Form_towtrn"},
    {"towtsa", forms::kTowtsa, "Form_towtsa"},
    {"towtsb", forms::kTowtsb, "Form_towtsb"},
    {"towtsc", forms::kTowtsc, "Form_towtsc"},
    {"towtsd", forms::kTowtsd, "Form_towtsd"},
    {"towtse", forms::kTowtse, "Form_towtse"},
    {"towtsf", forms::kTowtsf, "Form_towtsf"},
    {"towtsg", forms::kTowtsg, "Form_towtsg"},
    {"towtsh", forms::kTowtsh, "Form_towtsh"},
    {"towtsi", forms::kTowtsi, "Form_towtsi"},
    {"towtsl", forms::kTowtsl, "Form_towtsl"},
    {"towtsm", forms::kTowtsm, "Form_towtsm"},
    {"towtsn", forms::kTowtsn, "Form_towtsn"},
    {"towtso", forms::kTowtso, "Form_towtso"},
    {"towtwo", forms::kTowtwo, "Form_towtwo"},
    {"towtxd", forms::kTowtxd, "Form_towtxd"},
    {"toycaa", forms::kToycaa, {}},
    {"toycab", forms::kToycab, {}},
    {"toycac", forms::kToycac, {}},
    {"toycad", forms::kToycad, {}},
    {"toycae", forms::kToycae, {}},
    {"toycaf", forms::kToycaf, {}},
    {"toycag", forms::kToycag, {}},
    {"toycah", forms::kToycah, {}},
    {"toycai", forms::kToycai, {}},
    {"toycaj", forms::kToycaj, {}},
    {"toycaw", forms::kToycaw, {}},
    {"toycax", forms::kToycax, {}},
    {"toycay", forms::kToycay, {}},
    {"toycaz", forms::kToycaz, {}},
    {"toycba", forms::kToycba, {}},
    {"toycbb", forms::kToycbb, {}},
    {"toycbc", forms::kToycbc, {}},
    {"toycbd", forms::kToycbd, {}},
    {"toycbe", forms::kToycbe, {}},
    {"toycbf", forms::kToycbf, {}},
    {"toycbg", forms::kToycbg, {}},
    {"toycbh", forms::kToycbh, {}},
    {"toycbi", forms::kToycbi, {}},
    {"toycbj", forms::kToycbj, {}},
    {"toycbz", forms::kToycbz, {}},
    {"toycby", forms::kToycby, {}},
    {"toycbx", forms::kToycbx, {}},
    {"toycbw", forms::kToycbw, {}},
    {"toycca", forms::kToycca, {}},
    {"toyccf", forms::kToyccf, {}},
    {"toyccx", forms::kToyccx, {}},
    {"toyccz", forms::kToyccz, {}},
    {"toycfa", forms::kToycfa, {}},
    {"toycfb", forms::kToycfb, {}},
    {"toycfc", forms::kToycfc, {}},
    {"toycfd", forms::kToycfd, {}},
    {"toycfe", forms::kToycfe, {}},
    {"toycff", forms::kToycff, {}},
    {"toycfg", forms::kToycfg, {}},
    {"toycfh", forms::kToycfh, {}},
    {"toycfi", forms::kToycfi, {}},
    {"toycfj", forms::kToycfj, {}},
    {"toycfw", forms::kToycfw, {}},
    {"toycfx", forms::kToycfx, {}},
    {"toycfy", forms::kToycfy, {}},
    {"toycfz", forms::kToycfz, {}},
    {"toycpa", forms::kToycpa, {}},
    {"toycpb", forms::kToycpb, {}},
    {"toycpc", forms::kToycpc, {}},
    {"toycpd", forms::kToycpd, {}},
    {"toycpe", forms::kToycpe, {}},
    {"toycpf", forms::kToycpf, {}},
    {"toycpg", forms::kToycpg, {}},
    {"toycph", forms::kToycph, {}},
    {"toycpi", forms::kToycpi, {}},
    {"toycpj", forms::kToycpj, {}},
    {"toycpz", forms::kToycpz, {}},
    {"toycpy", forms::kToycpy, {}},
    {"toycpx", forms::kToycpx, {}},
    {"toycpw", forms::kToycpw, {}},
    {"toycra", forms::kToycra, {}},
    {"tozeaa", forms::kTozeaa, {}},
    {"tozeab", forms::kTozeab, {}},
    {"tozeac", forms::kTozeac, {}},
    {"tozead", forms::kTozead, {}},
    {"tozeae", forms::kTozeae, {}},
    {"tozeaf", forms::kTozeaf, {}},
    {"tozeag", forms::kTozeag, {}},
    {"tozeah", forms::kTozeah, {}},
    {"tozeai", forms::kTozeai, {}},
    {"tozeaj", forms::kTozeaj, {}},
    {"tozeaw", forms::kTozeaw, {}},
    {"tozeax", forms::kTozeax, {}},
    {"tozeay", forms::kTozeay, {}},
    {"tozeaz", forms::kTozeaz, {}},
    {"tozeba", forms::kTozeba, {}},
    {"tozebb", forms::kTozebb, {}},
    {"tozebc", forms::kTozebc, {}},
    {"tozebd", forms::kTozebd, {}},
    {"tozebe", forms::kTozebe, {}},
    {"tozebf", forms::kTozebf, {}},
    {"tozebg", forms::kTozebg, {}},
    {"tozebh", forms::kTozebh, {}},
    {"tozebi", forms::kTozebi, {}},
    {"tozebj", forms::kTozebj, {}},
    {"tozebz", forms::kTozebz, {}},
    {"tozeby", forms::kTozeby, {}},
    {"tozebx", forms::kTozebx, {}},
    {"tozebw", forms::kTozebw, {}},
    {"tozeca", forms::kTozeca, {}},
    {"tozecf", forms::kTozecf, {}},
    {"tozecx", forms::kTozecx, {}},
    {"tozecz", forms::kTozecz, {}},
    {"tozefa", forms::kTozefa, {}},
    {"tozefb", forms::kTozefb, {}},
    {"tozefc", forms::kTozefc, {}},
    {"tozefd", forms::kTozefd, {}},
    {"tozefe", forms::kTozefe, {}},
    {"tozeff", forms::kTozeff, {}},
    {"tozefg", forms::kTozefg, {}},
    {"tozefh", forms::kTozefh, {}},
    {"tozefi", forms::kTozefi, {}},
    {"tozefj", forms::kTozefj, {}},
    {"tozefw", forms::kTozefw, {}},
    {"tozefx", forms::kTozefx, {}},
    {"tozefy", forms::kTozefy, {}},
    {"tozefz", forms::kTozefz, {}},
    {"tozepa", forms::kTozepa, {}},
    {"tozepb", forms::kTozepb, {}},
    {"tozepc", forms::kTozepc, {}},
    {"tozepd", forms::kTozepd, {}},
    {"tozepe", forms::kTozepe, {}},
    {"tozepf", forms::kTozepf, {}},
    {"tozepg", forms::kTozepg, {}},
    {"tozeph", forms::kTozeph, {}},
    {"tozepi", forms::kTozepi, {}},
    {"tozepj", forms::kTozepj, {}},
    {"tozepz", forms::kTozepz, {}},
    {"tozepy", forms::kTozepy, {}},
    {"tozepx", forms::kTozepx, {}},
    {"tozepw", forms::kTozepw, {}},
    {"tozmia", forms::kTozmia, {}},
    {"tozmib", forms::kTozmib, {}},
    {"tozmic", forms::kTozmic, {}},
    {"tozmid", forms::kTozmid, {}},
    {"tozmie", forms::kTozmie, {}},
    {"tozmif", forms::kTozmif, {}},
    {"tozmig", forms::kTozmig, {}},
    {"tozmih", forms::kTozmih, {}},
    {"tozmii", forms::kTozmii, {}},
    {"tozmij", forms::kTozmij, {}},
    {"toxcsc", 15052, {}},
    {"toxnsa", 15040, {}},
    {"toxnsb", 15040, {}},
    {"toxnsc", 15040, {}},
    {"toxoht", 15042, {}},
    {"toxsra", 15092, {}},
    {"topala", 15183, {}},
    {"topalb", 15183, {}},
    {"topbil", 15192, {}},
    {"topbll", 15692, {}},
    {"topcld", 15197, {}},
    {"topddr", 15214, {}},
    {"topjac", 15242, {}},
    {"topjjm", 15742, {}},
    {"topjjn", 16242, {}},
    {"topjjo", 16742, {}},
    {"toprpt", 15351, {}},
    {"toptrm", 15875, {}},
    {"toptrn", 15375, {}},
    {"lsan31", 2374, {}},
    {"lsana1", 2271, {}},
    {"lsanb1", 2272, {}},
    {"lsanc1", 2273, {}},
    {"lsanc2", 2773, {}},
    {"lsanc3", 3273, {}},
    {"lsand1", 2275, {}},
    {"lsang1", 2276, {}},
    {"lsann1", 1759, {}},
    {"lsann2", 1889, {}},
    {"lsann3", 1874, {}},
    {"lsann4", 1739, {}},
    {"lsann5", 1856, {}},
    {"lsan7t", 1855, {}},
    {"lsan8t", 1724, {}},
    {"lsaq8t", 1723, {}},
    {"lsanna", 1771, {}},
    {"lsannb", 1772, {}},
    {"lsannc", 1773, {}},
    {"lsannd", 1775, {}},
    {"lsanne", 1778, {}},
    {"lsannf", 1782, {}},
    {"lsanng", 1776, {}},
    {"lsannh", 1779, {}},
    {"lsp128", 1580, {}},
    {"lsp801", 1858, {}},
    {"lsp802", 2358, {}},
    {"lsp803", 2858, {}},
    {"lst183", 1509, {}},
    {"lst1ca", 1703, {}},
    {"lst1co", 1706, {}},
    {"lst1cs", 1704, {}},
    {"lst1k1", 2373, {}},
    {"lst1ks", 1873, {}},
    {"lst101", 1742, {}},
    {"lst102", 2242, {}},
    {"lst103", 2742, {}},
    {"lst104", 3242, {}},
    {"lstcbc", 1702, {}},
    {"lstcma", 1705, {}},
    {"lstcnb", 1707, {}},
    {"lstcnf", 1710, {}},
    {"lstcns", 1708, {}},
    {"lstcnt", 1712, {}},
    {"lstcpe", 1709, {}},
    {"lstcyu", 1711, {}},
    {"lstma1", 2205, {}},
    {"lstp1w", 1563, {}},
    {"lstp1x", 2063, {}},
    {"lstp1y", 1847, {}},
    {"lstp11", 1797, {}},
    {"lstp12", 2297, {}},
    {"lstp13", 2797, {}},
    {"lstp14", 3297, {}},
    {"lsttbc", 1691, {}},
    {"lsttco", 1760, {}},
    {"lsttma", 1865, {}},
    {"lsttns", 1866, {}},
};

// Ties the table to the size constant from the header. Registry indexes, the installed-routine
// array and the loops below run to kFormRegistrySize, so a row added to or dropped from kRegistry
// without changing that constant stops the build here instead of leaving a slot short or a row
// unread.
static_assert(std::size(kRegistry) == kFormRegistrySize);

// Installed routines by registry index; filled by InstallFormRoutine.
std::array<FormRoutine, kFormRegistrySize>& InstalledRoutines()
{
    // A local static is built on the first call, so a start-up initialiser in another source file
    // can install a routine without depending on the order in which files are initialised. The
    // braces make every slot start out null, which the lookups report as not installed. The
    // language guards only this first construction. Later reads and writes of the slots take no
    // lock, so installing has to be finished before other threads look routines up.
    static std::array<FormRoutine, kFormRegistrySize> routines{};
    return routines;
}

// Lowers the ASCII letters A to Z and passes digits, lower case letters and other characters
// through unchanged, so 'Q' becomes 'q' and '8' stays '8'. It does not depend on the locale, and
// it can run in a constant expression, which the compile-time code table needs.
constexpr char FoldLetter(char c)
{
    // The arithmetic is done in int, hence the cast back to char. For 'C' it gives 'C' - 'A' +
    // 'a', that is 2 places after 'a', which is 'c'.
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

// Compares two codes without regard to letter case, so "TOWBIL" equals "towbil". Codes are not
// padded or trimmed: "torfa" and "torfaa" are different codes, and so is a code with a trailing
// blank.
constexpr bool CodesEqual(std::string_view a, std::string_view b)
{
    // Has to come before the loop, which runs over the length of a and reads b at the same
    // positions. With a shorter b it would read past the end, and with a longer b a mere prefix
    // would count as equal.
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        // Both sides are folded, so neither the caller's text nor the table's spelling needs to be
        // in lower case already.
        if (FoldLetter(a[i]) != FoldLetter(b[i])) return false;
    }
    return true;
}

// The lookups go through tables computed from the registry when the
// program is compiled: registry index by form number, and open-addressed
// hashes of the codes (letters folded) and of the routine names giving the
// index of the first entry with each. kNoEntry marks an empty place.
constexpr std::uint16_t kNoEntry = 0xFFFF;

// Finds the largest number in the registry while compiling, so that the table indexed by number
// can be sized from the data. A new entry with a higher number enlarges that table without any
// other edit.
constexpr std::uint32_t HighestRegistryNumber()
{
    std::uint32_t highest = 0;
    // The template argument is spelled out so that the running maximum and the entry's number are
    // both converted to one type; std::max cannot deduce its type from two arguments of different
    // types.
    for (const auto& entry : kRegistry) highest = std::max<std::uint32_t>(highest, entry.number);
    return highest;
}

// At least 16742, the number of topjjo, which makes the table by number 16743 places or more at
// two bytes each. A single entry with a much larger number would grow the table in proportion,
// since the gaps between numbers take up places too.
constexpr std::uint32_t kHighestNumber = HighestRegistryNumber();

// First registry index of every number from 0 to the highest.
constexpr std::array<std::uint16_t, kHighestNumber + 1> MakeIndexByNumber()
{
    std::array<std::uint16_t, kHighestNumber + 1> index{};
    // Marks every number as unused before the entries are written. The zeros left by the braces
    // would not do, because 0 is a valid registry index, that of toaadj, and every gap in the
    // numbering would then be answered with that form.
    for (auto& place : index) place = kNoEntry;
    // Walks the registry from the last entry to the first, so that where entries share a number
    // the earliest one is written last and stays. For 15040 the writes come from toxnsc, toxnsb
    // and then toxnsa, and toxnsa remains. The test compares i before lowering it, so the body
    // sees the last index down to 0 and the unsigned counter does not wrap into a further round. A
    // forward loop would make the last entry win and change what GetFormCode returns.
    for (std::size_t i = kFormRegistrySize; i-- > 0;) index[kRegistry[i].number] = static_cast<std::uint16_t>(i);
    return index;
}

// Evaluated by the compiler, so the finished table is constant data that can be read even by
// initialisers that run before main. An out-of-range write while filling it would be a compile
// error rather than a run-time fault.
constexpr auto kIndexByNumber = MakeIndexByNumber();

constexpr std::size_t kHashSize = 2048;  // a power of two, well above the 790 codes
// Keeps more than half of the places empty. The probing loops end at an empty place, so free
// places are what makes a search for an unknown key stop, and a sparse table also keeps the runs
// of occupied places short. With 790 entries the test is 2048 > 1580. It holds up to 1023 entries;
// at 1024 it fails and kHashSize has to be raised, to the next power of two.
static_assert(kHashSize > 2 * kFormRegistrySize);

// Codes are hashed and compared with their letters folded, routine names
// as they are.
enum class Key { kCode, kRoutine };

// Picks the text an entry is indexed under. Building a table and searching it both go through this
// function, so they cannot disagree about which field is meant. The routine name may be empty, as
// it is for toachk, and MakeIndexByKey leaves such entries out.
constexpr std::string_view KeyOf(const FormRegistryEntry& entry, Key key)
{
    return key == Key::kCode ? entry.code : entry.routine;
}

// Has to agree with HashOf: two keys that are equal here must also hash alike, or a search would
// start at another place and could miss an entry that is present. For codes both functions fold
// the letters, for routine names neither does. A change to one therefore needs the same change in
// the other.
constexpr bool KeysEqual(std::string_view a, std::string_view b, Key key)
{
    return key == Key::kCode ? CodesEqual(a, b) : a == b;
}

// Turns a key into the place where probing for it starts, from 0 to 2047. The same function runs
// in the compiler, when the tables are built, and in the program, when they are searched, so its
// result must depend on nothing but the text and the kind of key.
constexpr std::size_t HashOf(std::string_view text, Key key)
{
    // The type is unsigned and 32 bits wide on purpose: the multiplication below overflows
    // regularly and then simply wraps modulo 2 to the power 32. Overflow in a signed type would be
    // undefined and would be rejected during constant evaluation.
    std::uint32_t hash = 2166136261u;  // FNV-1a
    // Each byte is mixed in by exclusive or before the multiplication, which is the order that
    // FNV-1a prescribes. The cast to an unsigned byte matters for characters above 127: where char
    // is signed they would be negative, and sign extension would flip the upper 24 bits of the
    // hash as well, making the result differ between platforms.
    for (char c : text) hash = (hash ^ static_cast<std::uint8_t>(key == Key::kCode ? FoldLetter(c) : c)) * 16777619u;
    // Keeps the low 11 bits. This equals the remainder after division by kHashSize only because
    // that size is a power of two. For an empty text the loop does nothing and the starting value
    // alone gives place 1477.
    return hash & (kHashSize - 1);
}

// An open-addressed table giving the index of the first entry with each
// key; a later entry with the same key is never found.
constexpr std::array<std::uint16_t, kHashSize> MakeIndexByKey(Key key)
{
    std::array<std::uint16_t, kHashSize> places{};
    // As in the table by number, 0 is a real registry index, so empty places need a mark of their
    // own. The probing loops below and in IndexOfKey treat this mark as the end of a run.
    for (auto& place : places) place = kNoEntry;
    // The order matters here: going upwards, the first entry with a key claims the place, and
    // later entries with that key find it taken. The table by number reaches the same first-entry
    // rule by going downwards and overwriting.
    for (std::size_t i = 0; i < kFormRegistrySize; ++i) {
        const std::string_view text = KeyOf(kRegistry[i], key);
        // Entries without a routine name stay out of the routine table. Otherwise all of them
        // would share the empty key, and a search for an empty name would find toachk, the first
        // of them. The codes in the registry are all non-empty, so for the code table this test
        // skips nothing.
        if (text.empty()) continue;
        std::size_t at = HashOf(text, key);
        // Linear probing: from the hashed place, step forward until a place is empty or already
        // holds this key. The mask wraps the step, so place 2047 is followed by place 0. The test
        // for an empty place comes first because kNoEntry is no valid index into kRegistry.
        while (places[at] != kNoEntry && !KeysEqual(KeyOf(kRegistry[places[at]], key), text, key))
            at = (at + 1) & (kHashSize - 1);
        // When the loop stopped at an occupied place, that place holds an earlier entry with the
        // same key and is left alone. Form_toabua is entered with index 5 for toabua; toabub at
        // index 6 arrives at the same place and changes nothing. The cast loses nothing, since the
        // indexes stay far below 0xFFFF.
        if (places[at] == kNoEntry) places[at] = static_cast<std::uint16_t>(i);
    }
    return places;
}

// Answers FindFormNumber. The table holds registry indexes rather than form numbers, so a hit
// leads back to the full entry, whose code is then compared with the text that was asked for.
constexpr auto kIndexByCode = MakeIndexByKey(Key::kCode);
// Answers InstalledFormRoutine. It is much emptier than the code table, because a run of copy sets
// takes a single place: the entries that name Form_torcaa, for instance, are all represented by
// torcaa.
constexpr auto kIndexByRoutine = MakeIndexByKey(Key::kRoutine);

// Index of the first entry whose key equals `text`, kNoEntry when none.
std::uint16_t IndexOfKey(std::string_view text, Key key)
{
    // Both tables have the same type, so the choice yields the chosen table itself and the
    // reference binds to it without copying its 2048 places.
    const auto& places = key == Key::kCode ? kIndexByCode : kIndexByRoutine;
    // Follows the same path as MakeIndexByKey: same starting place, same step, same wrap. A key
    // that was entered is therefore met before the first empty place, and reaching an empty place
    // proves that it is absent. This relies on nothing being removed from the tables, as a place
    // emptied in the middle of a run would hide the keys behind it.
    for (std::size_t at = HashOf(text, key); places[at] != kNoEntry; at = (at + 1) & (kHashSize - 1)) {
        // The comparison is needed even at the hashed place itself, because different keys can
        // hash to one place and a displaced key can occupy the starting place of another.
        if (KeysEqual(KeyOf(kRegistry[places[at]], key), text, key)) return places[at];
    }
    return kNoEntry;
}

// Registry index of the first entry with exactly this number, kNoEntry when none.
std::uint16_t IndexOfNumber(std::uint32_t number)
{
    // The limit has to be tested before the table is read, since callers may pass any 32-bit
    // value; a negative number converted to unsigned becomes a very large one and is turned away
    // here too. A number within the limit that belongs to no entry, such as 15041 between toxnsa
    // and toxoht, gets kNoEntry from the table itself.
    return number <= kHighestNumber ? kIndexByNumber[number] : kNoEntry;
}

}  // namespace

// Gives a view of the constant table, not a copy. It stays valid for the whole run of the program,
// and an entry's position in it is the registry index used throughout this code.
std::span<const FormRegistryEntry> FormRegistry()
{
    return kRegistry;
}

// Goes from code to number through the code hash, ignoring letter case, so "TOXOHT" gives 15042.
// The way back through GetFormCode need not return the same code, because numbers can be shared:
// toxnsb gives 15040, and 15040 gives toxnsa.
std::uint16_t FindFormNumber(std::string_view code)
{
    // A C string argument stops at its NUL, as the table's codes do.
    code = code.substr(0, code.find('\0'));
    // Must use the shortened text, as a NUL left inside would count towards the length and the
    // hash and no entry would match. Text that is empty after the cut is also allowed: no entry
    // has an empty code, so the search ends without a hit.
    const std::uint16_t index = IndexOfKey(code, Key::kCode);
    // An unknown code is reported through the kNoFormNumber value rather than by an error, so
    // callers have to compare with it before they use the number.
    return index != kNoEntry ? kRegistry[index].number : kNoFormNumber;
}

// Goes from number to code by direct indexing. Where several entries share the number, the first
// in registry order answers: 15183 gives topala, not topalb. The returned view points into
// constant data, so callers may keep it.
std::string_view GetFormCode(std::uint32_t number)
{
    // Numbers from 4001 to 14999 are lowered by 2500 before the lookup: 4874 becomes 2374 and
    // gives lsan31, and 4205 becomes 1705 and gives lstcma. Both limits are exclusive, so 4000 and
    // 15000 are looked up as they are, and so are the page numbers from 15040 upwards. The shift
    // belongs to this lookup alone; GetFormRoutine takes its number unchanged.
    if (number > 4000 && number < 15000) number -= 2500;
    const std::uint16_t index = IndexOfNumber(number);
    // An empty view means that no entry has the number. It cannot be confused with a hit, because
    // every code in the registry has at least one character.
    return index != kNoEntry ? kRegistry[index].code : std::string_view();
}

// Goes from number to registry index and from there to the slot that InstallFormRoutine filled.
// The routine name plays no part at this point, which is why installing has to fill the slot of
// every entry that carries the name.
FormRoutine GetFormRoutine(std::uint32_t number)
{
    const std::uint16_t index = IndexOfNumber(number);
    // Null has three causes that the caller cannot tell apart: no entry has the number, the entry
    // names no routine, as with toachk, or the named routine has not been installed yet. Where
    // entries share a number, the slot of the first one decides.
    return index != kNoEntry ? InstalledRoutines()[index] : nullptr;
}

// Lists each routine name once, in the order of its first appearance in the registry, whether or
// not the routine is installed. The first fifteen entries, toaadj to toabuj, yield seven names,
// because toabua to toabue share one and toabuf to toabuj another.
std::vector<std::string_view> FormRoutineNames()
{
    std::vector<std::string_view> names;
    for (const auto& entry : kRegistry) {
        // The search covers all names collected so far, not just the last one, because entries
        // sharing a routine are not always neighbours: toatti names Form_toatta again after the
        // entries for Form_toatte. Each entry with a name searches the growing list, so callers
        // that need the names often should keep the result.
        if (!entry.routine.empty() && std::find(names.begin(), names.end(), entry.routine) == names.end())
            names.push_back(entry.routine);
    }
    return names;
}

// Stores the routine in the slot of every entry that carries the name, and returns whether there
// was one. Names are compared exactly, letter case included, as in the routine hash. Installing
// again under the same name replaces the earlier routine in all its slots and also returns true.
bool InstallFormRoutine(std::string_view name, FormRoutine routine)
{
    // The empty name has to be refused, because it would equal the empty routine field of every
    // entry without a routine and give them all this one. Null is refused so that true really
    // means a routine is in place; slots are cleared through UninstallFormRoutines instead.
    if (routine == nullptr || name.empty()) return false;
    bool bound = false;
    // Scans the whole registry and does not stop at the first match or at the end of a run.
    // Form_toacaa, for example, covers toacaa to toacaz and continues at toacga, with toacfd and
    // its own routine in between. The hash would find only the first of these entries.
    for (std::size_t i = 0; i < kFormRegistrySize; ++i) {
        if (kRegistry[i].routine == name) {
            InstalledRoutines()[i] = routine;
            bound = true;
        }
    }
    // False here means that no entry names this routine, for instance because the name is
    // misspelt; in that case no slot has been changed.
    return bound;
}

// Finds a routine by name instead of by form number. The name has to match exactly, as the routine
// hash does not fold letters, so "form_toaadj" finds nothing.
FormRoutine InstalledFormRoutine(std::string_view name)
{
    // Every entry naming a routine has it installed or none has.
    const std::uint16_t index = name.empty() ? kNoEntry : IndexOfKey(name, Key::kRoutine);
    // Looking at the first entry's slot is enough because InstallFormRoutine fills all slots of a
    // name in one call and UninstallFormRoutines clears all slots together. Code that set a single
    // slot would break this, and the answer could then differ from that of GetFormRoutine for
    // another form of the same run.
    return index != kNoEntry ? InstalledRoutines()[index] : nullptr;
}

// Lists the routine names that still have no routine, in registry order. An empty result means
// that every name in the registry has been installed; before the first installation the result
// equals FormRoutineNames. Entries that name no routine do not appear, although their slots are
// null as well.
std::vector<std::string_view> UninstalledFormRoutines()
{
    std::vector<std::string_view> names;
    for (std::string_view name : FormRoutineNames()) {
        // Each name is checked once through its first entry, so a missing routine shared by many
        // copy sets is reported as one name and not once for every form.
        if (InstalledFormRoutine(name) == nullptr) names.push_back(name);
    }
    return names;
}

// Puts the slots back to their state at program start. GetFormRoutine and InstalledFormRoutine
// then return null for every argument until routines are installed again, while the lookups
// between codes and numbers go on working, as they read only the constant tables.
void UninstallFormRoutines()
{
    // Clears every slot, not just the first one of each name, which keeps the slots of a shared
    // routine in step with each other.
    InstalledRoutines().fill(nullptr);
}

}  // namespace quillon
