// The resource compiler: parses the text sources block by block and encodes
// each resource with the resource format's own encoders. Texts go from UTF-8
// to ANSI and then to the files' OEM set.
#include "core/settings/resource_compiler.h"

#include "core/settings/form_lists.h"
#include "core/text/charset.h"

#include <array>
#include <cerrno>
#include <charconv>
#include <fstream>
#include <iterator>
#include <map>
#include <optional>
#include <utility>

namespace quillon {
namespace {

// Compiles line-based text sources into two sets of numbered resources, one English and one
// French. Each line that starts with "@" closes the open block and opens another, and the lines
// below it are read by the rules of that block. Texts are stored line by line, while most other
// blocks gather their contents in members that FinishBlock encodes and clears. Place and postal
// tables gather over all sources and are encoded at the end of the run. The first error stops the
// compilation and is returned with the place it was found.
enum class Lang { Both, English, French };

using Key = std::pair<std::uint16_t, std::uint16_t>;

// The position in this list decides the number of the place table: BC is table 1 and NT is table
// 12. Changing the order would renumber the tables.
constexpr std::array<std::string_view, 12> kProvinces = {"BC", "AB", "SK", "MB", "ON", "QC",
                                                         "NB", "NS", "PE", "NF", "YT", "NT"};

// A carriage return is removed only at the end, which makes sources with CR LF line ends read like
// the others.
std::string_view Trim(std::string_view s)
{
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) {
        s.remove_prefix(1);
    }
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\r')) {
        s.remove_suffix(1);
    }
    return s;
}

// The first word of `s`, and `s` moved past it and the blanks after it.
std::string_view TakeWord(std::string_view& s)
{
    // An empty or blank rest gives an empty word. Callers need no separate check for a missing
    // word, because ParseNumber and the language tests reject it.
    s = Trim(s);
    std::size_t end = 0;
    while (end < s.size() && s[end] != ' ' && s[end] != '\t') {
        ++end;
    }
    const std::string_view word = s.substr(0, end);
    s.remove_prefix(end);
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) {
        s.remove_prefix(1);
    }
    return word;
}

// Accepts a word only if all of it is a number in the range of T. As uint8_t, "254" is accepted,
// while "300", "-1", "12x" and an empty word give nothing.
template <class T>
std::optional<T> ParseNumber(std::string_view word)
{
    T value{};
    const auto [ptr, ec] = std::from_chars(word.data(), word.data() + word.size(), value);
    if (ec != std::errc() || ptr != word.data() + word.size()) {
        return std::nullopt;
    }
    return value;
}

// UTF-8 source text with escapes to ANSI bytes.
std::string Unescape(std::string_view text)
{
    // Escapes are resolved on the UTF-8 bytes first and the result is converted as a whole, so a
    // character of several bytes is not split.
    std::string out;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '\\' && i + 1 < text.size()) {
            const char c = text[++i];
            switch (c) {
                case 'n':
                    out += '\n';
                    break;
                case 't':
                    out += '\t';
                    break;
                // Blanks at the ends of a text are trimmed before this runs, so "\s" is the way to
                // keep one there.
                case 's':
                    out += ' ';
                    break;
                // Any other escaped character stands for itself: "\\" gives one backslash. A lone
                // backslash at the very end is kept as it is.
                default:
                    out += c;
                    break;
            }
        } else {
            out += text[i];
        }
    }
    return Utf8ToAnsi(out);
}

// A word of the source in quotes, for messages.
std::string Quoted(std::string_view word)
{
    std::string q(1, '"');
    q.append(word).append(1, '"');
    return q;
}

// Last step for stored text: the ANSI bytes go to the OEM set, without a terminator. Callers that
// need a closing zero or line end add it.
std::vector<std::uint8_t> OemBytes(const std::string& ansi)
{
    const std::string oem = AnsiToOem(ansi);
    return std::vector<std::uint8_t>(oem.begin(), oem.end());
}

// Collects one popup block in both languages. The code width is held apart from the lists so that
// its line may stand before or after the choices. Source and line are those of the block's header,
// because a mismatch shows only when the block ends, by which time the current line has moved on.
struct PopupDraft {
    std::uint16_t codeWidth = 0;
    PopupList english;
    PopupList french;
    std::string source;
    int line = 0;
};

