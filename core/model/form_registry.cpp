// The form registry table and its lookups, and the table of installed form
// routines keyed by routine name. No Qt; the routines themselves live in the
// form-routine layer, which installs them at start-up.
#include "core/model/form_registry.h"

#include <algorithm>
#include <array>
#include <string>

namespace quillon {

namespace {

// Every form code in its fixed order: code, form number, routine name.
// Numbers 1 to 1023 are forms of a return, 1500 to 3297 and 15040 to 16742
// page numbers of printed page sets. A run of copy sets of one statement
// shares the routine named after its first code.
constexpr FormRegistryEntry kRegistry[] = {
    {"toaadj", 357, "Form_toaadj"},
    {"toaalm", 222, "Form_toaalm"},
    {"toaatc", 87, "Form_toaatc"},
    {"toaban", 88, "Form_toaban"},
    {"toabon", 89, "Form_toabon"},
    {"toabua", 24, "Form_toabua"},
    {"toabub", 500, "Form_toabua"},
    {"toabuc", 501, "Form_toabua"},
    {"toabud", 502, "Form_toabua"},
    {"toabue", 503, "Form_toabua"},
    {"toabuf", 391, "Form_toabuf"},
    {"toabug", 645, "Form_toabuf"},
    {"toabuh", 646, "Form_toabuf"},
    {"toabui", 647, "Form_toabuf"},
    {"toabuj", 648, "Form_toabuf"},
    {"toacaa", 134, "Form_toacaa"},
    {"toacab", 504, "Form_toacaa"},
    {"toacac", 505, "Form_toacaa"},
    {"toacad", 506, "Form_toacaa"},
    {"toacae", 507, "Form_toacaa"},
    {"toacaf", 896, "Form_toacaa"},
    {"toacag", 897, "Form_toacaa"},
    {"toacah", 898, "Form_toacaa"},
    {"toacai", 929, "Form_toacaa"},
    {"toacaj", 930, "Form_toacaa"},
    {"toacaw", 840, "Form_toacaa"},
    {"toacax", 839, "Form_toacaa"},
    {"toacay", 848, "Form_toacaa"},
    {"toacaz", 847, "Form_toacaa"},
    {"toacfd", 137, "Form_toacfd"},
    {"toacga", 508, "Form_toacaa"},
    {"toacgb", 509, "Form_toacaa"},
    {"toacgc", 510, "Form_toacaa"},
    {"toacgd", 511, "Form_toacaa"},
    {"toacge", 512, "Form_toacaa"},
    {"toacgf", 931, "Form_toacaa"},
    {"toacgg", 932, "Form_toacaa"},
    {"toacgh", 933, "Form_toacaa"},
    {"toacgi", 934, "Form_toacaa"},
    {"toacgj", 935, "Form_toacaa"},
    {"toacgw", 842, "Form_toacaa"},
    {"toacgx", 841, "Form_toacaa"},
    {"toacgy", 852, "Form_toacaa"},
    {"toacgz", 851, "Form_toacaa"},
    {"toachk", 20, {}},
    {"toacoa", 23, "Form_toacoa"},
    {"toacof", 393, "Form_toacof"},
    {"toacon", 287, "Form_toacon"},
    {"toacsb", 52, "Form_toacsb"},
    {"toadbl", 49, "Form_toadbl"},
    {"toadec", 135, "Form_toadec"},
    {"toadep", 90, "Form_toadep"},
    {"toadir", 18, "Form_toadir"},
    {"toadis", 19, "Form_toadis"},
    {"toaefa", 9, "Form_toaefa"},
    {"toaefp", 21, "Form_toaefp"},
    {"toaefr", 10, "Form_toaefr"},
    {"toaefs", 6, "Form_toaefs"},
    {"toaexp", 25, "Form_toaexp"},
    {"toafia", 26, "Form_toafia"},
    {"toafib", 513, "Form_toafia"},
    {"toafic", 514, "Form_toafia"},
    {"toafid", 515, "Form_toafia"},
    {"toafie", 516, "Form_toafia"},
    {"toafif", 399, "Form_toafif"},
    {"toafig", 795, "Form_toafif"},
    {"toafih", 668, "Form_toafif"},
    {"toafii", 669, "Form_toafif"},
    {"toafij", 670, "Form_toafif"},
    {"toaflm", 27, "Form_toaflm"},
    {"toafra", 28, "Form_toafra"},
    {"toafrb", 517, "Form_toafra"},
    {"toafrc", 518, "Form_toafra"},
    {"toafrd", 29, "Form_toafrd"},
    {"toafre", 519, "Form_toafrd"},
    {"toafrf", 395, "Form_toafrf"},
    {"toafrg", 713, "Form_toafrf"},
    {"toafrh", 714, "Form_toafrf"},
    {"toafri", 397, "Form_toafri"},
    {"toafrj", 715, "Form_toafri"},
    {"toafta", 30, "Form_toafta"},
    {"toaftb", 31, "Form_toaftb"},
    {"toaftc", 32, "Form_toaftb"},
    {"toaftd", 33, "Form_toaftb"},
    {"toafte", 34, "Form_toaftb"},
    {"toagsr", 35, "Form_toagsr"},
    {"toajac", 36, {}},
    {"toalab", 37, {}},
    {"toamed", 38, "Form_toamed"},
    {"toanrr", 39, "Form_toanrr"},
    {"toansa", 40, "Form_toansa"},
    {"toansb", 520, "Form_toansa"},
    {"toansc", 521, "Form_toansa"},
    {"toansf", 888, "Form_toansa"},
    {"toansg", 889, "Form_toansa"},
    {"toansh", 890, "Form_toansa"},
    {"toante", 41, {}},
    {"toaoht", 42, "Form_toaoht"},
    {"toaown", 43, "Form_toaown"},
    {"toapra", 44, "Form_toapra"},
    {"toaprb", 522, "Form_toapra"},
    {"toaprc", 523, "Form_toapra"},
    {"toaprd", 524, "Form_toapra"},
    {"toapre", 525, "Form_toapra"},
    {"toaprf", 401, "Form_toaprf"},
    {"toaprg", 690, "Form_toaprf"},
    {"toaprh", 691, "Form_toaprf"},
    {"toapri", 692, "Form_toaprf"},
    {"toaprj", 693, "Form_toaprf"},
    {"toaref", 83, "Form_toaref"},
    {"toares", 84, "Form_toares"},
    {"toarev", 85, "Form_toarev"},
    {"toarrs", 86, "Form_toarrs"},
    {"toasaa", 3, "Form_toasaa"},
    {"toasab", 1011, "Form_toasaa"},
    {"toasac", 1012, "Form_toasaa"},
    {"toasad", 1013, "Form_toasaa"},
    {"toasae", 1014, "Form_toasaa"},
    {"toasaf", 1015, "Form_toasaa"},
    {"toasfa", 17, {}},
    {"toasfb", 564, {}},
    {"toasfc", 565, {}},
    {"toasfd", 566, {}},
    {"toasfe", 567, {}},
    {"toasff", 568, {}},
    {"toashl", 91, "Form_toashl"},
    {"toasra", 92, "Form_toasra"},
    {"toasrb", 569, "Form_toasra"},
    {"toasrc", 570, "Form_toasra"},
    {"toasrd", 571, "Form_toasra"},
    {"toasre", 572, "Form_toasra"},
    {"toasrf", 573, "Form_toasra"},
    {"toasrg", 574, "Form_toasra"},
    {"toasrh", 575, "Form_toasra"},
    {"toasri", 576, "Form_toasra"},
    {"toasrj", 577, "Form_toasra"},
    {"toatha", 101, "Form_toatha"},
    {"toathb", 102, "Form_toathb"},
    {"toathc", 93, "Form_toathc"},
    {"toathd", 94, "Form_toathd"},
    {"toathe", 95, "Form_toathe"},
    {"toathf", 96, "Form_toathf"},
    {"toathg", 97, "Form_toathg"},
    {"toathh", 403, "Form_toathh"},
    {"toatie", 98, "Form_toatie"},
    {"toatim", 99, "Form_toatim"},
    {"toatlt", 100, "Form_toatlt"},
    {"toatrz", 104, {}},
    {"toatsb", 105, "Form_toatsb"},
    {"toatsc", 106, "Form_toatsc"},
    {"toatsd", 107, "Form_toatsd"},
    {"toatse", 108, "Form_toatse"},
    {"toatsf", 109, "Form_toatsf"},
    {"toatsg", 110, "Form_toatsg"},
    {"toatsh", 111, "Form_toatsh"},
    {"toatsi", 112, "Form_toatsi"},
    {"toatsn", 113, "Form_toatsn"},
    {"toatso", 114, "Form_toatso"},
    {"toatta", 405, "Form_toatta"},
    {"toattb", 801, "Form_toatta"},
    {"toattc", 802, "Form_toatta"},
    {"toattd", 803, "Form_toatta"},
    {"toatte", 406, "Form_toatte"},
    {"toattf", 804, "Form_toatte"},
    {"toattg", 805, "Form_toatte"},
    {"toatth", 806, "Form_toatte"},
    {"toatti", 807, "Form_toatta"},
    {"toattk", 409, "Form_toattk"},
    {"toattl", 843, "Form_toattk"},
    {"toattm", 844, "Form_toattk"},
    {"toattn", 853, "Form_toattk"},
    {"toatto", 410, "Form_toatto"},
    {"toattp", 854, "Form_toatto"},
    {"toattq", 855, "Form_toatto"},
    {"toattr", 856, "Form_toatto"},
    {"toatts", 857, "Form_toattk"},
    {"toaudf", 115, "Form_toaudf"},
    {"toauna", 116, {}},
    {"toaunb", 417, {}},
    {"toaunc", 418, {}},
    {"toausa", 117, "Form_toausa"},
    {"toausb", 419, "Form_toausb"},
    {"toausc", 420, "Form_toausc"},
    {"tobcaa", 772, {}},
    {"tobcab", 773, {}},
    {"tobcac", 774, {}},
    {"tobcad", 775, {}},
    {"tobcae", 776, {}},
    {"tobcaf", 914, {}},
    {"tobcag", 915, {}},
    {"tobcah", 916, {}},
    {"tobcai", 936, {}},
    {"tobcaj", 937, {}},
    {"tobcaw", 757, {}},
    {"tobcax", 765, {}},
    {"tobcay", 764, {}},
    {"tobcaz", 756, {}},
    {"tobcga", 777, {}},
    {"tobcgb", 778, {}},
    {"tobcgc", 779, {}},
    {"tobcgd", 780, {}},
    {"tobcge", 781, {}},
    {"tobcgf", 1006, {}},
    {"tobcgg", 1007, {}},
    {"tobcgh", 1008, {}},
    {"tobcgi", 1009, {}},
    {"tobcgj", 1010, {}},
    {"tobcgw", 1016, {}},
    {"tobcgx", 1019, {}},
    {"tobcgy", 1018, {}},
    {"tobcgz", 1017, {}},
    {"tobnsa", 792, {}},
    {"tobnsb", 793, {}},
    {"tobnsc", 794, {}},
    {"tobnsf", 899, {}},
    {"tobnsg", 909, {}},
    {"tobnsh", 910, {}},
    {"tobrba", 358, {}},
    {"tobrbb", 920, {}},
    {"tobrbc", 921, {}},
    {"tobrbd", 922, {}},
    {"tobrbe", 923, {}},
    {"tobrbf", 414, {}},
    {"tobrbg", 962, {}},
    {"tobrbh", 963, {}},
    {"tobrbi", 964, {}},
    {"tobrbj", 965, {}},
    {"tobrca", 966, {}},
    {"tobrcf", 967, {}},
    {"tobrpa", 968, {}},
    {"tobrpb", 969, {}},
    {"tobrpc", 970, {}},
    {"tobrpd", 971, {}},
    {"tobrpe", 972, {}},
    {"tobrpf", 973, {}},
    {"tobrpg", 974, {}},
    {"tobrph", 975, {}},
    {"tobrpi", 976, {}},
    {"tobrpj", 977, {}},
    {"tobyba", 347, {}},
    {"tobybb", 925, {}},
    {"tobybc", 926, {}},
    {"tobybd", 927, {}},
    {"tobybe", 928, {}},
    {"tobybf", 924, {}},
    {"tobybg", 979, {}},
    {"tobybh", 980, {}},
    {"tobybi", 981, {}},
    {"tobybj", 982, {}},
    {"tobyca", 983, {}},
    {"tobycf", 984, {}},
    {"tobypa", 985, {}},
    {"tobypb", 986, {}},
    {"tobypc", 987, {}},
    {"tobypd", 988, {}},
    {"tobype", 989, {}},
    {"tobypf", 990, {}},
    {"tobypg", 991, {}},
    {"tobyph", 992, {}},
    {"tobypi", 993, {}},
    {"tobypj", 994, {}},
    {"tobyra", 978, {}},
    {"tobyrb", 900, {}},
    {"tobyrc", 901, {}},
    {"tobyrd", 902, {}},
    {"tobyre", 903, {}},
    {"tobyrf", 904, {}},
    {"tobyrg", 905, {}},
    {"tobyrh", 906, {}},
    {"tobyri", 907, {}},
    {"tobyrj", 908, {}},
    {"toeefr", 118, {}},
    {"toejac", 119, {}},
    {"torcaa", 124, "Form_torcaa"},
    {"torcab", 1020, "Form_torcaa"},
    {"torcac", 1021, "Form_torcaa"},
    {"torcad", 1022, "Form_torcaa"},
    {"torcae", 1023, "Form_torcaa"},
    {"torcaf", 719, "Form_torcaa"},
    {"torcag", 720, "Form_torcaa"},
    {"torcah", 721, "Form_torcaa"},
    {"torcai", 722, "Form_torcaa"},
    {"torcaj", 723, "Form_torcaa"},
    {"torcaw", 940, "Form_torcaa"},
    {"torcax", 941, "Form_torcaa"},
    {"torcay", 819, "Form_torcaa"},
    {"torcaz", 820, "Form_torcaa"},
    {"torcba", 583, "Form_torcaa"},
    {"torcbb", 584, "Form_torcaa"},
    {"torcbc", 585, "Form_torcaa"},
    {"torcbd", 586, "Form_torcaa"},
    {"torcbe", 587, "Form_torcaa"},
    {"torcbf", 653, "Form_torcaa"},
    {"torcbg", 654, "Form_torcaa"},
    {"torcbh", 655, "Form_torcaa"},
    {"torcbu", 656, "Form_torcaa"},
    {"torcbj", 657, "Form_torcaa"},
    {"torcbw", 845, "Form_torcaa"},
    {"torcbx", 846, "Form_torcaa"},
    {"torcby", 815, "Form_torcaa"},
    {"torcbz", 816, "Form_torcaa"},
    {"torcca", 593, "Form_torcaa"},
    {"torccf", 734, "Form_torcaa"},
    {"torccx", 956, "Form_torcaa"},
    {"torccz", 823, "Form_torcaa"},
    {"torcfa", 597, "Form_torcaa"},
    {"torcfb", 598, "Form_torcaa"},
    {"torcfc", 599, "Form_torcaa"},
    {"torcfd", 600, "Form_torcaa"},
    {"torcfe", 601, "Form_torcaa"},
    {"torcff", 675, "Form_torcaa"},
    {"torcfg", 676, "Form_torcaa"},
    {"torcfh", 677, "Form_torcaa"},
    {"torcfi", 678, "Form_torcaa"},
    {"torcfj", 679, "Form_torcaa"},
    {"torcfw", 958, "Form_torcaa"},
    {"torcfx", 959, "Form_torcaa"},
    {"torcfy", 817, "Form_torcaa"},
    {"torcfz", 818, "Form_torcaa"},
    {"torcon", 131, {}},
    {"torcpa", 607, "Form_torcaa"},
    {"torcpb", 608, "Form_torcaa"},
    {"torcpc", 609, "Form_torcaa"},
    {"torcpd", 610, "Form_torcaa"},
    {"torcpe", 611, "Form_torcaa"},
    {"torcpf", 698, "Form_torcaa"},
    {"torcpg", 699, "Form_torcaa"},
    {"torcph", 700, "Form_torcaa"},
    {"torcpu", 701, "Form_torcaa"},
    {"torcpj", 702, "Form_torcaa"},
    {"torcpw", 873, "Form_torcaa"},
    {"torcpx", 872, "Form_torcaa"},
    {"torcpy", 821, "Form_torcaa"},
    {"torcpz", 822, "Form_torcaa"},
    {"torcra", 617, "Form_torcaa"},
    {"tordcc", 132, {}},
    {"tordcp", 133, {}},
    {"tordef", 7, "Form_tordef"},
    {"tordgn", 136, {}},
    {"tordsn", 8, "Form_tordsn"},
    {"torfa", 138, "Form_torfa"},
    {"torfaa", 139, "Form_torfaa"},
    {"torfaz", 141, "Form_torfaz"},
    {"torflm", 142, {}},
    {"torqca", 413, {}},
    {"torres", 144, {}},
    {"torrrs", 145, "Form_torrrs"},
    {"tortha", 103, "Form_tortha"},
    {"torthb", 78, "Form_torthb"},
    {"torthc", 146, "Form_torthc"},
    {"torthd", 147, "Form_torthd"},
    {"torthe", 148, "Form_torthe"},
    {"torthf", 149, "Form_torthf"},
    {"torthg", 150, "Form_torthg"},
    {"torthh", 404, "Form_torthh"},
    {"tortsb", 165, "Form_tortsb"},
    {"tortsc", 166, "Form_tortsc"},
    {"tortsd", 167, "Form_tortsd"},
    {"tortse", 168, "Form_tortse"},
    {"tortsf", 169, "Form_tortsf"},
    {"tortsg", 170, "Form_tortsg"},
    {"tortsh", 171, "Form_tortsh"},
    {"tortsi", 172, "Form_tortsi"},
    {"tortsn", 173, "Form_tortsn"},
    {"tortso", 174, "Form_tortso"},
    {"tosjac", 175, {}},
    {"tovaut", 140, {}},
    {"tovdec", 50, {}},
    {"tovins", 51, {}},
    {"tovlab", 177, {}},
    {"tovlec", 179, {}},
    {"tovlef", 129, {}},
    {"tovlet", 180, {}},
    {"tovudl", 178, {}},
    {"towabl", 181, "Form_towabl"},
    {"towadd", 182, "Form_towadd"},
    {"towala", 183, "Form_towala"},
    {"towalr", 185, {}},
    {"towama", 184, "Form_towama"},
    {"towamt", 186, "Form_towamt"},
    {"towast", 187, {}},
    {"towaut", 188, "Form_towaut"},
    {"towbcr", 190, {}},
    {"towbct", 191, {}},
    {"towbil", 192, "Form_towbil"},
    {"towbus", 193, "Form_towbus"},
    {"towcap", 194, "Form_towcap"},
    {"towcil", 195, {}},
    {"towcla", 196, {}},
    {"towcld", 197, "Form_towcld"},
    {"towcls", 198, "Form_towcls"},
    {"towclt", 199, {}},
    {"towcom", 200, "Form_towcom"},
    {"towcpp", 201, "Form_towcpp"},
    {"towcra", 202, "Form_towcra"},
    {"towcrb", 203, {}},
    {"towcrc", 204, "Form_towcrc"},
    {"towcrd", 205, "Form_towcrd"},
    {"towcre", 206, "Form_towcre"},
    {"towcrg", 207, "Form_towcrg"},
    {"towcrh", 208, "Form_towcrh"},
    {"towcri", 209, "Form_towcri"},
    {"towcrj", 210, {}},
    {"towcrk", 211, {}},
    {"towcrl", 212, {}},
    {"towctb", 213, {}},
    {"towddr", 214, "Form_towddr"},
    {"towdec", 215, "Form_towdec"},
    {"towdep", 216, "Form_towdep"},
    {"towdft", 217, "Form_towdft"},
    {"towdis", 218, "Form_towdis"},
    {"towdon", 219, "Form_towdon"},
    {"towdpr", 220, "Form_towdpr"},
    {"toweaa", 221, "Form_toweaa"},
    {"toweab", 620, "Form_toweaa"},
    {"toweac", 621, "Form_toweaa"},
    {"towead", 622, "Form_toweaa"},
    {"toweae", 623, "Form_toweaa"},
    {"toweaf", 724, "Form_toweaa"},
    {"toweag", 725, "Form_toweaa"},
    {"toweah", 726, "Form_toweaa"},
    {"toweai", 727, "Form_toweaa"},
    {"toweaj", 728, "Form_toweaa"},
    {"toweaw", 942, "Form_toweaa"},
    {"toweax", 943, "Form_toweaa"},
    {"toweay", 831, "Form_toweaa"},
    {"toweaz", 830, "Form_toweaa"},
    {"toweba", 624, "Form_toweaa"},
    {"towebb", 625, "Form_toweaa"},
    {"towebc", 626, "Form_toweaa"},
    {"towebd", 627, "Form_toweaa"},
    {"towebe", 628, "Form_toweaa"},
    {"towebf", 658, "Form_toweaa"},
    {"towebg", 659, "Form_toweaa"},
    {"towebh", 660, "Form_toweaa"},
    {"towebi", 661, "Form_toweaa"},
    {"towebj", 662, "Form_toweaa"},
    {"towebw", 836, "Form_toweaa"},
    {"towebx", 835, "Form_toweaa"},
    {"toweby", 827, "Form_toweaa"},
    {"towebz", 826, "Form_toweaa"},
    {"toweca", 629, "Form_toweaa"},
    {"towecf", 735, "Form_toweaa"},
    {"towecx", 957, "Form_toweaa"},
    {"towecz", 834, "Form_toweaa"},
    {"towefa", 630, "Form_toweaa"},
    {"towefb", 631, "Form_toweaa"},
    {"towefc", 632, "Form_toweaa"},
    {"towefd", 633, "Form_toweaa"},
    {"towefe", 634, "Form_toweaa"},
    {"toweff", 680, "Form_toweaa"},
    {"towefg", 681, "Form_toweaa"},
    {"towefh", 682, "Form_toweaa"},
    {"towefi", 683, "Form_toweaa"},
    {"towefj", 684, "Form_toweaa"},
    {"towefl", 2, "Form_towefl"},
    {"towefw", 960, "Form_toweaa"},
    {"towefx", 961, "Form_toweaa"},
    {"towefy", 829, "Form_toweaa"},
    {"towefz", 828, "Form_toweaa"},
    {"towegq", 223, {}},
    {"towegt", 224, "Form_towegt"},
    {"towemp", 225, "Form_towemp"},
    {"towepa", 635, "Form_toweaa"},
    {"towepb", 636, "Form_toweaa"},
    {"towepc", 637, "Form_toweaa"},
    {"towepd", 638, "Form_toweaa"},
    {"towepe", 639, "Form_toweaa"},
    {"towepf", 703, "Form_toweaa"},
    {"towepg", 704, "Form_toweaa"},
    {"toweph", 705, "Form_toweaa"},
    {"towepi", 706, "Form_toweaa"},
    {"towepj", 707, "Form_toweaa"},
    {"towepw", 895, "Form_toweaa"},
    {"towepx", 894, "Form_toweaa"},
    {"towepy", 833, "Form_toweaa"},
    {"towepz", 832, "Form_toweaa"},
    {"towera", 640, "Form_toweaa"},
    {"towern", 226, "Form_towern"},
    {"towfa", 227, "Form_towfa"},
    {"towfaa", 228, "Form_towfaa"},
    {"towfac", 229, "Form_towfac"},
    {"towfat", 230, {}},
    {"towfis", 231, "Form_towfis"},
    {"towfit", 232, {}},
    {"towflm", 233, "Form_towflm"},
    {"towfrm", 234, "Form_towfrm"},
    {"towgst", 235, "Form_towgst"},
    {"towhlp", 236, {}},
    {"towidt", 237, "Form_towidt"},
    {"towins", 238, "Form_towins"},
    {"towint", 239, "Form_towint"},
    {"towinv", 240, "Form_towinv"},
    {"towitc", 241, "Form_towitc"},
    {"towjac", 242, "Form_towjac"},
    {"towlet", 243, "Form_towlet"},
    {"towli", 244, "Form_towli"},
    {"towlos", 245, "Form_towlos"},
    {"towlsc", 246, "Form_towlsc"},
    {"towlsf", 247, "Form_towlsf"},
    {"towmar", 248, "Form_towmar"},
    {"towmed", 249, "Form_towmed"},
    {"towmia", 250, "Form_towmia"},
    {"towmib", 641, "Form_towmia"},
    {"towmic", 642, "Form_towmia"},
    {"towmid", 643, "Form_towmia"},
    {"towmie", 644, "Form_towmia"},
    {"towmif", 891, "Form_towmia"},
    {"towmig", 892, "Form_towmia"},
    {"towmih", 893, "Form_towmia"},
    {"towmii", 944, "Form_towmia"},
    {"towmij", 945, "Form_towmia"},
    {"towmin", 251, "Form_towmin"},
    {"towmla", 252, {}},
    {"towmlf", 253, {}},
    {"towmlt", 254, {}},
    {"townor", 255, "Form_townor"},
    {"townti", 256, {}},
    {"towoet", 257, "Form_towoet"},
    {"towoex", 258, {}},
    {"towone", 259, {}},
    {"towont", 260, "Form_towont"},
    {"towotd", 261, {}},
    {"towoti", 262, "Form_towoti"},
    {"towotp", 263, "Form_towotp"},
    {"towovr", 264, "Form_towovr"},
    {"towpen", 265, "Form_towpen"},
    {"towpbr", 421, {}},
    {"towpip", 267, {}},
    {"towprf", 268, "Form_towprf"},
    {"towpri", 269, {}},
    {"towpro", 423, "Form_towpro"},
    {"towpv", 270, "Form_towpv"},
    {"towqqo", 303, {}},
    {"towrec", 424, "Form_towrec"},
    {"towres", 343, "Form_towres"},
    {"towrex", 344, {}},
    {"towrfl", 345, "Form_towrfl"},
    {"towrip", 346, {}},
    {"towrnt", 348, "Form_towrnt"},
    {"towrpi", 349, "Form_towrpi"},
    {"towrpp", 350, "Form_towrpp"},
    {"towrpt", 351, {}},
    {"towrrs", 352, "Form_towrrs"},
    {"towrss", 353, "Form_towrss"},
    {"towsar", 354, "Form_towsar"},
    {"towsev", 355, {}},
    {"towsix", 356, "Form_towsix"},
    {"towsnd", 1, "Form_towsnd"},
    {"towssf", 359, "Form_towssf"},
    {"towstc", 361, {}},
    {"towsum", 362, "Form_towsum"},
    {"towtab", 364, "Form_towtab"},
    {"towtcm", 365, "Form_towtcm"},
    {"towtcn", 366, {}},
    {"towtha", 121, "Form_towtha"},
    {"towthb", 122, "Form_towthb"},
    {"towthc", 367, "Form_towthc"},
    {"towthd", 368, "Form_towthd"},
    {"towthe", 369, "Form_towthe"},
    {"towthf", 370, "Form_towthf"},
    {"towthg", 371, "Form_towthg"},
    {"towthh", 123, "Form_towthh"},
    {"towtia", 372, "Form_towtia"},
    {"towtks", 373, "Form_towtks"},
    {"towtre", 374, "Form_towtre"},
    {"towtrn", 375, "Form_towtrn"},
    {"towtsa", 376, "Form_towtsa"},
    {"towtsb", 377, "Form_towtsb"},
    {"towtsc", 378, "Form_towtsc"},
    {"towtsd", 379, "Form_towtsd"},
    {"towtse", 380, "Form_towtse"},
    {"towtsf", 381, "Form_towtsf"},
    {"towtsg", 382, "Form_towtsg"},
    {"towtsh", 383, "Form_towtsh"},
    {"towtsi", 384, "Form_towtsi"},
    {"towtsl", 385, "Form_towtsl"},
    {"towtsm", 386, "Form_towtsm"},
    {"towtsn", 387, "Form_towtsn"},
    {"towtso", 388, "Form_towtso"},
    {"towtwo", 389, "Form_towtwo"},
    {"towtxd", 390, "Form_towtxd"},
    {"toycaa", 130, {}},
    {"toycab", 579, {}},
    {"toycac", 580, {}},
    {"toycad", 581, {}},
    {"toycae", 582, {}},
    {"toycaf", 729, {}},
    {"toycag", 730, {}},
    {"toycah", 731, {}},
    {"toycai", 732, {}},
    {"toycaj", 733, {}},
    {"toycaw", 952, {}},
    {"toycax", 953, {}},
    {"toycay", 954, {}},
    {"toycaz", 955, {}},
    {"toycba", 588, {}},
    {"toycbb", 589, {}},
    {"toycbc", 590, {}},
    {"toycbd", 591, {}},
    {"toycbe", 592, {}},
    {"toycbf", 663, {}},
    {"toycbg", 664, {}},
    {"toycbh", 665, {}},
    {"toycbi", 666, {}},
    {"toycbj", 667, {}},
    {"toycbz", 824, {}},
    {"toycby", 825, {}},
    {"toycbx", 874, {}},
    {"toycbw", 875, {}},
    {"toycca", 596, {}},
    {"toyccf", 595, {}},
    {"toyccx", 753, {}},
    {"toyccz", 578, {}},
    {"toycfa", 602, {}},
    {"toycfb", 603, {}},
    {"toycfc", 604, {}},
    {"toycfd", 605, {}},
    {"toycfe", 606, {}},
    {"toycff", 685, {}},
    {"toycfg", 686, {}},
    {"toycfh", 687, {}},
    {"toycfi", 688, {}},
    {"toycfj", 689, {}},
    {"toycfw", 1001, {}},
    {"toycfx", 1000, {}},
    {"toycfy", 759, {}},
    {"toycfz", 758, {}},
    {"toycpa", 612, {}},
    {"toycpb", 613, {}},
    {"toycpc", 614, {}},
    {"toycpd", 615, {}},
    {"toycpe", 616, {}},
    {"toycpf", 708, {}},
    {"toycpg", 709, {}},
    {"toycph", 710, {}},
    {"toycpi", 711, {}},
    {"toycpj", 712, {}},
    {"toycpz", 876, {}},
    {"toycpy", 877, {}},
    {"toycpx", 878, {}},
    {"toycpw", 879, {}},
    {"toycra", 618, {}},
    {"tozeaa", 742, {}},
    {"tozeab", 743, {}},
    {"tozeac", 744, {}},
    {"tozead", 745, {}},
    {"tozeae", 746, {}},
    {"tozeaf", 917, {}},
    {"tozeag", 918, {}},
    {"tozeah", 919, {}},
    {"tozeai", 938, {}},
    {"tozeaj", 939, {}},
    {"tozeaw", 946, {}},
    {"tozeax", 947, {}},
    {"tozeay", 948, {}},
    {"tozeaz", 949, {}},
    {"tozeba", 736, {}},
    {"tozebb", 737, {}},
    {"tozebc", 738, {}},
    {"tozebd", 739, {}},
    {"tozebe", 740, {}},
    {"tozebf", 796, {}},
    {"tozebg", 797, {}},
    {"tozebh", 798, {}},
    {"tozebi", 799, {}},
    {"tozebj", 800, {}},
    {"tozebz", 880, {}},
    {"tozeby", 881, {}},
    {"tozebx", 882, {}},
    {"tozebw", 883, {}},
    {"tozeca", 741, {}},
    {"tozecf", 751, {}},
    {"tozecx", 754, {}},
    {"tozecz", 594, {}},
    {"tozefa", 782, {}},
    {"tozefb", 783, {}},
    {"tozefc", 784, {}},
    {"tozefd", 785, {}},
    {"tozefe", 786, {}},
    {"tozeff", 864, {}},
    {"tozefg", 996, {}},
    {"tozefh", 997, {}},
    {"tozefi", 998, {}},
    {"tozefj", 999, {}},
    {"tozefw", 1005, {}},
    {"tozefx", 1004, {}},
    {"tozefy", 763, {}},
    {"tozefz", 762, {}},
    {"tozepa", 787, {}},
    {"tozepb", 788, {}},
    {"tozepc", 789, {}},
    {"tozepd", 790, {}},
    {"tozepe", 791, {}},
    {"tozepf", 865, {}},
    {"tozepg", 866, {}},
    {"tozeph", 867, {}},
    {"tozepi", 868, {}},
    {"tozepj", 869, {}},
    {"tozepz", 884, {}},
    {"tozepy", 885, {}},
    {"tozepx", 886, {}},
    {"tozepw", 887, {}},
    {"tozmia", 747, {}},
    {"tozmib", 748, {}},
    {"tozmic", 749, {}},
    {"tozmid", 750, {}},
    {"tozmie", 771, {}},
    {"tozmif", 911, {}},
    {"tozmig", 912, {}},
    {"tozmih", 913, {}},
    {"tozmii", 950, {}},
    {"tozmij", 951, {}},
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

static_assert(std::size(kRegistry) == kFormRegistrySize);

// Installed routines by registry index; filled by InstallFormRoutine.
std::array<FormRoutine, kFormRegistrySize>& InstalledRoutines()
{
    static std::array<FormRoutine, kFormRegistrySize> routines{};
    return routines;
}

constexpr char FoldLetter(char c)
{
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

constexpr bool CodesEqual(std::string_view a, std::string_view b)
{
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (FoldLetter(a[i]) != FoldLetter(b[i])) return false;
    }
    return true;
}

// The lookups go through tables computed from the registry when the
// program is compiled: registry index by form number, and open-addressed
// hashes of the codes (letters folded) and of the routine names giving the
// index of the first entry with each. kNoEntry marks an empty place.
constexpr std::uint16_t kNoEntry = 0xFFFF;

constexpr std::uint32_t HighestRegistryNumber()
{
    std::uint32_t highest = 0;
    for (const auto& entry : kRegistry) highest = std::max<std::uint32_t>(highest, entry.number);
    return highest;
}

constexpr std::uint32_t kHighestNumber = HighestRegistryNumber();

// First registry index of every number from 0 to the highest.
constexpr std::array<std::uint16_t, kHighestNumber + 1> MakeIndexByNumber()
{
    std::array<std::uint16_t, kHighestNumber + 1> index{};
    for (auto& place : index) place = kNoEntry;
    for (std::size_t i = kFormRegistrySize; i-- > 0;) index[kRegistry[i].number] = static_cast<std::uint16_t>(i);
    return index;
}

constexpr auto kIndexByNumber = MakeIndexByNumber();

constexpr std::size_t kHashSize = 2048;  // a power of two, well above the 790 codes
static_assert(kHashSize > 2 * kFormRegistrySize);

// Codes are hashed and compared with their letters folded, routine names
// as they are.
enum class Key { kCode, kRoutine };

constexpr std::string_view KeyOf(const FormRegistryEntry& entry, Key key)
{
    return key == Key::kCode ? entry.code : entry.routine;
}

constexpr bool KeysEqual(std::string_view a, std::string_view b, Key key)
{
    return key == Key::kCode ? CodesEqual(a, b) : a == b;
}

constexpr std::size_t HashOf(std::string_view text, Key key)
{
    std::uint32_t hash = 2166136261u;  // FNV-1a
    for (char c : text) hash = (hash ^ static_cast<std::uint8_t>(key == Key::kCode ? FoldLetter(c) : c)) * 16777619u;
    return hash & (kHashSize - 1);
}

// An open-addressed table giving the index of the first entry with each
// key; a later entry with the same key is never found.
constexpr std::array<std::uint16_t, kHashSize> MakeIndexByKey(Key key)
{
    std::array<std::uint16_t, kHashSize> places{};
    for (auto& place : places) place = kNoEntry;
    for (std::size_t i = 0; i < kFormRegistrySize; ++i) {
        const std::string_view text = KeyOf(kRegistry[i], key);
        if (text.empty()) continue;
        std::size_t at = HashOf(text, key);
        while (places[at] != kNoEntry && !KeysEqual(KeyOf(kRegistry[places[at]], key), text, key))
            at = (at + 1) & (kHashSize - 1);
        if (places[at] == kNoEntry) places[at] = static_cast<std::uint16_t>(i);
    }
    return places;
}

constexpr auto kIndexByCode = MakeIndexByKey(Key::kCode);
constexpr auto kIndexByRoutine = MakeIndexByKey(Key::kRoutine);

// Index of the first entry whose key equals `text`, kNoEntry when none.
std::uint16_t IndexOfKey(std::string_view text, Key key)
{
    const auto& places = key == Key::kCode ? kIndexByCode : kIndexByRoutine;
    for (std::size_t at = HashOf(text, key); places[at] != kNoEntry; at = (at + 1) & (kHashSize - 1)) {
        if (KeysEqual(KeyOf(kRegistry[places[at]], key), text, key)) return places[at];
    }
    return kNoEntry;
}

// Registry index of the first entry with exactly this number, kNoEntry when none.
std::uint16_t IndexOfNumber(std::uint32_t number)
{
    return number <= kHighestNumber ? kIndexByNumber[number] : kNoEntry;
}

}  // namespace

std::span<const FormRegistryEntry> FormRegistry()
{
    return kRegistry;
}

std::uint16_t FindFormNumber(std::string_view code)
{
    // A C string argument stops at its NUL, as the table's codes do.
    code = code.substr(0, code.find('\0'));
    const std::uint16_t index = IndexOfKey(code, Key::kCode);
    return index != kNoEntry ? kRegistry[index].number : kNoFormNumber;
}

std::string_view GetFormCode(std::uint32_t number)
{
    if (number > 4000 && number < 15000) number -= 2500;
    const std::uint16_t index = IndexOfNumber(number);
    return index != kNoEntry ? kRegistry[index].code : std::string_view();
}

FormRoutine GetFormRoutine(std::uint32_t number)
{
    const std::uint16_t index = IndexOfNumber(number);
    return index != kNoEntry ? InstalledRoutines()[index] : nullptr;
}

std::vector<std::string_view> FormRoutineNames()
{
    std::vector<std::string_view> names;
    for (const auto& entry : kRegistry) {
        if (!entry.routine.empty() && std::find(names.begin(), names.end(), entry.routine) == names.end())
            names.push_back(entry.routine);
    }
    return names;
}

bool InstallFormRoutine(std::string_view name, FormRoutine routine)
{
    if (routine == nullptr || name.empty()) return false;
    bool bound = false;
    for (std::size_t i = 0; i < kFormRegistrySize; ++i) {
        if (kRegistry[i].routine == name) {
            InstalledRoutines()[i] = routine;
            bound = true;
        }
    }
    return bound;
}

FormRoutine InstalledFormRoutine(std::string_view name)
{
    // Every entry naming a routine has it installed or none has.
    const std::uint16_t index = name.empty() ? kNoEntry : IndexOfKey(name, Key::kRoutine);
    return index != kNoEntry ? InstalledRoutines()[index] : nullptr;
}

std::vector<std::string_view> UninstalledFormRoutines()
{
    std::vector<std::string_view> names;
    for (std::string_view name : FormRoutineNames()) {
        if (InstalledFormRoutine(name) == nullptr) names.push_back(name);
    }
    return names;
}

void UninstallFormRoutines()
{
    InstalledRoutines().fill(nullptr);
}

}  // namespace quillon
