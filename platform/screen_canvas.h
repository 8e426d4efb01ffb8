// What the form views draw and type with, without Qt in their code: a
// canvas on a window (fonts, pens, brushes, texts, lines, boxes and the
// cells' screen marks, drawn while the window handles its update event and
// measured at any time), a one-line text edit laid over the window, the
// window's two scroll bars and its invalidation. Qt stays in the .cpp.
#pragma once

#include "core/ui/window_object.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace quillon {

// Colours are 0x00RRGGBB here.
struct CanvasFontSpec {
    std::string family;  // "" the toolkit's default
    int pointSize = 10;  // in the canvas's points (see Resolution)
    bool bold = false, italic = false, underline = false;
};

enum class CanvasLine { kSolid, kDotted, kDashed };

// A picture read from a BMP file's bytes, whose parts a canvas draws.
class CanvasPicture {
public:
    virtual ~CanvasPicture() = default;
    [[nodiscard]] virtual int Width() const = 0;
    [[nodiscard]] virtual int Height() const = 0;
    // Every pixel of colour `from` in rows top..bottom-1 becomes `to`.
    virtual void ReplaceColour(std::uint32_t from, std::uint32_t to, int top, int bottom) = 0;
};
// Null when the bytes are not a picture the toolkit can read.
std::unique_ptr<CanvasPicture> MakeCanvasPicture(const std::vector<std::uint8_t>& bmp);

class ScreenCanvas {
public:
    virtual ~ScreenCanvas() = default;
    // Pixels per inch of the screen.
    virtual int Resolution() const = 0;
    // A font made once and kept until the canvas goes; its number.
    virtual int CreateFont(const CanvasFontSpec& spec) = 0;
    virtual void SelectFont(int font) = 0;
    // Device width of the text (ANSI) in the selected font.
    virtual int TextWidth(std::string_view text) const = 0;
    // Ascent of the selected font: texts are drawn on their baseline.
    virtual void SetTextColour(std::uint32_t rgb) = 0;
    virtual void SetPen(std::uint32_t rgb, int width, CanvasLine line, bool hollow) = 0;
    virtual void SetBrush(std::uint32_t rgb, bool hollow) = 0;
    virtual void DrawText(int x, int baseline, std::string_view text) = 0;
    virtual void DrawLine(int x1, int y1, int x2, int y2) = 0;
    // The rectangle left..right-1, top..bottom-1 with the pen and brush.
    virtual void DrawBox(int left, int top, int right, int bottom) = 0;
    virtual void FillBox(int left, int top, int right, int bottom, std::uint32_t rgb) = 0;
    // The 9 x 10 picture of a screen mark (its left edge in the marks strip).
    virtual void DrawMark(int markLeft, int left, int top) = 0;
    // Ascent and descent of the selected font.
    [[nodiscard]] virtual int FontAscent() const { return 0; }
    [[nodiscard]] virtual int FontDescent() const { return 0; }
    // The part of the picture from (sourceX, sourceY), width x height, at (x, y).
    virtual void DrawPicture(const CanvasPicture& picture, int sourceX, int sourceY, int width, int height, int x,
                             int y)
    {
        (void)picture, (void)sourceX, (void)sourceY, (void)width, (void)height, (void)x, (void)y;
    }
    // Drawing happens only between these, inside the window's update event.
    virtual bool BeginPaint() = 0;
    virtual void EndPaint() = 0;
};

// A canvas on the window; null when the window has no widget.
std::unique_ptr<ScreenCanvas> MakeWindowCanvas(WindowHandle window);

// The one-line text edit of a form view. The key hook sees every key first
// (the framework's character codes); true means it handled the key.
class TextEditControl {
public:
    using KeyHook = std::function<bool(int character, bool shift, bool control)>;
    virtual ~TextEditControl() = default;
    virtual void Move(int left, int top, int right, int bottom) = 0;
    virtual void SetFont(const CanvasFontSpec& spec) = 0;
    virtual void SetColours(std::uint32_t text, std::uint32_t background) = 0;
    virtual void SetText(std::string_view ansi) = 0;
    [[nodiscard]] virtual std::string Text() const = 0;
    // Whether the user has edited the text since it was last set.
    [[nodiscard]] virtual bool IsModified() const = 0;
    virtual void SetMaxLength(int length) = 0;
    virtual void SetReadOnly(bool readOnly) = 0;
    [[nodiscard]] virtual bool IsReadOnly() const = 0;
    virtual void SelectAll() = 0;
    // Start and end of the selection (end = start without one; the caret).
    virtual void Selection(int& start, int& end) const = 0;
    virtual void SetSelection(int start, int end) = 0;
    virtual void SetCaret(int position) = 0;
    virtual void Focus() = 0;
    virtual void Show(bool show) = 0;
    // Runs after the control has placed its caret for a left click.
    virtual void SetClickHook(std::function<void()> hook) = 0;
};

std::unique_ptr<TextEditControl> MakeTextEditControl(WindowHandle window, TextEditControl::KeyHook hook);

// The window's client size in device pixels.
EventRect WindowClientRect(WindowHandle window);
// Marks the rectangle (null: all) for repainting; UpdateWindowNow paints the
// window (or only `rect`) before returning.
void InvalidateWindowRect(WindowHandle window, const EventRect* rect);
void UpdateWindowNow(WindowHandle window, const EventRect* rect = nullptr);
// The window paints every pixel itself: what it painted stays until it
// paints it again (a repaint of the values only keeps the rest).
void SetWindowPaintsItself(WindowHandle window);

// The window's scroll bars (0 horizontal, 1 vertical): range, page and
// position. Their moves reach the window's object as HScroll and VScroll
// events (action 1 line back, 2 line forward, 3 page back, 4 page forward,
// 5 the thumb's position).
void SetWindowScrollBar(WindowHandle window, int axis, int maximum, int page, int position);
// The window's cursor: the cell-selection cursor, or the default one.
void SetWindowSelectionCursor(WindowHandle window, bool selection);

// A list box of a dialog: its lines (in the fixed-pitch font), the line
// selected (-1 none). A double click on a line reaches the dialog's object
// as a control event of the list with information 2, a new current line
// as one with information 1.
void SetListLines(WindowHandle dialog, int id, const std::vector<std::string>& lines);
void SelectListLine(WindowHandle dialog, int id, int index);
[[nodiscard]] int SelectedListLine(WindowHandle dialog, int id);

// The clipboard: a text and, beside it, the 4-byte values of the private
// formats "POP" (a popup code) and "DATE" (a day number) and the bytes of
// the cell-selection format "SELC" when given. All are put on in one
// opening; what is read back is unchecked outside data.
struct ClipboardContent {
    std::string text;
    std::optional<std::int32_t> popupCode;
    std::optional<std::int32_t> dayNumber;
    std::optional<std::vector<std::uint8_t>> selection;
};
void SetClipboardContent(const ClipboardContent& content);
[[nodiscard]] ClipboardContent GetClipboardContent();

}  // namespace quillon