// Holds the state of one run: the position for error messages, the contents of the open block, and
// the results gathered so far. CompileResourceSources makes a new object for each call, so nothing
// carries over between runs.
class Compiler {
public:
    Expected<CompiledResources> Run(std::span<const ResourceSource> sources);

private:
    enum class Block { None, Texts, CellMap, Places, Postal, Popup, Records, Dialog, FormTree, FormExtra };

    std::optional<ReadError> Line(const ResourceSource& source, int lineNo, std::string_view line);
    std::optional<ReadError> StartBlock(const ResourceSource& source, std::string_view line);
    std::optional<ReadError> BlockLine(const ResourceSource& source, std::string_view line);
    std::optional<ReadError> RecordLine(Lang lang, std::string_view rest);
    std::optional<ReadError> FormListLine(std::string_view rest);
    std::optional<ReadError> Add(Lang lang, std::uint16_t group, std::uint16_t index, std::vector<std::uint8_t> bytes);
    std::optional<ReadError> FinishBlock();

    // Relies on Run having set the source name and Line the line number, so it reports the line
    // being read at the time of the call.
    ReadError Error(const std::string& field, const std::string& detail) const
    {
        return MakeReadError(sourceName_, "line " + std::to_string(lineNo_), -1, field, detail);
    }

    std::string sourceName_;
    int lineNo_ = 0;
    Block block_ = Block::None;
    std::uint16_t group_ = 0;
    std::uint16_t index_ = 0;
    std::vector<CellMapPair> cellMap_;
    std::vector<std::uint8_t> recordEn_;
    std::vector<std::uint8_t> recordFr_;
    std::vector<std::string> dialogLines_;
    PopupDraft popup_;
    std::vector<FormListEntry> formsEn_;
    std::vector<FormListEntry> formsFr_;

    // Ordered maps, so the output is sorted by group and then index, whatever the order in the
    // sources.
    std::map<Key, std::vector<std::uint8_t>> english_;
    std::map<Key, std::vector<std::uint8_t>> french_;
    std::map<Key, std::string> textOrigin_;  // where a text of one language was given
    std::array<std::vector<PlaceEntry>, 12> places_;
    std::vector<PostalEntry> postal_;
    bool anyPlaces_ = false;
    bool anyPostal_ = false;
};

// Stores the bytes for one language or, with Lang::Both, a copy for each. A key may be given only
// once per language; the same key in the other language is no conflict.
std::optional<ReadError> Compiler::Add(Lang lang, std::uint16_t group, std::uint16_t index,
                                       std::vector<std::uint8_t> bytes)
{
    const Key key{group, index};
    const auto put = [&](std::map<Key, std::vector<std::uint8_t>>& into,
                         const char* language) -> std::optional<ReadError> {
        // emplace leaves an existing entry untouched and reports false, so a repeated key becomes
        // an error and does not replace the first resource.
        if (!into.emplace(key, bytes).second) {
            return Error("resource",
                         std::to_string(group) + "/" + std::to_string(index) + " given twice (" + language + ")");
        }
        return std::nullopt;
    };
    if (lang != Lang::French) {
        if (auto e = put(english_, "en")) {
            return e;
        }
    }
    if (lang != Lang::English) {
        if (auto e = put(french_, "fr")) {
            return e;
        }
    }
    return std::nullopt;
}

