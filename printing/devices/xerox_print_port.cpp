// The forms-source device. Every line of a file is one piece of a statement
// laid out as "%-72.72s  %06d\r\n" with a sequence number that starts at 20
// and grows by 10; a statement longer than 72 characters takes several lines.
#include "printing/devices/xerox_print_port.h"

#include "printing/devices/pcl_port.h"

#include "core/model/form_registry.h"
#include "core/settings/resource_files.h"

#include <cctype>
#include <cstdarg>
#include <cstdio>

namespace quillon {

namespace {

// Turns drawing calls into text statements, one numbered source file per page. BeginJob sets the
// scale, loads the metric tables that were not given and restarts the page count. BeginPage then
// opens a file and writes its header, the Draw methods add statements through WriteStatement, and
// EndPage writes END and moves on to the next page name. The metric tables last until EndJob and
// serve both text widths and baselines. A failed open, write or close clears good_, which nothing
// here sets again, so one bad page marks the port for the rest of its life.
struct XeroxFont {
    std::uint8_t font;
    int softFont;  // -1: none
    // One-based place of the name in kFontNames: index 10 is VWTR10. Names and rows must change
    // together.
    int index;     // in the FONTS statement
};

// clang-format off
constexpr XeroxFont kFonts[] = {
    {.font = 10, .softFont = 4, .index = 3},
    {.font = 11, .softFont = 1, .index = 4},
    {.font = 14, .softFont = 8, .index = 5},
    {.font = 15, .softFont = 8, .index = 5},
    {.font = 16, .softFont = 2, .index = 6},
    {.font = 17, .softFont = 7, .index = 7},
    {.font = 20, .softFont = 4, .index = 3},
    {.font = 21, .softFont = 1, .index = 4},
    {.font = 30, .softFont = 3, .index = 1},
    {.font = 31, .softFont = 6, .index = 2},
    {.font = 250, .softFont = 0, .index = 8},
    {.font = 251, .softFont = 5, .index = 9},
    {.font = 252, .softFont = 7, .index = 7},
    {.font = 0, .softFont = -1, .index = 10},
    {.font = 1, .softFont = -1, .index = 11},
    {.font = 2, .softFont = -1, .index = 12},
    {.font = 3, .softFont = -1, .index = 13},
};
// clang-format on

constexpr const char* kFontNames =
    "FWTTL7 FWTTB7 FWTTL9 FWTTB0 FWTB12 FWTTB1 FWTT48 1433IP KELDT VWTR10 VWTB10 VWTTR6 VWTTB6";
constexpr std::size_t kStatementLimit = 1024;
constexpr std::size_t kTextLimit = 256;

// Null both for no font and for a number without a row; DrawText then writes font -1 and
// GetTextExtent returns 0.
const XeroxFont* FontEntry(const XGFont* font)
{
    if (!font) return nullptr;
    for (const XeroxFont& f : kFonts) {
        if (f.font == font->number) return &f;
    }
    return nullptr;
}

std::string Format(const char* format, ...) __attribute__((format(printf, 1, 2)));
std::string Format(const char* format, ...)
{
    char buffer[kStatementLimit];
    va_list args;
    va_start(args, format);
    // Output past 1023 characters is cut, and the buffer still ends with a zero.
    std::vsnprintf(buffer, sizeof buffer, format, args);
    va_end(args);
    return buffer;
}

}  // namespace

XeroxPrintPort::XeroxPrintPort(const PrintJobOptions* options, std::filesystem::path folder)
    : PrintPort(options), folder_(std::move(folder))
{}

XeroxPrintPort::~XeroxPrintPort()
{
    Close();
}

void XeroxPrintPort::Close()
{
    // Buffered output may fail only when it is flushed here, so the result of fclose counts too.
    // Clearing file_ lets EndPage, BeginPage and the destructor all call this without closing
    // twice.
    if (file_ && std::fclose(file_) != 0) good_ = false;
    file_ = nullptr;
}

// Numbers outside 0 to 8 are ignored. BeginJob keeps a table given before it, but EndJob drops it,
// so it serves one job.
void XeroxPrintPort::SetMetricTable(int softFont, std::vector<std::uint16_t> table)
{
    if (softFont >= 0 && softFont < static_cast<int>(metrics_.size()))
        metrics_[static_cast<std::size_t>(softFont)] = std::move(table);
}

int XeroxPrintPort::BeginJob(std::int16_t informationPass)
{
    PrintPort::BeginJob(informationPass);
    SetMappinFactors(300, 60, 300, 60);
    SetMappingOffsets(0, 0, 6, 10);
    for (std::size_t n = 0; n < metrics_.size(); ++n) {
        if (metrics_[n]) continue;                               // given already
        metrics_[n] = ReadSoftFontMetrics(static_cast<int>(n));  // none when missing
    }
    // File names start over with each job: a later job in the same folder and language replaces
    // the earlier pages.
    pageCounter_ = 0;
    return 1;
}

std::int16_t XeroxPrintPort::EndJob()
{
    for (auto& table : metrics_) table.reset();
    return PrintPort::EndJob();
}

std::string XeroxPrintPort::NextFileName() const
{
    const std::string code(GetFormCode(form_));
    const char language = DefaultPrintJobOptions().english ? 'E' : 'F';
    // The first four characters of the form code, padded to four.
    const std::string four = Format("%4.4s", code.c_str());
    // Pages 1 to 9 take a digit, later ones a letter: the tenth has pageCounter_ 9, and 9 + 56 is
    // 65, 'A'. The stem thus stays at the six characters that BeginPage takes as the form name.
    if (pageCounter_ < 9) return Format("%s%1d%c.fsl", four.c_str(), pageCounter_ + 1, language);
    return Format("%s%c%c.fsl", four.c_str(), static_cast<char>(pageCounter_ + 56), language);
}

int XeroxPrintPort::BeginPage()
{
    // WriteStatement adds 10 before it prints, so the page's first line gets 20.
    lineNumber_ = 10;
    Close();
    const std::string name = NextFileName();
    const std::filesystem::path path = folder_ / name;
    std::error_code ignored;
    std::filesystem::remove(path, ignored);
    file_ = std::fopen(path.string().c_str(), "wb");
    if (!file_) good_ = false;
    std::string form = name.substr(0, 6);
    for (char& c : form) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    WriteStatement("FORM " + form + ";");
    WriteStatement("PORTRAIT;");
    WriteStatement("GRID DOTS ORIGIN 0 0;");
    WriteStatement("COMMENT  THIS FORM CREATED BY Quillon 95 Xerox Print Port;");
    // With 96 characters this fills two lines, 72 and 24 characters long.
    WriteStatement(std::string("FONTS ") + kFontNames + ";");
    return 1;
}

void XeroxPrintPort::EndPage()
{
    WriteStatement("END;");
    Close();
    ++pageCounter_;
}

void XeroxPrintPort::WriteStatement(const std::string& statement)
{
    if (!file_) return;
    std::size_t at = 0;
    // The test comes last, so an empty statement still writes one blank numbered line, while one
    // of exactly 72 characters gets no second line.
    do {
        lineNumber_ = static_cast<std::int16_t>(lineNumber_ + 10);
        const std::string piece = statement.substr(at, 72);
        if (std::fprintf(file_, "%-72.72s  %06d\r\n", piece.c_str(), lineNumber_) < 0) good_ = false;
        at += 72;
    } while (at < statement.size());
}

int XeroxPrintPort::GetTextExtent(std::string_view text, std::int16_t length, Extent* extent)
{
    // The base class answers first; the soft-font tables are used only when it returns 0.
    if (PrintPort::GetTextExtent(text, length, extent)) return 1;
    const XeroxFont* entry = FontEntry(font_);
    if (!entry || entry->softFont < 0 || !metrics_[static_cast<std::size_t>(entry->softFont)]) return 0;
    const std::vector<std::uint16_t>& table = *metrics_[static_cast<std::size_t>(entry->softFont)];
    std::uint16_t sum = 0;
    for (std::size_t i = 0; i < text.size() && i < static_cast<std::size_t>(std::max<std::int16_t>(length, 0)); ++i) {
        // Entry 0 of a table is the height and entry 1 the baseline, so widths begin at entry 2
        // with the space (32 - 30). Characters outside the table add no width.
        const int index = static_cast<unsigned char>(text[i]) - 30;
        if (index >= 0 && static_cast<std::size_t>(index) < table.size())
            sum = static_cast<std::uint16_t>(sum + table[static_cast<std::size_t>(index)]);
    }
    if (extent) {
        // Table widths are quarter dots, brought back to logical units: a sum of 2000 is 500 dots,
        // or 100 units.
        extent->width = static_cast<std::int16_t>((static_cast<std::int16_t>(sum) / 4) * 60 / 300);
        extent->height = static_cast<std::int16_t>(table.empty() ? 0 : table[0] * 60 / 300);
    }
    return 1;
}

int XeroxPrintPort::SelectFont(std::uint8_t number)
{
    if (number == 17) number = 0;
    if (number == 18) number = 1;
    return PrintPort::SelectFont(number);
}

void XeroxPrintPort::DrawText(std::int16_t x, std::int16_t y, std::string_view text)
{
    // Alignment works in logical units and so comes before the mapping to dots. Text starting with
    // '~' leaves before the mapping too, so its coordinates are still logical.
    x = AlignedX(x, text);
    if (!text.empty() && text[0] == '~') {
        DrawTextWithFontSwitches(x, y, text);
        return;
    }
    MapPointToDevice(&x, &y);
    const XeroxFont* entry = FontEntry(font_);
    int baseline = 10;
    // A row in entry also proves that font_ is not null. The table's baseline replaces the default
    // 10 only in laser mode 1 and for font numbers above 4.
    if (entry && font_->number > 4 && options_.laserMode == 1 && entry->softFont >= 0 &&
        metrics_[static_cast<std::size_t>(entry->softFont)] &&
        metrics_[static_cast<std::size_t>(entry->softFont)]->size() > 1) {
        baseline = (*metrics_[static_cast<std::size_t>(entry->softFont)])[1];
    }
    y = static_cast<std::int16_t>(y - baseline);
    std::string doubled;
    for (char c : text) {
        // Room for two characters is asked for each time, so a doubled quote is never split; that
        // would end the quoted text early.
        if (doubled.size() + 2 > kTextLimit - 1) break;  // texts are cut at the statement's text buffer
        doubled.push_back(c);
        if (c == '\'') doubled.push_back('\'');
    }
    WriteStatement(
        Format("HOR TEXT ALI LEFT FONT %d AT %d %d '%s';", entry ? entry->index : -1, y, x, doubled.c_str()));
}

void XeroxPrintPort::DrawLine(std::int16_t x1, std::int16_t y1, std::int16_t x2, std::int16_t y2)
{
    const char* thickness = pen_.width == 0 ? "HAIRLINE" : "1";
    std::int16_t dx1 = x1, dy1 = y1, dx2 = x2, dy2 = y2;
    MapPointToDevice(&dx1, &dy1);
    MapPointToDevice(&dx2, &dy2);
    // The direction is judged on the logical points, before rounding. A slanted line writes
    // nothing.
    if (x1 == x2) {
        WriteStatement(Format("AT %04d VER LINE %04d TO %04d SOLID %s;", dx1, dy1, dy2, thickness));
    } else if (y1 == y2) {
        WriteStatement(Format("AT %04d HOR LINE %04d TO %04d SOLID %s;", dy1, dx1, dx2, thickness));
    }
}

void XeroxPrintPort::DrawBox(const Rect* rect)
{
    if (!rect) return;
    Rect r;
    MapRectToDevice(*rect, r);
    const int width = r.right - r.left, height = r.bottom - r.top;
    // Any other brush style leaves tail null, and no box is written.
    const char* tail = brush_.style == 0   ? "SOLID HAIRLINE"
                       : brush_.style == 1 ? "USING SHADING HEAVY"
                       : brush_.style == 2 ? "USING SHADING"
                                           : nullptr;
    if (!tail) return;
    WriteStatement(Format("AT %04d %04d BOX %04d WIDE BY %04d HIGH %s;", r.top, r.left, width, height, tail));
}

}  // namespace quillon
