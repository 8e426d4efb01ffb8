// Popup choices: choice texts of popup lists, the display of popup cells
// and the parser of typed choices.
#include "core/cells/popup_choices.h"

#include "core/cells/cell_library.h"
#include "core/cells/field_formats.h"
#include "core/settings/message_box.h"

#include <cctype>

namespace quillon {

namespace {

// The result is a view into the caller's text, so it must be copied before that text is gone; a
// negative width cuts nothing.
std::string_view CutAtWidth(std::string_view text, int width)
{
    if (width >= 0 && text.size() > static_cast<std::size_t>(width))
        return text.substr(0, static_cast<std::size_t>(width));
    return text;
}

std::string_view AfterBang(std::string_view text)
{
    // A text without "!" and one ending in "!" both give an empty result, so callers that must
    // tell them apart search for "!" themselves.
    const std::size_t bang = text.find('!');
    return bang == std::string_view::npos ? std::string_view{} : text.substr(bang + 1);
}

bool IsBlank(std::string_view text)
{
    return text.find_first_not_of(" \t") == std::string_view::npos;
}

// Returns 0 so that a parser branch can refuse in one statement, before it writes to the cell.
int Refuse()
{
    ShowInformation(31);  // kMessageBadPopupValue
    return 0;
}

}  // namespace

std::optional<PopupList> LoadPopupList(int list)
{
    // The range check must precede the narrowing cast, or list 65536 would read list 0.
    if (list < 0 || list > 0xFFFF) return std::nullopt;
    const auto bytes = Resources().Read(resource_group::kPopupLists, static_cast<std::uint16_t>(list));
    if (!bytes) return std::nullopt;
    Expected<PopupList> decoded = DecodePopupList(*bytes, "popup list " + std::to_string(list));
    if (!decoded) return std::nullopt;
    return std::move(decoded).value();
}

std::optional<std::string> ChoiceTextOf(const PopupList& list, int code)
{
    for (const PopupChoice& choice : list.choices) {
        // With duplicate codes the first record wins.
        if (choice.code != code) continue;
        std::string text = choice.text.substr(0, choice.text.find('?'));
        while (!text.empty() && text.back() == ' ') text.pop_back();
        return text;
    }
    return std::nullopt;
}

// The list is read and decoded again on each call, and a missing list looks the same as an
// unlisted code.
std::optional<std::string> GetPopupChoiceText(int code, int list)
{
    const std::optional<PopupList> choices = LoadPopupList(list);
    if (!choices) return std::nullopt;
    return ChoiceTextOf(*choices, code);
}

std::string FormatPopupChoice(const FormCell& cell, int list, int width)
{
    switch (cell.type) {
        case CellType::kText: {
            const std::string_view text = TextOf(cell);
            return std::string(CutAtWidth(text.substr(0, text.find('!')), width));
        }
        case CellType::kLong:
            if (const auto choice = GetPopupChoiceText(cell.longValue, list))
                return std::string(CutAtWidth(*choice, width));
            return {};
        case CellType::kAmount:
        case CellType::kNone:
            return {};
    }
    return {};
}

// Branches on whether a code was typed, then on cell type and format. Each refusal comes before
// any write, so a refused entry leaves the cell as it was.
int ParsePopupChoice(FormCell& cell, std::string_view text, int format)
{
    const bool description = format >= field_format::kPopupDescriptionFirst;
    const int list = PopupListOfFormat(format);
    const std::int32_t code = LongValueOfText(text);
    // The digit test lets a typed "0" count as a code, which its value alone could not show.
    const bool codeTyped = (!text.empty() && std::isdigit(static_cast<unsigned char>(text[0]))) || code != 0;
    const std::string cellText(TextOf(cell));
    const std::size_t bang = cellText.find('!');

    if (codeTyped) {
        const std::optional<std::string> choice = GetPopupChoiceText(code, list);
        switch (cell.type) {
            case CellType::kLong:
                if (!choice) return Refuse();
                cell.longValue = code;
                return 1;
            case CellType::kText:
                if (!description) {
                    // An unlisted code is kept: 7 is stored as "7 -!", which FormatPopupChoice
                    // shows as "7 -".
                    cell.text.Assign(choice ? *choice : std::to_string(code) + " -!");
                    return 1;
                }
                // Here a leading number belongs to a free description, accepted only if it is no
                // listed code and the cell has a "!" to write behind.
                if (choice || bang == std::string::npos) return Refuse();
                cell.text.Assign(cellText.substr(0, bang + 1) + std::string(text));
                return 1;
            case CellType::kAmount:
            case CellType::kNone:
                return 1;
        }
        return 1;
    }

    if (cell.type != CellType::kText) {
        // Without a code, a long cell accepts only the exact, uncut text of its present choice,
        // and nothing is stored.
        const std::optional<std::string> current = GetPopupChoiceText(cell.longValue, list);
        if (current && *current == text) return 1;
        return Refuse();
    }
    if (!description) {
        // Blank input clears the cell.
        if (!IsBlank(text)) return Refuse();
        cell.text.Assign({});
        return 1;
    }
    if (bang == std::string::npos) return Refuse();
    // When the list knows the cell's own code, its description is fixed: blank input or the same
    // words pass, but the cell keeps its text.
    if (const auto choice = GetPopupChoiceText(LongValueOfText(cellText), list)) {
        if (!IsBlank(text) && text != AfterBang(*choice)) return Refuse();
        return 1;
    }
    // The part through "!" stays, so "7 -!" with "Paint" typed becomes "7 -!Paint" when 7 is
    // unlisted.
    cell.text.Assign(cellText.substr(0, bang + 1) + std::string(text));
    return 1;
}

}  // namespace quillon