// Encodes what the open block has gathered, adds it under the block's number, and returns to no
// block. It is harmless when no block is open. Texts, places and postal lines have nothing to do
// here, since their lines were stored as they were read.
std::optional<ReadError> Compiler::FinishBlock()
{
    std::optional<ReadError> error;
    const auto both = [&](std::uint16_t group, const std::vector<std::uint8_t>& en,
                          const std::vector<std::uint8_t>& fr) {
        error = Add(Lang::English, group, index_, en);
        if (!error) {
            error = Add(Lang::French, group, index_, fr);
        }
    };
    switch (block_) {
        case Block::CellMap: {
            // A cell map has no language, so the same bytes go into both sets.
            const auto bytes = EncodeCellMap(cellMap_);
            both(resource_group::kCellMaps, bytes, bytes);
            break;
        }
        case Block::Records:
            both(group_, recordEn_, recordFr_);
            break;
        case Block::Dialog: {
            std::string joined;
            for (const std::string& l : dialogLines_) {
                joined += l;
                joined += '\n';
            }
            // Dialog texts exist only in the French set. The required pairing of languages does
            // not object, because it looks only at entries from texts blocks.
            error = Add(Lang::French, resource_group::kDialogTexts, index_, OemBytes(joined));
            break;
        }
        case Block::Popup:
            if (popup_.english.choices.size() != popup_.french.choices.size()) {
                error = MakeReadError(popup_.source, "line " + std::to_string(popup_.line), -1, "popup",
                                      "list " + std::to_string(index_) + " has " +
                                          std::to_string(popup_.english.choices.size()) + " English and " +
                                          std::to_string(popup_.french.choices.size()) + " French choices");
                // Leaves only the switch, so the clearing below still takes place before the error
                // is returned.
                break;
            }
            popup_.english.codeWidth = popup_.codeWidth;
            popup_.french.codeWidth = popup_.codeWidth;
            // The width is copied into both lists first because the encoder receives each list
            // alone.
            both(resource_group::kPopupLists, EncodePopupList(popup_.english), EncodePopupList(popup_.french));
            break;
        case Block::FormTree:
            both(kFormListGroup, EncodeFormTree(formsEn_), EncodeFormTree(formsFr_));
            break;
        case Block::FormExtra:
            both(kFormListGroup, EncodeFormExtra(formsEn_), EncodeFormExtra(formsFr_));
            break;
        case Block::None:
        case Block::Texts:
        case Block::Places:
        case Block::Postal:
            break;
    }
    // Each gathering member is emptied here, whatever the block was. Otherwise the next block of
    // the same kind would begin with the old contents.
    block_ = Block::None;
    formsEn_.clear();
    formsFr_.clear();
    cellMap_.clear();
    recordEn_.clear();
    recordFr_.clear();
    dialogLines_.clear();
    popup_ = PopupDraft{};
    return error;
}

std::optional<ReadError> Compiler::StartBlock(const ResourceSource& source, std::string_view line)
{
    // Must come before the header is read: the old block is stored under index_ and group_, which
    // the new header overwrites.
    if (auto e = FinishBlock()) {
        return e;
    }
    std::string_view rest = line.substr(1);
    const std::string_view kind = TakeWord(rest);
    // Takes the next word of the header, so successive calls read successive numbers; "@records
    // 700 3" sets the group to 700 and then the index to 3.
    const auto number = [&](std::uint16_t& into, const char* field) -> std::optional<ReadError> {
        const auto v = ParseNumber<std::uint16_t>(TakeWord(rest));
        if (!v) {
            return Error(field, "not a number from 0 to 65535");
        }
        into = *v;
        return std::nullopt;
    };
    if (kind == "texts") {
        block_ = Block::Texts;
        return number(group_, "group");
    }
    if (kind == "cellmap") {
        block_ = Block::CellMap;
        return number(index_, "map");
    }
    if (kind == "places") {
        block_ = Block::Places;
        // Set by the header alone, so a places block without lines still causes the place tables
        // to be written.
        anyPlaces_ = true;
        return std::nullopt;
    }
    if (kind == "postal") {
        block_ = Block::Postal;
        anyPostal_ = true;
        return std::nullopt;
    }
    if (kind == "popup") {
        block_ = Block::Popup;
        popup_.source = source.name;
        popup_.line = lineNo_;
        return number(index_, "list");
    }
    if (kind == "records") {
        block_ = Block::Records;
        if (auto e = number(group_, "group")) {
            return e;
        }
        return number(index_, "index");
    }
    if (kind == "formtree" || kind == "formextra") {
        block_ = kind == "formtree" ? Block::FormTree : Block::FormExtra;
        // Both form lists share one group: the tree is entry 0 and the extra list entry 1.
        index_ = kind == "formtree" ? 0 : 1;
        return std::nullopt;
    }
    if (kind == "dialog") {
        block_ = Block::Dialog;
        return number(index_, "dialog");
    }
    // Complete on its own line: the file is read and added at once, and no block stays open. Any
    // ordinary line directly after it is therefore an error.
    if (kind == "bitmap") {
        std::uint16_t n = 0;
        if (auto e = number(n, "bitmap")) {
            return e;
        }
        // The language word is optional. If the word read is not "en" or "fr", it is the start of
        // the file name, so the rest is put back and the file goes into both sets.
        std::string_view save = rest;
        const std::string_view word = TakeWord(rest);
        Lang lang = Lang::Both;
        if (word == "en" || word == "fr") {
            lang = word == "en" ? Lang::English : Lang::French;
        } else {
            rest = save;
        }
        // The name is taken relative to the source's base folder. It may contain blanks, since the
        // whole rest of the line is used.
        const std::filesystem::path file = source.base / std::string(Trim(rest));
        std::ifstream in(file, std::ios::binary);
        if (!in) {
            return Error("file", file.string() + " cannot be read");
        }
        std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        return Add(lang, resource_group::kBitmaps, n, std::move(bytes));
    }
    return Error("block", "unknown block " + Quoted(kind));
}

