// The form views' canvas, text edit, scroll bars and invalidation over Qt:
// a QPainter on the window's widget during its paint event, a QLineEdit
// child for the caret field and two QScrollBar children whose moves come
// back as scroll events.
#include "platform/screen_canvas.h"

#include <QClipboard>
#include <QFont>
#include <QFontDatabase>
#include <QListWidget>
#include <QMimeData>
#include <QFontMetrics>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>
#include <QScreen>
#include <QScrollBar>
#include <QWidget>
#include <QGuiApplication>
#include <QImage>
#include <vector>

#include "platform/qt_text.h"
#include "platform/qt_window_system.h"

namespace quillon {

namespace {

QWidget* WidgetOfWindow(WindowHandle window)
{
    auto* system = dynamic_cast<QtWindowSystem*>(GetWindowSystem());
    return system ? system->WidgetOf(window) : nullptr;
}

// Takes the colour as 0xRRGGBB: 0x008000 gives red 0, green 128 and blue 0.
QColor ColourOf(std::uint32_t rgb)
{
    return QColor(static_cast<int>((rgb >> 16) & 0xFF), static_cast<int>((rgb >> 8) & 0xFF),
                  static_cast<int>(rgb & 0xFF));
}

QFont FontOf(const CanvasFontSpec& spec)
{
    QFont font;
    if (!spec.family.empty()) font.setFamily(QString::fromStdString(spec.family));
    // Families the screen may lack fall back by kind.
    if (spec.family == "courier")
        font.setStyleHint(QFont::TypeWriter);
    else if (spec.family == "times")
        font.setStyleHint(QFont::Serif);
    else if (spec.family == "helvetica")
        font.setStyleHint(QFont::SansSerif);
    // Converts points to pixels at the 96 dots per inch that Resolution reports, cutting off the
    // fraction: 10 points give 960 / 72 = 13 pixels. The lower bound of 1 is there because Qt
    // refuses a pixel size of zero or less.
    font.setPixelSize(std::max(1, spec.pointSize * 96 / 72));
    font.setBold(spec.bold);
    font.setItalic(spec.italic);
    font.setUnderline(spec.underline);
    return font;
}

class QtPicture final : public CanvasPicture {
public:
    explicit QtPicture(QImage image) : image(std::move(image)) {}
    int Width() const override { return image.width(); }
    int Height() const override { return image.height(); }
    // Recolours the rows from top up to but not including bottom, cut to the picture's height. The
    // top byte is masked out of the comparison, so that pixels match by their colour whatever
    // their alpha.
    void ReplaceColour(std::uint32_t from, std::uint32_t to, int top, int bottom) override
    {
        const QRgb key = ColourOf(from).rgb();
        const QRgb by = ColourOf(to).rgb();
        for (int y = std::max(0, top); y < std::min(bottom, image.height()); ++y)
            for (int x = 0; x < image.width(); ++x)
                if ((image.pixel(x, y) & 0xFFFFFF) == (key & 0xFFFFFF)) image.setPixel(x, y, by);
    }
    QImage image;
};

// Keeps the fonts, pen, brush and text colour between paints, while the painter exists just from
// BeginPaint to EndPaint. Drawing outside that span does nothing, but fonts can be created,
// selected and measured at that time, because measuring uses the stored font and not the painter.
class WidgetCanvas final : public ScreenCanvas {
public:
    // Font 0 is the application's default font, so the current index is valid before the first
    // CreateFont.
    explicit WidgetCanvas(QWidget* widget) : widget_(widget) { fonts_.emplace_back(); }

