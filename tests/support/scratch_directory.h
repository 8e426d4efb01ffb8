// A fresh private directory for one test, removed with everything in it when
// the test ends, and small helpers to write and read whole files there.
// Test support only.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

namespace quillon::test_support {

class ScratchDirectory : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // The path of a file in the directory.
    std::string Path(const std::string& name) const;
    void WriteFile(const std::string& name, const std::string& bytes) const;
    // The whole contents of a file given by full path ("" when missing).
    static std::string Contents(const std::string& path);
    std::string ReadFile(const std::string& name) const { return Contents(Path(name)); }

    std::filesystem::path dir_;
};

}  // namespace quillon::test_support