// Turns one typed field line into bytes and appends them to the record of one or both languages.
// The bytes are built aside first, so a line with an error adds nothing.
std::optional<ReadError> Compiler::RecordLine(Lang lang, std::string_view rest)
{
    const std::string_view type = TakeWord(rest);
    std::vector<std::uint8_t> bytes;
    // Writes the lowest byte first: 258 as u16 gives 02 01. Negative values arrive in two's
    // complement, so -2 as s16 gives FE FF.
    const auto putLe = [&bytes](std::uint64_t v, int size) {
        for (int i = 0; i < size; ++i) {
            bytes.push_back(static_cast<std::uint8_t>((v >> (8 * i)) & 0xFF));
        }
    };
    const auto numbers = [&](int size, bool isSigned) -> std::optional<ReadError> {
        // For two bytes the limits are -32768 to 32767 signed and 0 to 65535 unsigned. The values
        // are held in long long because the unsigned four-byte limit does not fit a 32-bit int.
        const long long lo = isSigned ? -(1LL << (8 * size - 1)) : 0;
        const long long hi = isSigned ? (1LL << (8 * size - 1)) - 1 : (1LL << (8 * size)) - 1;
        while (!Trim(rest).empty()) {
            const std::string_view word = TakeWord(rest);
            const auto v = ParseNumber<long long>(word);
            if (!v || *v < lo || *v > hi) {
                return Error(std::string(type), Quoted(word) + " is not a " + std::string(type));
            }
            putLe(static_cast<std::uint64_t>(*v), size);
        }
        return std::nullopt;
    };
    std::optional<ReadError> error;
    if (type == "u8") {
        error = numbers(1, false);
    } else if (type == "u16") {
        error = numbers(2, false);
    } else if (type == "s16") {
        error = numbers(2, true);
    } else if (type == "u32") {
        error = numbers(4, false);
    } else if (type == "s32") {
        error = numbers(4, true);
    } else if (type == "cstr" || type == "line") {
        bytes = OemBytes(Unescape(rest));
        // A cstr ends in a zero byte and a line in a line feed, added after the conversion to OEM.
        bytes.push_back(type == "cstr" ? 0 : '\n');
    } else if (type.starts_with("text")) {
        // The width is part of the type name, as in "text8". A bare "text" leaves an empty word,
        // which fails to parse and is reported.
        const auto width = ParseNumber<std::uint16_t>(type.substr(4));
        if (!width || *width == 0) {
            return Error("field", Quoted(type) + " needs a width");
        }
        bytes = OemBytes(Unescape(rest));
        // The field takes exactly the given width, counted in OEM bytes: "text8" with AB stores
        // the two letters and six zero bytes.
        bytes.resize(*width, 0);
    } else {
        return Error("field", "unknown field type " + Quoted(type));
    }
    if (error) {
        return error;
    }
    // Without a language word the field goes to both records. A line for one language lets the two
    // records differ in content and also in length.
    if (lang != Lang::French) {
        recordEn_.insert(recordEn_.end(), bytes.begin(), bytes.end());
    }
    if (lang != Lang::English) {
        recordFr_.insert(recordFr_.end(), bytes.begin(), bytes.end());
    }
    return std::nullopt;
}

