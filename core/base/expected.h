// core/base: the foundation of the core: checked read results, the limits
// of records and files, list nodes and memory handles. Uses nothing of the
// program; every other part of the core may use it.
//
// A checked result for readers of outside files: a value or a ReadError that
// names where the input went wrong. Readers never assert on input; they
// return one of these, built by MakeReadError so that every corrupt-file
// error passes through one place. No I/O.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <variant>

namespace quillon {

struct ReadError {
    std::string file;          // file or stream name, empty when not known
    std::string record;        // record or section being read
    std::int64_t offset = -1;  // byte offset of the bad field, -1 when not known
    std::string field;         // field name as in the format's layout table
    std::string detail;        // what was wrong, with the bad value

    // One line for logs and test expectations:
    // "file: record at offset N, field: detail".
    [[nodiscard]] std::string Describe() const;
};

// The single constructor of corrupt-input errors (a breakpoint here catches
// the first detection of any bad file).
[[nodiscard]] ReadError MakeReadError(std::string file, std::string record, std::int64_t offset, std::string field,
                                      std::string detail);

template <class T>
class [[nodiscard]] Expected {
public:
    Expected(T value) : state_(std::move(value)) {}
    Expected(ReadError error) : state_(std::move(error)) {}

    [[nodiscard]] bool ok() const { return state_.index() == 0; }
    explicit operator bool() const { return ok(); }

    T& value() & { return std::get<0>(state_); }
    const T& value() const& { return std::get<0>(state_); }
    T&& value() && { return std::get<0>(std::move(state_)); }
    T* operator->() { return &value(); }
    const T* operator->() const { return &value(); }
    T& operator*() & { return value(); }
    const T& operator*() const& { return value(); }

    const ReadError& error() const { return std::get<1>(state_); }

private:
    std::variant<T, ReadError> state_;
};

// Expected<void>: success or a ReadError.
template <>
class [[nodiscard]] Expected<void> {
public:
    Expected() = default;
    Expected(ReadError error) : error_(std::move(error)) {}
    [[nodiscard]] bool ok() const { return !error_.has_value(); }
    explicit operator bool() const { return ok(); }
    const ReadError& error() const { return *error_; }

private:
    std::optional<ReadError> error_;
};

}  // namespace quillon
