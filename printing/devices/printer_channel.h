// PrinterChannel: the byte sink under a printer device. A file channel
// appends to a file, a queue channel hands a raw job to the print system
// (CUPS), a device channel writes to a printer device file and a null
// channel discards everything. A channel keeps the first error it meets.
#pragma once

#include "printing/jobs/printer_definitions.h"

#include <cstdint>
#include <cstdio>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace quillon {

namespace channel_error {
inline constexpr std::int16_t kNone = 0;
inline constexpr std::int16_t kAborted = 1;
inline constexpr std::int16_t kOpen = 2;
inline constexpr std::int16_t kWrite = 3;
inline constexpr std::int16_t kTimeOut = 4;
inline constexpr std::int16_t kIo = 5;
inline constexpr std::int16_t kPaperOut = 6;
}  // namespace channel_error

class PrinterChannel {
public:
    PrinterChannel() = default;
    virtual ~PrinterChannel() = default;
    PrinterChannel(const PrinterChannel&) = delete;
    PrinterChannel& operator=(const PrinterChannel&) = delete;

    virtual void OpenChannel() { open_ = 1; }
    virtual void CloseChannel() { open_ = 0; }
    virtual void AbortChannel();
    virtual std::string ChannelName() const = 0;
    // Characters above 128 go through the translation table.
    virtual void PutChannelChar(std::uint8_t character) = 0;
    virtual void WriteChannel(const void* data, std::size_t count) = 0;
    // The end of the print job: a queue channel hands its job over here.
    // Nothing for the others.
    virtual void FinishChannelJob() {}

    // Text (3002, 700 + error) with the channel's name; 710 for an unknown
    // kind. `detail`, when the system gave one, follows on a second line.
    std::string ChannelErrorText() const;
    void PutChannelString(std::string_view text);
    void ChannelPrintf(const char* format, ...) __attribute__((format(printf, 2, 3)));

    void SetTranslationTable(std::span<const CharacterTranslation> table)
    {
        translation_ = table;
        hasTable_ = true;
    }
    void SetChannelError(std::int16_t kind, std::string detail = {});
    void ClearChannelError()
    {
        error_ = 0;
        detail_.clear();
        reported_ = false;
    }
    // The error has been shown to the user (message 36): the end of the
    // job does not show it again.
    void MarkErrorReported() { reported_ = true; }
    [[nodiscard]] bool ErrorReported() const { return reported_; }

    std::int16_t open() const { return open_; }
    std::int16_t error() const { return error_; }
    const std::string& errorDetail() const { return detail_; }

protected:
    // The replacement of a character, or null: the table's first entry for
    // it; "E" for 0x90 without one.
    const std::string* TranslatePrinterChar(std::uint8_t character) const;
    // The translated form of one character into WriteChannel.
    void PutTranslated(std::uint8_t character);

    bool reported_ = false;
    std::int16_t open_ = 0;
    std::int16_t error_ = 0;
    std::string detail_;
    std::span<const CharacterTranslation> translation_;
    bool hasTable_ = false;
};

// Appends to a file, made with mode 0600 when it is new (the output carries
// a client's data). A cancelled job leaves the file as it was before the
// job began: abort cuts it back to its length at the job's first opening;
// so does the end of a job whose writes failed, so that no half job stays.
// With `noFollow` a symbolic link or anything but a regular file in the
// file's place is refused (an open error), never written through.
class FileChannel final : public PrinterChannel {
public:
    explicit FileChannel(std::string name, bool noFollow = false) : name_(std::move(name)), noFollow_(noFollow) {}
    ~FileChannel() override;

    void OpenChannel() override;
    void CloseChannel() override;
    void AbortChannel() override;
    std::string ChannelName() const override { return name_; }
    void PutChannelChar(std::uint8_t character) override;
    void WriteChannel(const void* data, std::size_t count) override;
    void FinishChannelJob() override;

private:
    void RestoreLength();

    std::string name_;
    bool noFollow_ = false;
    std::FILE* file_ = nullptr;
    long lengthBeforeJob_ = -1;  // -1 until the first opening
};

class NullChannel final : public PrinterChannel {
public:
    std::string ChannelName() const override { return "NULL"; }
    void PutChannelChar(std::uint8_t) override {}
    void WriteChannel(const void*, std::size_t) override {}
};

// Collects the job's bytes and, at the end of the job, sends them as one
// raw job to a print queue. A job with an error or aborted is never sent;
// a queue that refuses it records a write error with the system's reason.
class QueueChannel final : public PrinterChannel {
public:
    // `queue` empty: the print system's default destination. `name` is what
    // messages show.
    QueueChannel(std::string queue, std::string name, std::string title);
    ~QueueChannel() override;

    void AbortChannel() override;
    std::string ChannelName() const override { return name_; }
    void PutChannelChar(std::uint8_t character) override { PutTranslated(character); }
    void WriteChannel(const void* data, std::size_t count) override;
    void FinishChannelJob() override;

    // The job number the print system gave; 0 before or when refused.
    int JobId() const { return jobId_; }
    const std::vector<std::uint8_t>& Pending() const { return bytes_; }

private:
    std::string queue_;
    std::string name_;
    std::string title_;
    std::vector<std::uint8_t> bytes_;
    bool finished_ = false;
    int jobId_ = 0;
};

// Writes to a printer device file (a parallel or USB printer port). The
// device is opened for writing at the channel's opening; the Linux printer
// status is read before writing: no paper or an I/O error end the write.
// A printer that takes nothing for longer than the time-out (the
// PrinterTimeOut setting) records a time-out and asks question 78: stop
// (the job is aborted, the time-out stays the error) or try again.
class DeviceChannel final : public PrinterChannel {
public:
    // `port` 0 LPT1 .. 3 LPT4.
    DeviceChannel(std::string device, std::string name, int port);
    ~DeviceChannel() override;

    void OpenChannel() override;
    void CloseChannel() override;
    std::string ChannelName() const override { return name_; }
    void PutChannelChar(std::uint8_t character) override { PutTranslated(character); }
    void WriteChannel(const void* data, std::size_t count) override;
    void SetTimeOut(int seconds) { timeOut_ = seconds; }

private:
    std::string device_;
    std::string name_;
    int port_ = 0;
    int timeOut_ = 20;
    int fd_ = -1;
};

// The buttons of the printer time-out question (texts of group 900).
inline constexpr int kStopButton = 5;
inline constexpr int kRetryButton = 6;

// Where a parallel port (0 LPT1 .. 3 LPT4) prints: [Ports] LPTn of the user
// or system settings; a value starting with "/" is a device file, any other
// a print queue; unset or empty, the print system's default queue.
struct PortTarget {
    bool deviceFile = false;
    std::string target;  // the device path or the queue name ("" the default)
};
PortTarget PortTargetOf(int port);

}  // namespace quillon
