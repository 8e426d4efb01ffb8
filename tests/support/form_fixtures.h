// Test fixtures for the return data model: form sets built from a small
// list of form shapes (through the real forms-database reader, with a
// shared-form table of the fixture's own) and a position over a taxpayer
// and, optionally, a spouse set.
#pragma once

#include "core/document/form_position.h"
#include "core/model/form_model.h"
#include "core/model/forms_database.h"

#include <initializer_list>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace quillon::testing {

// A form shape: number, copy kind (0 single copy), cell count; cells are
// amounts unless `types` says otherwise for the first ones.
struct FormShape {
    FormShape(std::uint16_t form_, std::uint8_t copyKind_, std::uint16_t cells_, std::vector<CellType> types_ = {},
              std::uint8_t shared_ = 0, std::uint8_t viewKind_ = 0, std::uint8_t quebec_ = 0)
        : form(form_),
          copyKind(copyKind_),
          cells(cells_),
          types(std::move(types_)),
          shared(shared_),
          viewKind(viewKind_),
          quebec(quebec_)
    {}

    std::uint16_t form = 0;
    std::uint8_t copyKind = 0;
    std::uint16_t cells = 0;
    std::vector<CellType> types;
    std::uint8_t shared = 0;
    std::uint8_t viewKind = 0;
    std::uint8_t quebec = 0;
};

FormsDatabase MakeFormsDatabase(std::initializer_list<FormShape> shapes);

// A taxpayer set, a spouse set when asked, and a position over them with
// the taxpayer current. Shared forms are shared between the two sets only.
class ReturnFixture {
public:
    explicit ReturnFixture(std::initializer_list<FormShape> shapes, bool withSpouse = true);
    // Both sets from a forms database file, e.g. the one the build made:
    // std::string(QUILLON_RUNTIME_DIR) + "/frms.db".
    explicit ReturnFixture(const std::string& databasePath, bool withSpouse = true);
    ReturnFixture(const ReturnFixture&) = delete;
    ReturnFixture& operator=(const ReturnFixture&) = delete;

    FormSet& taxpayer() { return *taxpayer_; }
    FormSet& spouse() { return *spouse_; }
    FormPosition& position() { return position_; }
    SharedFormTable& shared() { return shared_; }

private:
    void Bind(bool withSpouse);

    SharedFormTable shared_;  // outlives the sets
    std::unique_ptr<FormSet> taxpayer_;
    std::unique_ptr<FormSet> spouse_;
    FormPosition position_;
};

}  // namespace quillon::testing