// Reads one content line by the rules of the open block. The line comes in trimmed, and is neither
// blank, a comment nor a block header, since Line has sorted those out.
std::optional<ReadError> Compiler::BlockLine(const ResourceSource& source, std::string_view line)
{
    std::string_view rest = line;
    switch (block_) {
        case Block::None:
            return Error("block", "a line outside any block");
        case Block::Texts: {
            const auto index = ParseNumber<std::uint16_t>(TakeWord(rest));
            const std::string_view lang = TakeWord(rest);
            if (!index || (lang != "en" && lang != "fr")) {
                return Error("text", "expected \"INDEX en|fr TEXT\"");
            }
            // emplace keeps the first place where the text was given, in either language. Run uses
            // it to report a text whose other language is absent.
            textOrigin_.emplace(Key{group_, *index}, source.name + " line " + std::to_string(lineNo_));
            return Add(lang == "en" ? Lang::English : Lang::French, group_, *index, OemBytes(Unescape(rest)));
        }
        case Block::CellMap:
            while (!Trim(rest).empty()) {
                // Two separate statements fix the order in which the words are taken. An odd count
                // of numbers leaves the last "to" empty and is reported.
                const auto from = ParseNumber<std::uint16_t>(TakeWord(rest));
                const auto to = ParseNumber<std::uint16_t>(TakeWord(rest));
                if (!from || !to) {
                    return Error("pair", "expected pairs of cell numbers");
                }
                cellMap_.push_back({*from, *to});
            }
            return std::nullopt;
        case Block::Places: {
            const std::string_view province = TakeWord(rest);
            const auto code = ParseNumber<std::uint8_t>(TakeWord(rest));
            std::size_t p = 0;
            while (p < kProvinces.size() && kProvinces[p] != province) {
                ++p;
            }
            if (p == kProvinces.size()) {
                return Error("province", Quoted(province) + " is not a province code");
            }
            // The upper limit is 254 although the type could hold 255, so that value has to be
            // refused separately.
            if (!code || *code > 254 || Trim(rest).empty()) {
                return Error("place", "expected \"PROVINCE CODE NAME\" with a code from 0 to 254");
            }
            PlaceEntry place{Unescape(Trim(rest)), *code};
            for (const PlaceEntry& other : places_[p]) {
                // Names are compared in the OEM set because that is how texts are stored; two
                // names that differ in ANSI but become the same OEM bytes count as duplicates. The
                // same name in two provinces is accepted.
                if (AnsiToOem(other.name) == AnsiToOem(place.name)) {
                    return Error("place", Quoted(Trim(rest)) + " is listed twice for " + std::string(province));
                }
            }
            places_[p].push_back(std::move(place));
            return std::nullopt;
        }
        case Block::Postal: {
            PostalEntry entry;
            entry.prefix.chars = std::string(TakeWord(rest));
            const auto code = ParseNumber<std::uint8_t>(TakeWord(rest));
            if (entry.prefix.chars.size() != 3 || !code || *code > 254) {
                return Error("postal", "expected \"PREFIX CODE\" with three characters and a code from 0 to 254");
            }
            entry.prefix.code = *code;
            while (!Trim(rest).empty()) {
                const std::string_view group = TakeWord(rest);
                const auto colon = group.find(':');
                const auto groupCode =
                    colon == std::string_view::npos ? std::nullopt : ParseNumber<std::uint8_t>(group.substr(colon + 1));
                // Requiring the colon at offset 3 fixes the suffix at three characters and also
                // rejects a word without a colon. For example, "1A2:17" adds suffix 1A2 with code
                // 17.
                if (colon != 3 || !groupCode || *groupCode > 254) {
                    return Error("postal", "expected \"SUFFIX:CODE\", not " + Quoted(group));
                }
                entry.exceptions.push_back({std::string(group.substr(0, 3)), *groupCode});
            }
            for (const PostalEntry& other : postal_) {
                if (other.prefix.chars == entry.prefix.chars) {
                    return Error("postal", "the prefix " + Quoted(entry.prefix.chars) + " is listed twice");
                }
            }
            postal_.push_back(std::move(entry));
            return std::nullopt;
        }
        case Block::Popup: {
            const std::string_view first = TakeWord(rest);
            // The words "width" and "title" are tested before the first word is read as a code.
            // Only the width line has no language word, so it is handled before that word is
            // taken.
            if (first == "width") {
                const auto w = ParseNumber<std::uint16_t>(TakeWord(rest));
                if (!w) {
                    return Error("width", "not a number");
                }
                popup_.codeWidth = *w;
                return std::nullopt;
            }
            const std::string_view lang = TakeWord(rest);
            if (lang != "en" && lang != "fr") {
                return Error("choice", "expected \"CODE en|fr TEXT\" or \"title en|fr TEXT\"");
            }
            PopupList& list = lang == "en" ? popup_.english : popup_.french;
            if (first == "title") {
                list.title = Unescape(rest);
                return std::nullopt;
            }
            const auto code = ParseNumber<std::int16_t>(first);
            if (!code || Trim(rest).empty()) {
                return Error("choice", "expected \"CODE en|fr TEXT\"");
            }
            list.choices.push_back({*code, Unescape(rest)});
            return std::nullopt;
        }
        case Block::Records: {
            Lang lang = Lang::Both;
            // Without a language word the first word is already the field type, so the line is put
            // back before RecordLine reads it.
            std::string_view save = rest;
            const std::string_view word = TakeWord(rest);
            if (word == "en" || word == "fr") {
                lang = word == "en" ? Lang::English : Lang::French;
            } else {
                rest = save;
            }
            return RecordLine(lang, rest);
        }
        case Block::FormTree:
        case Block::FormExtra:
            return FormListLine(rest);
        case Block::Dialog: {
            const std::string_view text = Trim(rest);
            // A single "=" is stored as the keep mark. To store an actual equals sign, write "\=",
            // which fails this comparison and is unescaped to "=".
            dialogLines_.push_back(text == "=" ? std::string(1, kKeepDialogText) : Unescape(text));
            return std::nullopt;
        }
    }
    return std::nullopt;
}