    int Resolution() const override { return 96; }
    int CreateFont(const CanvasFontSpec& spec) override
    {
        fonts_.push_back(FontOf(spec));
        // The number returned is the index in the list. Fonts are not removed from it, so a number
        // stays valid as long as the canvas lives.
        return static_cast<int>(fonts_.size() - 1);
    }
    void SelectFont(int font) override
    {
        // An unknown number leaves the selected font as it was.
        if (font < 0 || static_cast<std::size_t>(font) >= fonts_.size()) return;
        current_ = font;
        if (painter_) painter_->setFont(fonts_[static_cast<std::size_t>(font)]);
    }
    int TextWidth(std::string_view text) const override
    {
        const QFontMetrics metrics(fonts_[static_cast<std::size_t>(current_)]);
        return metrics.horizontalAdvance(FromAnsi(std::string(text)));
    }
    int FontAscent() const override { return QFontMetrics(fonts_[static_cast<std::size_t>(current_)]).ascent(); }
    int FontDescent() const override { return QFontMetrics(fonts_[static_cast<std::size_t>(current_)]).descent(); }
    // The picture must be one from MakeCanvasPicture, since the cast to QtPicture is not checked.
    void DrawPicture(const CanvasPicture& picture, int sourceX, int sourceY, int width, int height, int x,
                     int y) override
    {
        if (painter_)
            painter_->drawImage(QPoint(x, y), static_cast<const QtPicture&>(picture).image,
                                QRect(sourceX, sourceY, width, height));
    }
    void SetTextColour(std::uint32_t rgb) override { text_ = ColourOf(rgb); }
    void SetPen(std::uint32_t rgb, int width, CanvasLine line, bool hollow) override
    {
        if (hollow) {
            pen_ = QPen(Qt::NoPen);
            return;
        }
        pen_ = QPen(ColourOf(rgb), width,
                    line == CanvasLine::kDotted   ? Qt::DotLine
                    : line == CanvasLine::kDashed ? Qt::DashLine
                                                  : Qt::SolidLine);
        // Flat ends stop a line at its end points; Qt's default square cap would lengthen a wide
        // line by half its width at both ends.
        pen_.setCapStyle(Qt::FlatCap);
    }
    void SetBrush(std::uint32_t rgb, bool hollow) override
    {
        brush_ = hollow ? QBrush(Qt::NoBrush) : QBrush(ColourOf(rgb));
    }
    void DrawText(int x, int baseline, std::string_view text) override
    {
        if (!painter_) return;
        // Text and lines share the painter's one pen, so the text colour is set again for each
        // call; DrawLine and DrawBox do the same with theirs.
        painter_->setPen(text_);
        painter_->drawText(x, baseline, FromAnsi(std::string(text)));
    }
    void DrawLine(int x1, int y1, int x2, int y2) override
    {
        if (!painter_ || pen_.style() == Qt::NoPen) return;
        painter_->setPen(pen_);
        painter_->drawLine(x1, y1, x2, y2);
    }
    void DrawBox(int left, int top, int right, int bottom) override
    {
        if (!painter_) return;
        // The fill comes first so that the outline lies on top of it. Right and bottom are
        // exclusive for the fill, while QRect counts both corner points as inside: left 10 and
        // right 20 fill the columns 10 to 19.
        if (brush_.style() != Qt::NoBrush)
            painter_->fillRect(QRect(QPoint(left, top), QPoint(right - 1, bottom - 1)), brush_);
        if (pen_.style() != Qt::NoPen) {
            painter_->setPen(pen_);
            // The painter's brush is switched off because drawRect would otherwise fill the box
            // again.
            painter_->setBrush(Qt::NoBrush);
            painter_->drawRect(QRect(QPoint(left, top), QPoint(right - 1, bottom - 1)));
        }
    }
    void FillBox(int left, int top, int right, int bottom, std::uint32_t rgb) override
    {
        if (painter_) painter_->fillRect(QRect(QPoint(left, top), QPoint(right - 1, bottom - 1)), ColourOf(rgb));
    }
    // The mark is chosen by its left offset in the strip, in steps of 9: 81 draws the check mark
    // in black, while an offset without an entry, such as 63, draws nothing. The sign is centred
    // in a box 9 pixels wide and 10 high.
    void DrawMark(int markLeft, int left, int top) override
    {
        if (!painter_) return;
        // The strip's pictures: a small sign in the cell's right margin.
        struct Mark {
            int left;
            const char* sign;
            std::uint32_t colour;
        };
        static constexpr Mark kMarks[] = {{9, "\u25c7", 0x0000C0},  {18, "\u25bc", 0x008000}, {27, "\u2192", 0x000080},
                                          {36, "\u25c6", 0xC00000}, {45, "\u2261", 0x806000}, {54, "E", 0xC06000},
                                          {81, "\u2713", 0x000000}, {90, "\u21d2", 0xC00000}};
        for (const Mark& mark : kMarks) {
            if (mark.left != markLeft) continue;
            QFont font = painter_->font();
            QFont small = font;
            small.setPixelSize(10);
            small.setBold(true);
            small.setUnderline(false);
            painter_->setFont(small);
            painter_->setPen(ColourOf(mark.colour));
            painter_->drawText(QRect(left, top, 9, 10), Qt::AlignCenter, QString::fromUtf8(mark.sign));
            // The selected font has to be put back, because DrawText relies on the font already
            // set in the painter.
            painter_->setFont(font);
        }
    }
    // Returns false when the widget is gone, when a paint is already under way, or when Qt gives
    // no active painter, as happens outside the widget's paint event.
    bool BeginPaint() override
    {
        if (!widget_ || painter_) return false;
        painter_ = std::make_unique<QPainter>(widget_.data());
        if (!painter_->isActive()) {
            painter_.reset();
            return false;
        }
        // A new painter starts with the widget's font, so the font selected on the canvas is set
        // again for each paint.
        painter_->setFont(fonts_[static_cast<std::size_t>(current_)]);
        return true;
    }
    // Must be called before the paint event returns, since a painter may not outlive the paint
    // event of its widget.
    void EndPaint() override { painter_.reset(); }

private:
    // Becomes null when the widget is deleted, so a canvas that outlives its window refuses to
    // paint.
    QPointer<QWidget> widget_;
    std::vector<QFont> fonts_;
    int current_ = 0;
    QColor text_{Qt::black};
    QPen pen_{Qt::black};
    QBrush brush_{Qt::NoBrush};
    std::unique_ptr<QPainter> painter_;
};

class HookedLineEdit final : public QLineEdit {
public:
    HookedLineEdit(QWidget* parent, TextEditControl::KeyHook hook) : QLineEdit(parent), hook_(std::move(hook))
    {
        setObjectName(QStringLiteral("CellEditor"));
        setFrame(false);
        setTextMargins(0, 0, 0, 0);
        setContentsMargins(0, 0, 0, 0);
    }

protected:
    bool event(QEvent* e) override
    {
        // The program's Ctrl keys (Ctrl+Z Undo, Ctrl+U Remove Override,
        // Ctrl+K New Copy, Ctrl+X/C/V its own Cut, Copy and Paste) are menu
        // commands: the line edit does not keep them for its own editing.
        // A Ctrl key the menus do not use comes back as a key press.
        if (e->type() == QEvent::ShortcutOverride) {
            const auto* key = static_cast<QKeyEvent*>(e);
            if (key->modifiers() & (Qt::ControlModifier | Qt::AltModifier)) {
                // The event stops here because QLineEdit would accept keys such as Ctrl+Z, and an
                // accepted override keeps the key from the menu shortcuts.
                e->ignore();
                return true;
            }
        }
        if (e->type() == QEvent::KeyPress) {
            auto* key = static_cast<QKeyEvent*>(e);
            // An Alt+letter that opened no menu types nothing.
            if ((key->modifiers() & Qt::AltModifier) && !(key->modifiers() & Qt::ControlModifier)) {
                // Alt together with Ctrl is let through to the steps below, because AltGr can
                // arrive as that pair and is needed to type characters on many keyboards.
                e->ignore();
                return true;
            }
            // Tab and Shift+Tab move the caret between fields, not the focus.
            const int character = CharacterOf(*key);
            // The hook sees the key before the line edit does. When it returns true the key is
            // used up; otherwise QLineEdit handles it as ordinary typing. Qt reports Shift+Tab as
            // a key of its own, which is handed on as 315 so that the hook can tell it from Tab.
            if (character != 0 && hook_ &&
                hook_(key->key() == Qt::Key_Backtab ? 315 : character, key->modifiers() & Qt::ShiftModifier,
                      key->modifiers() & Qt::ControlModifier))
                return true;
        }
        return QLineEdit::event(e);
    }

