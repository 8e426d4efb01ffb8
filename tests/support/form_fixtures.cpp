// Form-set and position fixtures for tests.
// Form sets from shaped databases or from a forms database file; no Qt.
#include "tests/support/form_fixtures.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace quillon::testing {

FormsDatabase MakeFormsDatabase(std::initializer_list<FormShape> shapes)
{
    FormsDatabase database;
    for (const FormShape& shape : shapes) {
        FormsDbRecord record;
        record.form = shape.form;
        record.attributes = FormAttributes{shape.viewKind, shape.copyKind, shape.shared, shape.quebec};
        // Every cell starts as an amount, then the listed types overwrite the first ones. Four
        // cells with {A, T, A} become A, T, A, A. The min drops types beyond the cell count, which
        // would otherwise be written past the end of the record.
        record.types.assign(shape.cells, CellType::kAmount);
        std::copy_n(shape.types.begin(), std::min<std::size_t>(shape.types.size(), shape.cells), record.types.begin());
        // A running maximum, so shapes may come in any order; an empty list leaves the default.
        database.highestForm = std::max(database.highestForm, shape.form);
        database.records.push_back(std::move(record));
    }
    return database;
}

ReturnFixture::ReturnFixture(std::initializer_list<FormShape> shapes, bool withSpouse)
    : taxpayer_(std::make_unique<FormSet>()), spouse_(std::make_unique<FormSet>())
{
    // The shapes are encoded and read back, so these sets come from the same format as those from
    // a file. One encoding serves both sides.
    const std::vector<std::uint8_t> bytes = EncodeFormsDatabase(MakeFormsDatabase(shapes));
    const Expected<void> read = ReadFormsDatabaseBytes(bytes, "fixture frms.db", *taxpayer_, shared_);
    EXPECT_TRUE(read) << read.error().Describe();
    if (withSpouse) {
        const Expected<void> again = ReadFormsDatabaseBytes(bytes, "fixture frms.db", *spouse_, shared_);
        EXPECT_TRUE(again) << again.error().Describe();
    }
    Bind(withSpouse);
}

ReturnFixture::ReturnFixture(const std::string& databasePath, bool withSpouse)
    : taxpayer_(std::make_unique<FormSet>()), spouse_(std::make_unique<FormSet>())
{
    const Expected<void> read = ReadFormsDatabase(databasePath, *taxpayer_, shared_);
    EXPECT_TRUE(read) << read.error().Describe();
    if (withSpouse) {
        const Expected<void> again = ReadFormsDatabase(databasePath, *spouse_, shared_);
        EXPECT_TRUE(again) << again.error().Describe();
    }
    Bind(withSpouse);
}

void ReturnFixture::Bind(bool withSpouse)
{
    position_.taxpayerSet = taxpayer_.get();
    // The spouse set exists even when none was asked for, but then it stays unfilled and the
    // position holds null for it.
    position_.spouseSet = withSpouse ? spouse_.get() : nullptr;
    SetPositionTaxpayer(position_);
}

}  // namespace quillon::testing