// "[LEVEL] FORM NUMBER | label | title | label | title" (English, then
// French; NUMBER "-" for none; the extra list has no LEVEL or NUMBER).
std::optional<ReadError> Compiler::FormListLine(std::string_view rest)
{
    const bool tree = block_ == Block::FormTree;
    FormListEntry en;
    if (tree) {
        const auto level = ParseNumber<std::uint8_t>(TakeWord(rest));
        if (!level) {
            return Error("level", "not a number from 0 to 255");
        }
        en.level = *level;
    }
    const auto form = ParseNumber<std::int16_t>(TakeWord(rest));
    // ParseNumber has already limited the value to 16 bits, so only the lower end needs a test
    // here.
    if (!form || *form < kNotOpenableForm) {
        return Error("form", "expected a form number, -1 for a heading or -2 for a form that cannot be opened");
    }
    en.form = *form;
    if (tree) {
        const std::string_view number = TakeWord(rest);
        en.number = number == "-" ? std::string() : Unescape(number);
    }
    std::vector<std::string> parts;
    if (rest.empty() || rest.front() != '|') {
        return Error("texts", "expected \"| label | title | label | title\"");
    }
    rest.remove_prefix(1);
    // Splits at each bar and trims the pieces. Two bars in a row give an empty text, which still
    // counts as one of the four.
    while (true) {
        const std::size_t bar = rest.find('|');
        parts.push_back(Unescape(Trim(rest.substr(0, bar))));
        if (bar == std::string_view::npos) {
            break;
        }
        rest.remove_prefix(bar + 1);
    }
    if (parts.size() != 4) {
        return Error("texts", "expected an English and a French label and title, not " + std::to_string(parts.size()) +
                                  " texts");
    }
    // The length is measured after conversion to OEM and must stay below the field size, so a
    // field of 10 bytes accepts at most 9.
    const auto fits = [&](const std::string& text, std::size_t field, const char* what) -> std::optional<ReadError> {
        if (AnsiToOem(text).size() >= field) {
            return Error(what, Quoted(text) + " is longer than " + std::to_string(field - 1) + " characters");
        }
        return std::nullopt;
    };
    if (auto e = fits(en.number, kFormNumberField, "number")) {
        return e;
    }
    // Steps through the two pairs of label and title: parts 0 and 1 are English, 2 and 3 French.
    for (std::size_t i = 0; i < 4; i += 2) {
        if (auto e = fits(parts[i], kFormLabelField, "label")) {
            return e;
        }
        if (auto e = fits(parts[i + 1], kFormTitleField, "title")) {
            return e;
        }
    }
    // Going one deeper needs the level just above it, while going back up may skip levels: 0, 1,
    // 2, 0 is accepted and 0, 2 is not. The emptiness test must come first, because back() on an
    // empty list is undefined.
    if (!formsEn_.empty() && tree && en.level > formsEn_.back().level + 1) {
        return Error("level", "the level rises by more than one");
    }
    if (tree && formsEn_.empty() && en.level != 0) {
        return Error("level", "the first entry is not at level 0");
    }
    // Copied before the texts are filled in, so both languages share level, form and number and
    // differ only in label and title. Pushing both together keeps the two lists parallel.
    FormListEntry fr = en;
    en.label = parts[0];
    en.title = parts[1];
    fr.label = parts[2];
    fr.title = parts[3];
    formsEn_.push_back(std::move(en));
    formsFr_.push_back(std::move(fr));
    return std::nullopt;
}

