// A scratch folder of its own for each benchmark program: made fresh under
// QUILLON_BENCH_DIR when that is set (a tmpfs such as /dev/shm separates the
// program's cost from the disk's), else in the temporary folder, so that no
// two programs, nor two runs at once, share files or locks; removed with
// everything in it when the program ends. No Qt.
#pragma once

#include <cstdlib>
#include <filesystem>
#include <string>
#include <string_view>
#include <system_error>

#include <stdlib.h>

namespace quillon::bench {

class ScratchFolder {
public:
    explicit ScratchFolder(std::string_view stem)
    {
        const char* where = std::getenv("QUILLON_BENCH_DIR");
        const std::filesystem::path root =
            where != nullptr && *where != '\0' ? std::filesystem::path(where) : std::filesystem::temp_directory_path();
        std::string pattern = (root / ("quillon-bench-" + std::string(stem) + "-XXXXXX")).string();
        if (::mkdtemp(pattern.data()) != nullptr) path_ = pattern;
    }
    ~ScratchFolder()
    {
        std::error_code ignored;
        if (!path_.empty()) std::filesystem::remove_all(path_, ignored);
    }
    ScratchFolder(const ScratchFolder&) = delete;
    ScratchFolder& operator=(const ScratchFolder&) = delete;

    // Empty when the folder could not be made.
    const std::filesystem::path& path() const { return path_; }
    bool ok() const { return !path_.empty(); }

private:
    std::filesystem::path path_;
};

}  // namespace quillon::bench
