// Plain-text printing: line splitting, wrapping at blanks, the page rule
// of text files and the alignment test lines.
#include "printing/jobs/print_text_file.h"

#include "core/files/file_bytes.h"
#include "core/text/charset.h"
#include "printing/devices/print_port.h"
#include "printing/devices/printer_channel.h"
#include "printing/devices/slot_devices.h"

namespace quillon {

namespace {

constexpr int kLineHeight = 10;
constexpr int kLastLine = 62;  // without wrapping: a page ends after this line
constexpr int kNextPageFirst = 2;
constexpr int kLastWrappedLine = 61;  // after a wrapped piece
constexpr int kWrappedPageFirst = 1;
constexpr int kAlignmentColumn = 18;

}  // namespace

// A line feed at the very end adds no empty line: "a\r\nb\n" gives "a" and "b". Empty lines in
// between are kept, and an empty text gives no lines.
std::vector<std::string> SplitTextLines(std::string_view text)
{
    std::vector<std::string> lines;
    while (!text.empty()) {
        const std::size_t end = text.find('\n');
        std::string_view line = text.substr(0, end);
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        lines.emplace_back(line.substr(0, kMaxTextFileLine));
        if (end == std::string_view::npos) break;
        text.remove_prefix(end + 1);
    }
    return lines;
}

// "aaa bbb ccc" at width 5 gives "aaa", " bbb" and " ccc". A width of 0 or less returns the line
// whole. There is at least one piece even for an empty line, which PrintTextOnPort relies on when
// it takes the last one.
std::vector<std::string> WrapTextLine(std::string_view line, int width)
{
    std::vector<std::string> pieces;
    const auto w = static_cast<std::size_t>(width);
    while (width > 0 && line.size() > w) {
        std::size_t cut = line.find_last_of(' ', w);
        // A blank at the very start would cut nothing: cut at the width.
        if (cut == std::string_view::npos || cut == 0) cut = w;
        // The cut is at least 1 here, so the line gets shorter on every turn and the loop ends.
        pieces.emplace_back(line.substr(0, cut));
        line.remove_prefix(cut);
    }
    pieces.emplace_back(line);
    return pieces;
}

void PrintTextOnPort(const std::vector<std::string>& lines, PrintPort& port, bool endPage, int width)
{
    port.BeginJob(0);
    port.BeginPage();
    port.SelectFont(0);
    const auto deviceSet = static_cast<Charset>(port.GetCharacterSet());
    int n = 0;
    // Takes the text by value, so the conversion leaves the caller's lines unchanged.
    auto draw = [&](std::string text) {
        ConvertCharset(text, deviceSet, Charset::kPc);
        port.DrawText(0, static_cast<std::int16_t>(kLineHeight * n), text);
    };
    // Advances after a draw; past `last` it changes the page and continues at line `first`.
    // Wrapped pieces and whole lines pass different limits: 61 and 1 against 62 and 2.
    auto nextLine = [&](int last, int first) {
        if (n >= last) {
            port.EndPage();
            port.BeginPage();
            n = first;
        } else {
            ++n;
        }
    };
    for (const std::string& line : lines) {
        const std::vector<std::string> pieces = WrapTextLine(line, width);
        for (std::size_t i = 0; i + 1 < pieces.size(); ++i) {
            draw(pieces[i]);
            nextLine(kLastWrappedLine, kWrappedPageFirst);
        }
        draw(pieces.back());
        nextLine(kLastLine, kNextPageFirst);
    }
    // With endPage false the job ends without an EndPage for the last page.
    if (endPage) port.EndPage();
    port.EndJob();
}

void SendTextToChannel(const std::vector<std::string>& lines, PrinterChannel& channel)
{
    channel.OpenChannel();
    for (const std::string& line : lines) {
        channel.PutChannelString(line);
        channel.PutChannelString("\r\n");
    }
    channel.CloseChannel();
}

void PrintTextFile(const std::string& path, const PrintJobOptions* options, int slot, bool endPage, int width,
                   bool printService)
{
    const FileBytes file = ReadFileBytes(path, kMaxTextFileBytes);
    if (file.status != FileReadStatus::kOk || file.bytes.empty()) return;
    const std::vector<std::string> lines =
        SplitTextLines(std::string_view(reinterpret_cast<const char*>(file.bytes.data()), file.bytes.size()));
    // Print-service mode returns before any slot device is looked up; without a channel nothing is
    // sent.
    if (printService) {
        if (options && options->channel) SendTextToChannel(lines, *options->channel);
        return;
    }
    if (PrintPort* port = SlotPort(slot)) PrintTextOnPort(lines, *port, endPage, width);
}

// `k` must not be negative, as the cast would turn it into a huge length. k = 2 puts 36 blanks
// before the mark.
std::string AlignmentTestLine(int k)
{
    return std::string(static_cast<std::size_t>(kAlignmentColumn * k), ' ') + "XXX\r";
}

}  // namespace quillon
