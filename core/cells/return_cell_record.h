// A record of a return as calculation code can see it: every cell of both
// sides (its type, flags, value and text, bit for bit), which copies each
// form has and which is current, the copies' link nodes, and the request
// bytes of both sides. A step after which the return still matches its
// record changed nothing that a later step could read. A record of a few
// forms alone tells only about them.
#pragma once

#include "core/document/form_position.h"

#include <cstdint>
#include <span>
#include <vector>

namespace quillon {

class ReturnCellRecord {
public:
    // Records the return of `position` (both sides, when there is a spouse).
    void Take(const FormPosition& position);
    // Records only the listed forms of the current side (their copies and
    // cells), a cheap first look at whether a step is settling.
    void TakeForms(const FormPosition& position, std::span<const std::uint16_t> forms);
    // True when the return is, bit for bit, as last recorded.
    [[nodiscard]] bool Matches(const FormPosition& position) const;

private:
    void Record(const FormPosition& position, std::span<const std::uint16_t> forms, bool whole);

    bool whole_ = true;
    std::vector<std::uint16_t> forms_;
    // Structure words, the cells' bytes and the texts' bytes, in walk order.
    std::vector<std::uint64_t> words_;
    std::vector<unsigned char> cells_;  // the first cellBytes_ bytes are the record's
    std::size_t cellBytes_ = 0;
    std::vector<char> texts_;
};

}  // namespace quillon
