// The printer channels: translation of characters above 128, the error
// texts, and the file, null, queue and device-file sinks.
#include "printing/devices/printer_channel.h"

#include "core/files/file_utils.h"
#include "core/settings/ini_settings.h"
#include "core/settings/message_box.h"
#include "core/settings/resource_files.h"

#include <cups/cups.h>
#include <fcntl.h>
#include <linux/lp.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <poll.h>

#include <cerrno>
#include <chrono>
#include <cstdarg>
#include <cstring>

namespace quillon {

namespace {
// Carries a job's bytes from the drawing devices to a file, a CUPS queue or a device node. Text
// passes through an optional character translation and then reaches the sink's WriteChannel.
// Failures are not returned to the writer: the channel remembers the first one, and the owner asks
// for it later. A file job is appended at once and can be rolled back, a queue job is gathered in
// memory and sent when finished, and a device job is written directly with a time-out.
const std::string kReplacementE = "E";
constexpr std::size_t kPrintfLimit = 1024;
}  // namespace

void PrinterChannel::AbortChannel()
{
    open_ = 0;
    SetChannelError(channel_error::kAborted);
}

void PrinterChannel::SetChannelError(std::int16_t kind, std::string detail)
{
    // The first error wins, so follow-up failures, or the abort that an error causes, don't hide
    // the real cause.
    if (error_ != 0) return;
    error_ = kind;
    detail_ = std::move(detail);
}

// Errors 0 to 6 have their own texts, so error 3 uses text 703; other values share text 710. The
// system's detail, if there is one, goes on a line of its own.
std::string PrinterChannel::ChannelErrorText() const
{
    // texts: 3002/700-706 3002/710
    const std::uint16_t number = error_ >= 0 && error_ <= 6 ? static_cast<std::uint16_t>(700 + error_) : 710;
    const std::string format = Text(3002, number);
    const std::array<MessageArg, 1> args{MessageArg{ChannelName()}};
    std::string text = FormatMessageText(format, args);
    if (!detail_.empty()) text += "\n" + detail_;
    return text;
}

const std::string* PrinterChannel::TranslatePrinterChar(std::uint8_t character) const
{
    // Null means that the character is to be sent as it is. A table entry takes precedence over
    // the built-in replacement for 0x90, which applies only when a table is loaded.
    if (!hasTable_) return nullptr;
    for (const CharacterTranslation& entry : translation_) {
        if (entry.character == character) return &entry.replacement;
    }
    return character == 0x90 ? &kReplacementE : nullptr;
}

void PrinterChannel::PutTranslated(std::uint8_t character)
{
    // The test is strictly above 128, so 128 itself goes out untranslated. A replacement is
    // written straight to the sink and is not translated again.
    const std::string* replacement = character > 128 ? TranslatePrinterChar(character) : nullptr;
    if (replacement) {
        WriteChannel(replacement->data(), replacement->size());
    } else {
        WriteChannel(&character, 1);
    }
}

void PrinterChannel::PutChannelString(std::string_view text)
{
    if (hasTable_) {
        // Characters must go one by one when a table is loaded, since a replacement may have a
        // different length; without a table the string goes out in one write.
        for (const char c : text) PutChannelChar(static_cast<std::uint8_t>(c));
    } else if (!text.empty()) {
        WriteChannel(text.data(), text.size());
    }
}

void PrinterChannel::ChannelPrintf(const char* format, ...)
{
    char buffer[kPrintfLimit];
    va_list args;
    va_start(args, format);
    const int length = std::vsnprintf(buffer, sizeof buffer, format, args);
    va_end(args);
    if (length <= 0) return;
    // vsnprintf returns the length that the full text would have had, so it is capped to what the
    // buffer holds: a result of 1500 sends 1023 characters.
    PutChannelString(
        std::string_view(buffer, std::min<std::size_t>(static_cast<std::size_t>(length), kPrintfLimit - 1)));
}

// ---- File ----

FileChannel::~FileChannel() = default;  // the owner closes or aborts first

void FileChannel::OpenChannel()
{
    if (file_) return;
    file_ = OpenForWriting(name_, write_open::kAppend | (noFollow_ ? write_open::kNoFollow : 0u));
    if (!file_) {
        SetChannelError(channel_error::kOpen, std::strerror(errno));
        return;
    }
    // The position of a stream just opened for appending need not be the end of the file, and
    // ftell must return the old length.
    std::fseek(file_, 0, SEEK_END);
    // Taken at the first opening alone, so closing and reopening within a job keeps the rollback
    // point before the job's first byte.
    if (lengthBeforeJob_ < 0) lengthBeforeJob_ = std::ftell(file_);
    open_ = 1;
}

void FileChannel::CloseChannel()
{
    if (file_ && open_) {
        // Closing flushes buffered bytes, so a full disk may show up only here. The error recorded
        // lets FinishChannelJob roll the file back.
        if (std::fclose(file_) != 0) SetChannelError(channel_error::kWrite, std::strerror(errno));
        file_ = nullptr;
        open_ = 0;
    }
}

void FileChannel::AbortChannel()
{
    if (file_ && open_) {
        std::fclose(file_);
        file_ = nullptr;
    }
    // Comes after the close, which could otherwise flush buffered bytes behind the cut, and before
    // the base abort, so that a failed rollback is reported rather than the plain abort.
    RestoreLength();
    PrinterChannel::AbortChannel();
}

void FileChannel::FinishChannelJob()
{
    if (error_ == channel_error::kWrite) RestoreLength();
}

// Everything this job wrote goes; what the file held before stays.
void FileChannel::RestoreLength()
{
    if (file_) {
        std::fclose(file_);
        file_ = nullptr;
        open_ = 0;
    }
    // Negative means that no length was recorded or that the rollback is already done. A file of
    // 500 bytes that grew to 700 is cut back to 500; with a recorded length of 0 the file is
    // removed.
    if (lengthBeforeJob_ < 0) return;
    if (lengthBeforeJob_ == 0) {
        std::remove(name_.c_str());
    } else {
        // With noFollow_ set, a symbolic link as the last path component makes the open fail, and
        // O_NONBLOCK keeps it from waiting on a FIFO.
        const int fd = ::open(name_.c_str(), O_WRONLY | O_CLOEXEC | (noFollow_ ? O_NOFOLLOW | O_NONBLOCK : 0));
        if (fd < 0 || ::ftruncate(fd, lengthBeforeJob_) != 0)
            SetChannelError(channel_error::kWrite, std::strerror(errno));
        if (fd >= 0) ::close(fd);
    }
    lengthBeforeJob_ = -1;
}

void FileChannel::PutChannelChar(std::uint8_t character)
{
    const std::string* replacement = character > 128 ? TranslatePrinterChar(character) : nullptr;
    if (replacement) {
        WriteChannel(replacement->data(), replacement->size());
    } else if (file_ && std::fputc(character, file_) == EOF) {
        SetChannelError(channel_error::kWrite, std::strerror(errno));
    }
}

void FileChannel::WriteChannel(const void* data, std::size_t count)
{
    if (!file_ || count == 0) return;
    if (std::fwrite(data, 1, count, file_) != count) SetChannelError(channel_error::kWrite, std::strerror(errno));
}

// ---- Print queue ----

QueueChannel::QueueChannel(std::string queue, std::string name, std::string title)
    : queue_(std::move(queue)), name_(std::move(name)), title_(std::move(title))
{}

QueueChannel::~QueueChannel() = default;

void QueueChannel::AbortChannel()
{
    // Dropping the bytes and marking the job finished makes later writes and FinishChannelJob do
    // nothing.
    bytes_.clear();
    finished_ = true;
    PrinterChannel::AbortChannel();
}

void QueueChannel::WriteChannel(const void* data, std::size_t count)
{
    if (finished_ || count == 0) return;
    const auto* bytes = static_cast<const std::uint8_t*>(data);
    // Nothing reaches the queue yet, so a job aborted before it is finished leaves no trace there.
    bytes_.insert(bytes_.end(), bytes, bytes + count);
}

void QueueChannel::FinishChannelJob()
{
    if (finished_) return;
    // Set before the work starts, so a second call cannot submit the job twice, even after a
    // failure. A job with an error or without bytes is not submitted.
    finished_ = true;
    if (error_ != 0 || bytes_.empty()) return;
    std::string queue = queue_;
    if (queue.empty()) {
        // An unnamed queue means the user's default one.
        const char* fallback = cupsGetDefault2(CUPS_HTTP_DEFAULT);
        if (!fallback) {
            SetChannelError(channel_error::kOpen, cupsLastErrorString());
            return;
        }
        queue = fallback;
    }
    const int job = cupsCreateJob(CUPS_HTTP_DEFAULT, queue.c_str(), title_.c_str(), 0, nullptr);
    if (job == 0) {
        SetChannelError(channel_error::kOpen, cupsLastErrorString());
        return;
    }
    // The error text is read before the cancel request, which would replace CUPS's last error.
    const auto failed = [&] {
        SetChannelError(channel_error::kWrite, cupsLastErrorString());
        cupsCancelJob2(CUPS_HTTP_DEFAULT, queue.c_str(), job, 0);
    };
    // The raw format asks CUPS to pass the printer commands on unconverted; the final 1 marks this
    // as the job's last document.
    if (cupsStartDocument(CUPS_HTTP_DEFAULT, queue.c_str(), job, title_.c_str(), CUPS_FORMAT_RAW, 1) !=
        HTTP_STATUS_CONTINUE) {
        failed();
        return;
    }
    if (cupsWriteRequestData(CUPS_HTTP_DEFAULT, reinterpret_cast<const char*>(bytes_.data()), bytes_.size()) !=
        HTTP_STATUS_CONTINUE) {
        // The open document request has to be ended before the cancel request can use the same
        // connection.
        cupsFinishDocument(CUPS_HTTP_DEFAULT, queue.c_str());
        failed();
        return;
    }
    // This is the highest of the successful IPP status codes, so anything above it is a failure.
    if (cupsFinishDocument(CUPS_HTTP_DEFAULT, queue.c_str()) > IPP_STATUS_OK_EVENTS_COMPLETE) {
        failed();
        return;
    }
    jobId_ = job;
    bytes_.clear();
}

// ---- Printer device file ----

DeviceChannel::DeviceChannel(std::string device, std::string name, int port)
    : device_(std::move(device)), name_(std::move(name)), port_(port)
{
    // Read once, in seconds; a later change of the setting does not affect this channel.
    timeOut_ = CurrentPrintEngineSettings().printerTimeOut;
}

DeviceChannel::~DeviceChannel()
{
    if (fd_ >= 0) ::close(fd_);
}

void DeviceChannel::OpenChannel()
{
    if (fd_ >= 0) return;
    // Non-blocking mode makes a busy printer return EAGAIN instead of holding the program in
    // write, which the time-out depends on. O_NOCTTY keeps a terminal device from becoming the
    // controlling terminal.
    fd_ = ::open(device_.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (fd_ < 0) {
        SetChannelError(channel_error::kOpen, std::strerror(errno));
        return;
    }
    open_ = 1;
}

void DeviceChannel::CloseChannel()
{
    if (fd_ >= 0 && ::close(fd_) != 0) SetChannelError(channel_error::kWrite, std::strerror(errno));
    fd_ = -1;
    open_ = 0;
}

void DeviceChannel::WriteChannel(const void* data, std::size_t count)
{
    // After an error further output is dropped until the error is cleared, so the printer does not
    // get the rest of a broken stream.
    if (error_ != 0 || fd_ < 0 || count == 0) return;
    int status = 0;
    // The status lines of a parallel port, where the device has them.
    if (::ioctl(fd_, LPGETSTATUS, &status) == 0) {
        if (status & LP_POUTPA) {
            SetChannelError(channel_error::kPaperOut);
            return;
        }
        // This status line is active low: a cleared bit signals the error, unlike the paper-out
        // bit above.
        if (!(status & LP_PERRORP)) {
            SetChannelError(channel_error::kIo);
            return;
        }
    }
    using Clock = std::chrono::steady_clock;
    // The time-out runs from the start of the write or from the last retry.
    auto start = Clock::now();
    const auto* bytes = static_cast<const std::uint8_t*>(data);
    while (count > 0) {
        const ssize_t written = ::write(fd_, bytes, count);
        if (written > 0) {
            // A write may take part of the data; with 100 of 300 bytes accepted, the next round
            // sends the remaining 200.
            bytes += written;
            count -= static_cast<std::size_t>(written);
            continue;
        }
        if (written < 0 && errno == EINTR) continue;
        if (written < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
            if (Clock::now() - start > std::chrono::seconds(timeOut_)) {
                SetChannelError(channel_error::kTimeOut);
                // A question that cannot be shown stops: retrying unseen would never end.
                const std::uint16_t captions[] = {kStopButton, kRetryButton};
                // Ports count from 0 internally and from 1 in the message.
                const std::array<MessageArg, 1> args{MessageArg{port_ + 1}};
                const std::optional<int> pressed = RunNumberedMessage(900, 78, MessageIcon::Stop, captions, args);
                if (!pressed || *pressed == kButtonYes) {
                    AbortChannel();
                    return;
                }
                // Without this the retry would leave the time-out recorded, and later writes would
                // be dropped. Sending resumes at the first byte not yet accepted.
                ClearChannelError();
                start = Clock::now();
            }
            // Waits up to 100 ms for room instead of spinning. The result is not needed, since the
            // next write shows whether the device is ready.
            pollfd ready{fd_, POLLOUT, 0};
            ::poll(&ready, 1, 100);
            continue;
        }
        SetChannelError(channel_error::kWrite, std::strerror(errno));
        return;
    }
}

PortTarget PortTargetOf(int port)
{
    const std::string key = "LPT" + std::to_string(port + 1);
    // Port 0 is looked up as "LPT1". The user's setting comes first, and the system one is read
    // only if the user has no value at all.
    std::optional<std::string> value = IniReadKey(UserIniName(), "Ports", key);
    if (!value) value = IniReadKey(SystemIniName(), "Ports", key);
    PortTarget target;
    if (value && !value->empty()) {
        // A value starting with a slash is a device path; other values are passed on as they
        // stand. Without a value the default PortTarget is returned.
        target.deviceFile = (*value)[0] == '/';
        target.target = *value;
    }
    return target;
}

}  // namespace quillon