// Records the line number before anything can fail, so that errors name the right line.
std::optional<ReadError> Compiler::Line(const ResourceSource& source, int lineNo, std::string_view line)
{
    lineNo_ = lineNo;
    const std::string_view trimmed = Trim(line);
    // Blank lines and lines starting with "#" are skipped inside blocks too. In a dialog block, a
    // text that starts with "#" or "@" can be written with a backslash in front, which Unescape
    // removes.
    if (trimmed.empty() || trimmed.front() == '#') {
        return std::nullopt;
    }
    if (trimmed.front() == '@') {
        return StartBlock(source, trimmed);
    }
    return BlockLine(source, trimmed);
}

// Reads all sources first, then checks the language pairs, then encodes the shared tables and
// builds the output. The check has to wait for the last source, since the English and French
// versions of a text may stand in different sources.
Expected<CompiledResources> Compiler::Run(std::span<const ResourceSource> sources)
{
    for (const ResourceSource& source : sources) {
        sourceName_ = source.name;
        int lineNo = 0;
        std::size_t start = 0;
        // The comparison includes the size, so a text that ends in a line feed gives one more,
        // empty line, which Line skips. Setting start to one past the size after the last line
        // ends the loop.
        while (start <= source.text.size()) {
            std::size_t end = source.text.find('\n', start);
            if (end == std::string::npos) {
                end = source.text.size();
            }
            ++lineNo;
            if (auto e = Line(source, lineNo, std::string_view(source.text).substr(start, end - start))) {
                return *e;
            }
            start = end + 1;
        }
        // Blocks end with their source. A following source has to open its own block before it can
        // have content lines.
        if (auto e = FinishBlock()) {
            return *e;
        }
    }
    for (const auto& [key, origin] : textOrigin_) {
        const bool en = english_.count(key) != 0;
        const bool fr = french_.count(key) != 0;
        // Each key here was given in at least one language, so unequal flags mean exactly one
        // version is absent.
        if (en != fr) {
            return MakeReadError(origin, "text " + std::to_string(key.first) + "/" + std::to_string(key.second), -1,
                                 en ? "fr" : "en",
                                 "the text has no " + std::string(en ? "French" : "English") + " version");
        }
    }
    if (anyPlaces_) {
        for (std::size_t p = 0; p < places_.size(); ++p) {
            auto bytes = EncodePlaceTable(places_[p]);
            // All twelve tables are written once any places block was seen, including those of
            // provinces without entries. The English set receives a copy first, because the French
            // one then takes the bytes by move.
            english_[{resource_group::kPlaceTables, static_cast<std::uint16_t>(p + 1)}] = bytes;
            french_[{resource_group::kPlaceTables, static_cast<std::uint16_t>(p + 1)}] = std::move(bytes);
        }
    }
    if (anyPostal_) {
        auto bytes = EncodePostalTable(postal_);
        english_[{resource_group::kPlaceTables, kPostalTableIndex}] = bytes;
        french_[{resource_group::kPlaceTables, kPostalTableIndex}] = std::move(bytes);
    }
    CompiledResources out;
    // The bytes are moved out of the maps, which are not used after this.
    for (auto& [key, bytes] : english_) {
        out.english.push_back({key.first, key.second, std::move(bytes)});
    }
    for (auto& [key, bytes] : french_) {
        out.french.push_back({key.first, key.second, std::move(bytes)});
    }
    return out;
}

}  // namespace

Expected<CompiledResources> CompileResourceSources(std::span<const ResourceSource> sources)
{
    Compiler compiler;
    return compiler.Run(sources);
}

}  // namespace quillon