    void mousePressEvent(QMouseEvent* e) override
    {
        // The base class goes first, so that the caret already stands at the clicked place when
        // the hook asks for it.
        QLineEdit::mousePressEvent(e);
        if (e->button() == Qt::LeftButton && clickHook_) clickHook_();
    }

private:
    TextEditControl::KeyHook hook_;

public:
    std::function<void()> clickHook_;
};

// QLineEdit's own horizontal margin around its text, and its cursor.
constexpr int kTextMargin = 2;
constexpr int kCursorWidth = 1;

// Wraps a line edit that is also a child of the window's widget, so either side may delete it
// first. The pointer turns null when the widget goes, and the methods then do nothing or return
// empty values.
class LineEditControl final : public TextEditControl {
public:
    LineEditControl(QWidget* parent, KeyHook hook) : edit_(new HookedLineEdit(parent, std::move(hook)))
    {
        edit_->show();
        // The focus the window takes (a click, its activation) goes to the
        // editor, so that typing lands in the caret field.
        parent->setFocusProxy(edit_);
    }
    // If the window has already deleted the edit, the pointer is null and the delete has no
    // effect.
    ~LineEditControl() override { delete edit_.data(); }

    // A field from 100 to 180 is placed at 98 with a width of 80 + 4 + 1 = 85. Width and height
    // are held to at least 4 pixels before the margins are added, so an empty or reversed
    // rectangle still gives a usable edit.
    void Move(int left, int top, int right, int bottom) override
    {
        // A line edit keeps a margin of kTextMargin on each side of its text
        // and room for its cursor: placed that much wider, a field's full
        // width of characters shows whole, where the field shows them.
        if (edit_)
            edit_->setGeometry(left - kTextMargin, top, std::max(right - left, 4) + 2 * kTextMargin + kCursorWidth,
                               std::max(bottom - top, 4));
    }
    void SetFont(const CanvasFontSpec& spec) override
    {
        if (edit_) edit_->setFont(FontOf(spec));
    }
    void SetColours(std::uint32_t text, std::uint32_t background) override
    {
        if (!edit_) return;
        QPalette palette = edit_->palette();
        palette.setColor(QPalette::Text, ColourOf(text));
        palette.setColor(QPalette::Base, ColourOf(background));
        edit_->setPalette(palette);
    }
    void SetText(std::string_view ansi) override
    {
        // Setting the text also clears the modified flag, so IsModified afterwards reports what
        // the user has typed since. The text is cut to 99 characters, the same limit that
        // SetMaxLength keeps.
        if (edit_) edit_->setText(FromAnsi(std::string(ansi.substr(0, 99))));
    }
    std::string Text() const override { return edit_ ? ToAnsi(edit_->text()) : std::string(); }
    bool IsModified() const override { return edit_ && edit_->isModified(); }
    void SetMaxLength(int length) override
    {
        // A length of 0 becomes 1 and 200 becomes 99. Qt shortens a text already in the edit when
        // it is longer than the new limit.
        if (edit_) edit_->setMaxLength(std::clamp(length, 1, 99));
    }
    void SetReadOnly(bool readOnly) override
    {
        if (edit_) edit_->setReadOnly(readOnly);
    }
    bool IsReadOnly() const override { return edit_ && edit_->isReadOnly(); }
    void SelectAll() override
    {
        if (edit_) edit_->selectAll();
    }
    // The end is exclusive: the first three characters selected give 0 and 3. Without a selection
    // both values are the caret position, and without an edit both are 0.
    void Selection(int& start, int& end) const override
    {
        start = end = 0;
        if (!edit_) return;
        if (edit_->hasSelectedText()) {
            start = edit_->selectionStart();
            end = edit_->selectionEnd();
        } else {
            start = end = edit_->cursorPosition();
        }
    }
    void SetSelection(int start, int end) override
    {
        // Qt wants a length instead of an end, so 2 to 5 selects three characters starting at
        // position 2.
        if (edit_) edit_->setSelection(start, end - start);
    }
    void SetCaret(int position) override
    {
        if (edit_) edit_->setCursorPosition(position);
    }
    void Focus() override
    {
        if (edit_) edit_->setFocus(Qt::OtherFocusReason);
    }
    void Show(bool show) override
    {
        if (edit_) edit_->setVisible(show);
    }
    void SetClickHook(std::function<void()> hook) override
    {
        // The edit is held as a plain QLineEdit, so the cast is needed to reach the hook; it gives
        // null once the edit is gone.
        if (auto* hooked = dynamic_cast<HookedLineEdit*>(edit_.data())) hooked->clickHook_ = std::move(hook);
    }

private:
    QPointer<QLineEdit> edit_;
};

// The scroll bars of a window, made on first use.
QScrollBar* ScrollBarOf(QWidget* widget, int axis, bool make)
{
    // The bars are found again by object name among the widget's direct children, so no table of
    // them is needed and they are deleted with the widget. The names must stay unique there.
    const QString name = axis == 0 ? QStringLiteral("HorizontalBar") : QStringLiteral("VerticalBar");
    auto* bar = widget->findChild<QScrollBar*>(name, Qt::FindDirectChildrenOnly);
    if (bar || !make) return bar;
    bar = new QScrollBar(axis == 0 ? Qt::Horizontal : Qt::Vertical, widget);
    bar->setObjectName(name);
    // A click on a bar must not take the focus from the cell editor.
    bar->setFocusPolicy(Qt::NoFocus);
    // Qt sends this signal when the slider position already holds the requested place but the
    // value is still the old one. That gap lets the view decide on the move before Qt carries it
    // out.
    QObject::connect(bar, &QScrollBar::actionTriggered, bar, [widget, axis, bar](int action) {
        WindowEvent e;
        e.kind = static_cast<int>(axis == 0 ? EventKind::HScroll : EventKind::VScroll);
        // Single steps back and forward become 1 and 2, page steps 3 and 4. Other actions, such as
        // dragging the slider, become 5, and the view then goes by the position.
        switch (action) {
            case QAbstractSlider::SliderSingleStepSub:
                e.scrollAction = 1;
                break;
            case QAbstractSlider::SliderSingleStepAdd:
                e.scrollAction = 2;
                break;
            case QAbstractSlider::SliderPageStepSub:
                e.scrollAction = 3;
                break;
            case QAbstractSlider::SliderPageStepAdd:
                e.scrollAction = 4;
                break;
            default:
                e.scrollAction = 5;
                break;
        }
        // This is the requested position, not the present one: at value 10 with a page of 20, a
        // page forward sends 30.
        e.scrollPosition = bar->sliderPosition();
        auto* system = dynamic_cast<QtWindowSystem*>(GetWindowSystem());
        if (WindowHandle handle = system ? system->HandleOf(widget) : nullptr) {
            // The view moves the bar itself.
            const int kept = bar->value();
            DispatchWindowEvent(handle, e);
            // Qt would move the value to the slider position after this handler. Setting the
            // slider back to the value cancels that: if the view has set the bar to 30 it stays
            // there, and if it refused the move the bar returns to 10.
            if (bar->sliderPosition() != bar->value()) bar->setSliderPosition(bar->value());
            (void)kept;
        }
    });
    return bar;
}

// Puts the existing bars along the right and bottom edges. In a widget of 200 by 100 with both
// shown, the vertical bar starts at 184 and is 84 high, and the horizontal one starts at 84 and is
// 184 wide.
void PlaceScrollBars(QWidget* widget)
{
    QScrollBar* h = ScrollBarOf(widget, 0, false);
    QScrollBar* v = ScrollBarOf(widget, 1, false);
    const int thickness = 16;
    const QRect r = widget->rect();
    // A hidden bar leaves its edge to the other one, so that no corner is
    // left unpainted.
    const bool hShown = h && !h->isHidden();
    // isHidden is false for a bar that is meant to show although its window is not on the screen
    // yet, so the places are also right before the window first appears.
    const bool vShown = v && !v->isHidden();
    if (v) v->setGeometry(r.right() - thickness + 1, 0, thickness, r.height() - (hShown ? thickness : 0));
    if (h) h->setGeometry(0, r.bottom() - thickness + 1, r.width() - (vShown ? thickness : 0), thickness);
}

}  // namespace

// Returns null for empty data or data that Qt cannot read as a BMP.
std::unique_ptr<CanvasPicture> MakeCanvasPicture(const std::vector<std::uint8_t>& bmp)
{
    QImage image;
    if (bmp.empty() || !image.loadFromData(bmp.data(), static_cast<int>(bmp.size()), "BMP")) return nullptr;
    // The conversion matters to ReplaceColour: in a picture with a colour table, setPixel would
    // take a table index instead of a colour.
    return std::make_unique<QtPicture>(image.convertToFormat(QImage::Format_RGB32));
}

std::unique_ptr<ScreenCanvas> MakeWindowCanvas(WindowHandle window)
{
    QWidget* widget = WidgetOfWindow(window);
    if (!widget) return nullptr;
    return std::make_unique<WidgetCanvas>(widget);
}

std::unique_ptr<TextEditControl> MakeTextEditControl(WindowHandle window, TextEditControl::KeyHook hook)
{
    QWidget* widget = WidgetOfWindow(window);
    if (!widget) return nullptr;
    return std::make_unique<LineEditControl>(widget, std::move(hook));
}

// The widget's area less the scroll bars now visible: 300 by 200 with a vertical bar of 16 leaves
// 284 by 200. The sizes do not go below zero in a window smaller than its bars.
EventRect WindowClientRect(WindowHandle window)
{
    QWidget* widget = WidgetOfWindow(window);
    if (!widget) return {};
    int width = widget->width();
    int height = widget->height();
    if (QScrollBar* v = ScrollBarOf(widget, 1, false); v && v->isVisible()) width -= v->width();
    if (QScrollBar* h = ScrollBarOf(widget, 0, false); h && h->isVisible()) height -= h->height();
    return {0, 0, std::max(width, 0), std::max(height, 0)};
}

// Only marks the area; Qt paints it later from the event loop and joins several requests into one
// paint. Without a rectangle the whole widget is marked.
void InvalidateWindowRect(WindowHandle window, const EventRect* rect)
{
    QWidget* widget = WidgetOfWindow(window);
    if (!widget) return;
    if (rect)
        widget->update(rect->left, rect->top, rect->Width(), rect->Height());
    else
        widget->update();
}

// Paints before it returns, unlike InvalidateWindowRect, so it must not be called from within a
// paint of the same widget.
void UpdateWindowNow(WindowHandle window, const EventRect* rect)
{
    QWidget* widget = WidgetOfWindow(window);
    if (!widget) return;
    if (rect)
        widget->repaint(rect->left, rect->top, rect->Width(), rect->Height());
    else
        widget->repaint();
}

void SetWindowPaintsItself(WindowHandle window)
{
    // Qt no longer clears the background before a paint, which avoids flicker but obliges the view
    // to cover the whole area it is asked to paint.
    if (QWidget* widget = WidgetOfWindow(window)) widget->setAttribute(Qt::WA_OpaquePaintEvent, true);
}

// Creates the bar on first use. The range ends where the last page begins: a maximum of 100 with a
// page of 30 gives positions 0 to 70, and a position beyond that is cut to 70. When the page holds
// everything, the bar is hidden.
void SetWindowScrollBar(WindowHandle window, int axis, int maximum, int page, int position)
{
    QWidget* widget = WidgetOfWindow(window);
    if (!widget) return;
    QScrollBar* bar = ScrollBarOf(widget, axis, true);
    // The bar's signals are held back while it is set up, so that the new values are not reported
    // as if the user had moved it.
    const QSignalBlocker quiet(bar);
    bar->setRange(0, std::max(maximum - page, 0));
    bar->setPageStep(std::max(page, 1));
    bar->setSingleStep(3);
    bar->setValue(position);
    bar->setVisible(maximum > page);
    // Showing or hiding one bar changes the length of the other, so both are placed again.
    PlaceScrollBars(widget);
}

void SetWindowSelectionCursor(WindowHandle window, bool selection)
{
    QWidget* widget = WidgetOfWindow(window);
    if (!widget) return;
    if (selection)
        widget->setCursor(Qt::CrossCursor);
    else
        widget->unsetCursor();
}

namespace {

const QString kPopupFormat = QStringLiteral("application/x-quillon-POP");
const QString kDateFormat = QStringLiteral("application/x-quillon-DATE");
const QString kSelectionFormat = QStringLiteral("application/x-quillon-SELC");

// Writes the lowest byte first whatever the machine's own order: 258 becomes the bytes 2, 1, 0, 0.
// ValueOf reads them back in the same order.
QByteArray FourBytes(std::int32_t value)
{
    QByteArray bytes(4, 0);
    for (int i = 0; i < 4; ++i) bytes[i] = static_cast<char>((static_cast<std::uint32_t>(value) >> (8 * i)) & 0xFF);
    return bytes;
}

std::optional<std::int32_t> ValueOf(const QMimeData* data, const QString& format)
{
    if (!data || !data->hasFormat(format)) return std::nullopt;
    const QByteArray bytes = data->data(format);
    // The clipboard can hold data from elsewhere under this format, so a length other than four
    // counts as no value.
    if (bytes.size() != 4) return std::nullopt;
    std::uint32_t value = 0;
    // The step through unsigned char keeps a byte of 128 or more from being extended with sign
    // bits that would spoil the higher bytes.
    for (int i = 0; i < 4; ++i) value |= static_cast<std::uint32_t>(static_cast<unsigned char>(bytes[i])) << (8 * i);
    return static_cast<std::int32_t>(value);
}

}  // namespace

// The plain text is set in each case, so that other programs can paste it; the program's own
// formats are added just for the values that are present. The new content replaces the former
// clipboard as a whole.
void SetClipboardContent(const ClipboardContent& content)
{
    auto* data = new QMimeData;
    data->setText(FromAnsi(content.text));
    if (content.popupCode) data->setData(kPopupFormat, FourBytes(*content.popupCode));
    if (content.dayNumber) data->setData(kDateFormat, FourBytes(*content.dayNumber));
    if (content.selection)
        data->setData(kSelectionFormat, QByteArray(reinterpret_cast<const char*>(content.selection->data()),
                                                   static_cast<qsizetype>(content.selection->size())));
    // The clipboard takes ownership of the data object, so it is not deleted here.
    QGuiApplication::clipboard()->setMimeData(data);
}

ClipboardContent GetClipboardContent()
{
    ClipboardContent content;
    const QMimeData* data = QGuiApplication::clipboard()->mimeData();
    if (!data) return content;
    content.text = ToAnsi(data->text());
    content.popupCode = ValueOf(data, kPopupFormat);
    content.dayNumber = ValueOf(data, kDateFormat);
    // The selection goes by the format's presence and not by its length: an empty one comes back
    // as present with no bytes, distinct from no selection.
    if (data->hasFormat(kSelectionFormat)) {
        const QByteArray bytes = data->data(kSelectionFormat);
        content.selection.emplace(bytes.begin(), bytes.end());
    }
    return content;
}

namespace {

// Null when the id is unknown or when its control is not a list, in which case the list functions
// below do nothing.
QListWidget* ListOf(WindowHandle dialog, int id)
{
    auto* system = dynamic_cast<QtWindowSystem*>(GetWindowSystem());
    return system ? qobject_cast<QListWidget*>(system->Control(dialog, id)) : nullptr;
}

}  // namespace

void SetListLines(WindowHandle dialog, int id, const std::vector<std::string>& lines)
{
    QListWidget* list = ListOf(dialog, id);
    if (!list) return;
    list->clear();
    list->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    for (const std::string& line : lines) list->addItem(FromAnsi(line));
    // The old connections are removed before new ones are made; otherwise a list filled twice
    // would send its dialog two events for one double click.
    QObject::disconnect(list, &QListWidget::itemDoubleClicked, nullptr, nullptr);
    QObject::connect(list, &QListWidget::itemDoubleClicked, list, [dialog, id](QListWidgetItem*) {
        WindowEvent e;
        e.kind = static_cast<int>(EventKind::Control);
        e.controlId = id;
        // Information 2 tells the dialog of a double click, as against 1 for a new current line.
        e.controlInfo = 2;
        DispatchWindowEvent(dialog, e);
    });
    // A new current line reaches the dialog as information 1.
    QObject::disconnect(list, &QListWidget::currentRowChanged, nullptr, nullptr);
    QObject::connect(list, &QListWidget::currentRowChanged, list, [dialog, id](int row) {
        // Row -1 means that the list has no current line, as after it is cleared; the dialog is
        // not told of that.
        if (row < 0) return;
        WindowEvent e;
        e.kind = static_cast<int>(EventKind::Control);
        e.controlId = id;
        e.controlInfo = 1;
        DispatchWindowEvent(dialog, e);
    });
}

void SelectListLine(WindowHandle dialog, int id, int index)
{
    if (QListWidget* list = ListOf(dialog, id)) {
        // A change of the current line also sends the dialog the event with information 1, when
        // SetListLines has filled the list before.
        list->setCurrentRow(index);
        list->setFocus(Qt::OtherFocusReason);
    }
}

int SelectedListLine(WindowHandle dialog, int id)
{
    // The list's current line counts only when it shows as selected: a list
    // given the focus with no line selected has a current line that the
    // preparer never chose.
    QListWidget* list = ListOf(dialog, id);
    const QListWidgetItem* current = list ? list->currentItem() : nullptr;
    // Returns -1 for a missing list as well as for no selected line, so callers have to test for
    // it before using the result as an index.
    return current && current->isSelected() ? list->currentRow() : -1;
}

}  // namespace quillon
