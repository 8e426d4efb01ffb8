// Fixtures for tests of the transfers between the spouses: a couple's two
// returns built from the program's forms database, cell access by side, a
// statement copy linked from a summary line, and the program's built
// resource files (cell maps) loaded for a test's lifetime. No Qt.
#pragma once

#include "core/document/form_position.h"
#include "core/model/form_model.h"
#include "tests/support/form_fixtures.h"

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

namespace quillon::testing {

class CoupleReturns {
public:
    // The taxpayer's side is current.
    CoupleReturns();

    FormPosition& position() { return fixture_->position(); }
    FormSet& set(int side) { return side == 1 ? fixture_->spouse() : fixture_->taxpayer(); }

    // Cell n of copy `copy` (0: the current copy); fails the test when missing.
    FormCell& cell(int side, std::uint16_t form, std::uint16_t n, std::uint16_t copy = 0);
    void setText(int side, std::uint16_t form, std::uint16_t n, std::string_view text, std::uint16_t copy = 0);
    void setLong(int side, std::uint16_t form, std::uint16_t n, std::int32_t value, std::uint16_t copy = 0);
    void setAmount(int side, std::uint16_t form, std::uint16_t n, double value, std::uint16_t copy = 0);
    void override(int side, std::uint16_t form, std::uint16_t n, std::uint16_t copy = 0);
    std::string text(int side, std::uint16_t form, std::uint16_t n, std::uint16_t copy = 0);

    // A new copy of `form` (parent form `alias`) linked from line `line` of
    // the current copy of `summary` on the same side; its number.
    std::uint16_t AddLinkedCopy(int side, std::uint16_t summary, std::uint16_t line, std::uint16_t form,
                                std::uint16_t alias);
    // Every copy of every form of both returns with its parent form and
    // cells, as text: equal snapshots mean the same copies and values.
    std::string Snapshot();
    // The copy numbers of a form, in list order.
    std::vector<std::uint16_t> Copies(int side, std::uint16_t form);

private:
    std::unique_ptr<ReturnFixture> fixture_;
};

// Loads the built resource files into the program's table; clears it after.
class BuiltResources {
public:
    BuiltResources();
    ~BuiltResources();
    BuiltResources(const BuiltResources&) = delete;
    BuiltResources& operator=(const BuiltResources&) = delete;
};

}  // namespace quillon::testing
