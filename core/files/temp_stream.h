// A stream over a new temporary file of the program's registry for the
// time of one piece of work: made ("tfm", mode 0600), used, then closed and
// removed.
#pragma once

#include "core/files/data_stream.h"
#include "core/files/temp_files.h"

namespace quillon {

// Calls use(stream) with a Stream (FileStream or TextFileStream) open for
// reading and writing on a new registered temporary file, which is closed
// and removed afterwards. False, and `use` not called, when no file can be
// made.
template <typename Stream, typename Use>
bool WithTempFileStream(Use&& use)
{
    TempFileRegistry& files = ProgramTempFiles();
    TempFile* record = files.NewTempFile();
    std::FILE* file = files.OpenTempFile(record);
    if (file == nullptr) {
        files.DeleteTempFile(record);
        return false;
    }
    {
        Stream stream;
        stream.Attach(file, false, record->path);
        use(stream);
    }
    files.CloseTempFile(record);
    files.DeleteTempFile(record);
    return true;
}

}  // namespace quillon
