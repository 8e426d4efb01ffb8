// Printing through Qt: pages at 300 dots per inch on the system's default
// printer or in a PDF file, fonts mapped to installed metric-compatible
// families, ANSI texts converted for drawing; and the progress window.
#include "platform/qt_printing.h"

#include "core/settings/message_box.h"
#include "core/text/charset.h"
#include "core/ui/window_object.h"

#include <QApplication>
#include <QGuiApplication>
#include <QCloseEvent>
#include <QFileDialog>
#include <QFileInfo>
#include <QColor>
#include <QFont>
#include <QFontMetricsF>
#include <QLabel>
#include <QPageLayout>
#include <QPainter>
#include <QPdfWriter>
#include <QPrintDialog>
#include <QPointer>
#include <QPrinter>
#include <QPrinterInfo>
#include <QPushButton>
#include <QWidget>

#include <cmath>
#include <optional>
#include <vector>

namespace quillon {

namespace {

// Draws print jobs through Qt and shows their progress. A surface takes its target once, in its
// constructor: the file given, else the PDF file or printer held in the shared choice that the
// setup dialog fills. After that StartPage opens the painter or the next page, the drawing calls
// work in device pixels, and EndDocument closes the job. The progress display builds its window in
// Show, disables the other windows and gives them back in Close. The install functions at the end
// hand both to the core as factories.
constexpr int kResolution = 300;
constexpr double kFileMargin = 18.0;  // points

struct FamilyOf {
    const char* face;
    const char* family;
};
// Faces are compared exactly, case included. The constructor of a font gets the right-hand name,
// and a face not listed here is used under its own name.
constexpr FamilyOf kFamilies[] = {
    {"Courier", "Liberation Mono"}, {"Times New Roman", "Liberation Serif"},
    {"Arial", "Liberation Sans"},   {"Script", "Liberation Serif"},
    {"Symbol", "DejaVu Sans"},      {"Wingdings", "DejaVu Sans"},
};

// What the user chose in the desktop's printer setup for the default
// printer: the printer (empty: the system's default) or a PDF file, the
// paper and its orientation. Kept while the program runs.
struct DesktopPrinterChoice {
    QString printer;
    QString pdfFile;
    std::optional<QPageSize> paper;
    QPageLayout::Orientation orientation = QPageLayout::Portrait;
};

// Returns a reference to the one shared choice, made at first use. The setup dialog writes through
// it, and each later surface reads it.
DesktopPrinterChoice& Choice()
{
    static DesktopPrinterChoice choice;
    return choice;
}

QPrinterInfo ChosenPrinter()
{
    if (!Choice().printer.isEmpty()) {
        // A printer can be removed after it was chosen. The lookup then gives a null info and the
        // system's default is used instead. That may be null as well when no printer exists, so
        // callers test the result.
        const QPrinterInfo chosen = QPrinterInfo::printerInfo(Choice().printer);
        if (!chosen.isNull()) return chosen;
    }
    return QPrinterInfo::defaultPrinter();
}

void ApplyChoice(QPrinter& printer)
{
    // Without a chosen paper the printer keeps its own size. The orientation is set in either
    // case, portrait until the user chooses otherwise.
    if (Choice().paper) printer.setPageSize(*Choice().paper);
    printer.setPageOrientation(Choice().orientation);
}

// The low byte is red and the third byte blue. For example 0x00FF8000 gives red 0, green 128 and
// blue 255. The top byte is ignored.
QColor ColourOf(std::uint32_t bgr)
{
    return QColor(static_cast<int>(bgr & 0xFF), static_cast<int>((bgr >> 8) & 0xFF),
                  static_cast<int>((bgr >> 16) & 0xFF));
}

QString FromAnsi(std::string_view ansi)
{
    return QString::fromStdString(AnsiToUtf8(ansi));
}

// A print job on one device. A failed constructor throws nothing: it leaves ok_ false and a reason
// in error_, so callers ask Ok() before they use the page size.
class QtPrintSurface final : public PrintSurface {
public:
    QtPrintSurface(const std::string& slotFile, const std::string& documentName)
    {
        // A slot's own file comes first, then the file chosen in Print Setup.
        const std::string outputFile = slotFile.empty() ? Choice().pdfFile.toStdString() : slotFile;
        if (outputFile.empty()) {
            const QPrinterInfo info = ChosenPrinter();
            if (info.isNull()) {
                error_ = "no printer is set up on this computer (Print Setup can choose a PDF file instead)";
                return;
            }
            printer_ = std::make_unique<QPrinter>(info, QPrinter::HighResolution);
            // The resolution is set before the page is measured, since the layout, the fonts and
            // the drawing calls share the same 300 dots per inch.
            printer_->setResolution(kResolution);
            // The page's origin is the corner of the printable area, which
            // is all the device maps the layout onto.
            printer_->setFullPage(false);
            ApplyChoice(*printer_);
            printer_->setDocName(QString::fromStdString(documentName));
            if (!printer_->isValid()) {
                error_ = "the printer " + info.printerName().toStdString() + " cannot be used";
                return;
            }
            device_ = printer_.get();
            // Measured after ApplyChoice, because paper and orientation change the printable area.
            const QRect printable = printer_->pageLayout().paintRectPixels(kResolution);
            width_ = printable.width();
            height_ = printable.height();
        } else {
            // In a file the margins of 18 points are 75 pixels at this resolution (18 / 72 * 300).
            // A Letter page of 2550 x 3300 pixels so leaves 2400 x 3150 for the layout, which is
            // what width() and height() return below.
            pdf_ = std::make_unique<QPdfWriter>(QString::fromStdString(outputFile));
            pdf_->setResolution(kResolution);
            // A file is printed as a laser printer prints the page: a quarter
            // inch all round is outside its printable area.
            pdf_->setPageLayout(QPageLayout(QPageSize(QPageSize::Letter), QPageLayout::Portrait,
                                            QMarginsF(kFileMargin, kFileMargin, kFileMargin, kFileMargin),
                                            QPageLayout::Point));
            pdf_->setTitle(QString::fromStdString(documentName));
            pdf_->setCreator(QString::fromStdString(documentName));
            device_ = pdf_.get();
            width_ = pdf_->width();
            height_ = pdf_->height();
        }
        // Reached only when a device is ready. The early returns above leave ok_ false.
        ok_ = true;
    }

    bool Ok() const override { return ok_; }
    std::string Error() const override { return error_; }
    int PageWidth() const override { return width_; }
    int PageHeight() const override { return height_; }

    void StartPage() override
    {
        if (!ok_) return;
        // Beginning the painter also starts the first page, so newPage is called from the second
        // page on. Calling it for the first as well would put an empty page in front.
        if (!painter_.isActive()) {
            if (!painter_.begin(device_)) {
                ok_ = false;
                error_ = "the document cannot be started";
                return;
            }
            // A painter that begins has Qt's default font and pen. Those set before the first page
            // were only stored, and are applied here.
            ApplyState();
        } else if (device_) {
            // The cast holds because device_ is either the QPrinter or the QPdfWriter, and both
            // are paged devices.
            static_cast<QPagedPaintDevice*>(device_)->newPage();
        }
    }
    // Nothing to do: a page ends when the next one starts or when the painter ends.
    void EndPage() override {}

    void SetFont(const SurfaceFont& font) override
    {
        QFont f(QString::fromStdString(InstalledFamilyFor(font.face)));
        f.setStyleHint(font.fixedPitch ? QFont::TypeWriter : QFont::AnyStyle);
        f.setFixedPitch(font.fixedPitch);
        // Qt refuses a pixel size below 1, so a height of zero or less becomes 1.
        f.setPixelSize(std::max(1, font.height));
        f.setWeight(font.weight >= 700 ? QFont::Bold : QFont::Normal);
        // Script is drawn with an upright serif family, so the slant is what sets it apart.
        f.setItalic(font.italic || font.face == "Script");
        f.setUnderline(font.underline);
        if (font.width > 0 && device_) {
            // The wanted character width is reached by stretching the font, with the digit 0 as
            // the measure. If 0 is naturally 25 pixels wide and 30 are asked for, the stretch is
            // 120 percent. The result is held between 1 and 4000, the range Qt accepts. A width of
            // 0 keeps the natural shape.
            const double natural = QFontMetricsF(f, device_).horizontalAdvance(QLatin1Char('0'));
            if (natural > 0)
                f.setStretch(std::clamp(static_cast<int>(std::lround(font.width * 100.0 / natural)), 1, 4000));
        }
        // Kept even when no page is open, since TextWidth and TextHeight measure with font_ before
        // printing starts.
        font_ = f;
        if (painter_.isActive()) painter_.setFont(font_);
    }

    int TextWidth(std::string_view ansi) override
    {
        if (!device_) return 0;
        // Measured against the print device, not the screen, so that line breaks and alignment
        // agree with what is drawn.
        return static_cast<int>(std::lround(QFontMetricsF(font_, device_).horizontalAdvance(FromAnsi(ansi))));
    }
    int TextHeight() override
    {
        if (!device_) return 0;
        return static_cast<int>(std::lround(QFontMetricsF(font_, device_).height()));
    }

    void DrawText(int x, int y, std::string_view ansi, int align, std::uint32_t colour) override
    {
        if (!painter_.isActive()) return;
        const QString text = FromAnsi(ansi);
        double left = x;
        if (align != surface_align::kLeft) {
            const double width = QFontMetricsF(font_, device_).horizontalAdvance(text);
            // For centred text x is the middle, and for the remaining alignment it is the right
            // end. A text 80 wide at x 500 starts at 460 when centred and at 420 when
            // right-aligned. The y passed on is the baseline.
            left -= align == surface_align::kCenter ? width / 2 : width;
        }
        painter_.setPen(ColourOf(colour));
        painter_.drawText(QPointF(left, y), text);
        // Text takes its colour from the pen, so the line pen is put back for the lines that
        // follow.
        painter_.setPen(pen_);
    }

    void SetPen(int style, int width, std::uint32_t colour) override
    {
        QPen pen(ColourOf(colour));
        // Qt draws a pen of width 0 as a hairline of one device pixel whatever the scale; 1 is the
        // least width used here.
        pen.setWidth(std::max(1, width));
        switch (style) {
            case surface_pen::kDotted:
                pen.setStyle(Qt::DotLine);
                break;
            case surface_pen::kDashed:
                pen.setStyle(Qt::DashLine);
                break;
            case surface_pen::kNone:
                pen.setStyle(Qt::NoPen);
                break;
            default:
                pen.setStyle(Qt::SolidLine);
                break;
        }
        // A flat cap ends a line at its end points. Qt's default square cap would lengthen it by
        // half the pen width at each end.
        pen.setCapStyle(Qt::FlatCap);
        pen_ = pen;
        if (painter_.isActive()) painter_.setPen(pen_);
    }

    void DrawLine(int x1, int y1, int x2, int y2) override
    {
        if (painter_.isActive()) painter_.drawLine(x1, y1, x2, y2);
    }

    void DrawRect(int left, int top, int right, int bottom, bool outline, bool fill, std::uint32_t fillColour) override
    {
        if (!painter_.isActive()) return;
        // Pen and brush are changed for this rectangle alone, and restore() brings back the state
        // that later lines and texts rely on.
        painter_.save();
        painter_.setPen(outline ? pen_ : QPen(Qt::NoPen));
        painter_.setBrush(fill ? QBrush(ColourOf(fillColour)) : QBrush(Qt::NoBrush));
        painter_.drawRect(QRect(QPoint(left, top), QPoint(right, bottom)));
        painter_.restore();
    }

    void EndDocument() override
    {
        // Ending the painter completes the print job or the PDF file. A document that never
        // started a page has nothing to end.
        if (painter_.isActive()) painter_.end();
    }

private:
    void ApplyState()
    {
        painter_.setFont(font_);
        painter_.setPen(pen_);
        painter_.setRenderHint(QPainter::Antialiasing, false);
    }

    // The devices are declared before the painter. Members are destroyed in reverse order, so a
    // painter still active ends while its device exists.
    std::unique_ptr<QPrinter> printer_;
    std::unique_ptr<QPdfWriter> pdf_;
    QPaintDevice* device_ = nullptr;
    QPainter painter_;
    QFont font_;
    QPen pen_{Qt::black};
    int width_ = 0;
    int height_ = 0;
    bool ok_ = false;
    std::string error_;
};

// The bar of the progress window: a sunken edge, the done part blue and
// the rest white.
class ProgressBar final : public QWidget {
public:
    using QWidget::QWidget;
    void Set(std::uint32_t value, std::uint32_t total)
    {
        value_ = value;
        total_ = total;
        // Only asks for a repaint. The bar changes on screen when events are processed or the
        // window is repainted.
        update();
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        const int l = 1, t = 1, r = width() - 1, b = height() - 1;
        p.setPen(QColor(0x40, 0x40, 0x40));
        p.drawLine(l - 1, b, l - 1, t - 1);
        p.drawLine(l - 1, t - 1, r, t - 1);
        p.setPen(Qt::white);
        p.drawLine(l, b, r, b);
        p.drawLine(r, b, r, t);
        // A total of 0 draws an empty bar.
        const int x =
            total_ == 0
                ? l
                : static_cast<int>(static_cast<std::uint64_t>(value_) * static_cast<std::uint32_t>(r - l) / total_) + l;
        // With a width of 297 the inner span is 295 pixels, so 50 of 100 gives x = 147 + 1 = 148:
        // blue covers 1 to 147 and white 148 to 295. The product is taken in 64 bits so that large
        // values don't overflow, and a value above the total stops at the right edge.
        p.fillRect(QRect(QPoint(l, t), QPoint(std::min(x, r) - 1, b - 1)), QColor(0, 0, 0xFF));
        p.fillRect(QRect(QPoint(std::min(x, r), t), QPoint(r - 1, b - 1)), Qt::white);
    }

private:
    std::uint32_t value_ = 0;
    std::uint32_t total_ = 100;
};

class ProgressWidget final : public QWidget {
public:
    ProgressWidget() : QWidget(nullptr, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint)
    {
        // The window's 244 x 63 dialog units at 1.5 x 1.625 pixels each.
        setFixedSize(366, 102);
        setAutoFillBackground(true);
        QPalette palette = this->palette();
        palette.setColor(QPalette::Window, QColor(0xC0, 0xC0, 0xC0));
        setPalette(palette);
        message = new QLabel(QStringLiteral("Status Text"), this);
        message->setGeometry(12, 13, 342, 15);
        bar = new ProgressBar(this);
        bar->setGeometry(12, 39, 297, 20);
        percentage = new QLabel(QStringLiteral("0%"), this);
        percentage->setGeometry(322, 39, 30, 15);
        cancel = new QPushButton(QStringLiteral("Cancel"), this);
        cancel->setGeometry(144, 63, 82, 20);
    }

    QLabel* message = nullptr;
    ProgressBar* bar = nullptr;
    QLabel* percentage = nullptr;
    QPushButton* cancel = nullptr;

protected:
    void closeEvent(QCloseEvent* event) override { event->ignore(); }  // the close box does nothing
};

class QtProgressDisplay final : public ProgressDisplay {
public:
    explicit QtProgressDisplay(ProgressWindow& window) : window_(window) {}
    // A display dropped without Close would leave the other windows disabled. Close may run twice,
    // since it empties its list and clears the pointer.
    ~QtProgressDisplay() override { Close(); }

    void Show(const ProgressWindow& window) override
    {
        widget_ = new ProgressWidget;
        widget_->setWindowTitle(QString::fromStdString(AnsiToUtf8(window.title)));
        widget_->message->setText(QString::fromStdString(AnsiToUtf8(window.message)));
        widget_->cancel->setVisible(window.cancelAllowed != 0);
        // The connection ends with the button, which Close deletes, so the captured display is
        // still there when a click arrives.
        QObject::connect(widget_->cancel, &QPushButton::clicked, [this] { window_.OnCancel(); });
        // While the window is shown the program's other windows take no input.
        for (QWidget* top : QApplication::topLevelWidgets()) {
            // Windows that are already disabled are not recorded. Close would otherwise enable a
            // window that something else had locked.
            if (top != widget_ && top->isVisible() && top->isEnabled()) {
                top->setEnabled(false);
                disabled_.emplace_back(top);
            }
        }
        widget_->show();
        widget_->cancel->setFocus();
        // Paints at once, because the job that follows may keep the event loop waiting.
        widget_->repaint();
    }
    void SetMessage(const std::string& text) override
    {
        if (widget_) widget_->message->setText(QString::fromStdString(AnsiToUtf8(text)));
    }
    void ShowCancel(bool shown) override
    {
        if (widget_) widget_->cancel->setVisible(shown);
    }
    void SetPercentage(const std::string& text) override
    {
        if (widget_) widget_->percentage->setText(QString::fromStdString(text));
    }
    void DrawBar(std::uint32_t value, std::uint32_t total) override
    {
        if (widget_) widget_->bar->Set(value, total);
    }
    void Repaint() override
    {
        if (widget_) widget_->repaint();
    }
    void ProcessEvents() override { QCoreApplication::processEvents(); }
    void Close() override
    {
        // The windows are enabled before the progress window goes, so that one of them can become
        // active in its place. A window destroyed meanwhile has a null pointer here and is
        // skipped.
        for (const QPointer<QWidget>& top : disabled_) {
            if (top) top->setEnabled(true);
        }
        disabled_.clear();
        delete widget_;
        widget_ = nullptr;
    }

    QWidget* widget() const { return widget_; }

private:
    ProgressWindow& window_;
    ProgressWidget* widget_ = nullptr;
    std::vector<QPointer<QWidget>> disabled_;
};

}  // namespace

std::string InstalledFamilyFor(const std::string& face)
{
    for (const FamilyOf& f : kFamilies) {
        if (face == f.face) return f.family;
    }
    return face;
}

bool RunDesktopPrinterSetup()
{
    const QPrinterInfo info = ChosenPrinter();
    auto printer = info.isNull() ? std::make_unique<QPrinter>(QPrinter::HighResolution)
                                 : std::make_unique<QPrinter>(info, QPrinter::HighResolution);
    ApplyChoice(*printer);
    // The dialog opens on the earlier choice, including a PDF file, so that confirming it
    // unchanged keeps that choice.
    if (!Choice().pdfFile.isEmpty()) {
        printer->setOutputFormat(QPrinter::PdfFormat);
        printer->setOutputFileName(Choice().pdfFile);
    }
    QPrintDialog dialog(printer.get(), QApplication::activeWindow());
    dialog.setObjectName(QStringLiteral("DesktopPrinterSetup"));
    // A PDF file is always offered, so that a computer without a printer
    // can print too.
    dialog.setOption(QAbstractPrintDialog::PrintToFile, true);
    dialog.setOption(QAbstractPrintDialog::PrintSelection, false);
    dialog.setOption(QAbstractPrintDialog::PrintPageRange, false);
    // On Cancel nothing has been stored yet, and the earlier choice stays in force.
    if (dialog.exec() != QDialog::Accepted) return false;
    const bool toFile = printer->outputFormat() == QPrinter::PdfFormat && !printer->outputFileName().isEmpty();
    // File and printer exclude each other: setting one clears the other. A PDF name left behind
    // would win over the new printer in the surface's constructor.
    Choice().pdfFile = toFile ? printer->outputFileName() : QString();
    Choice().printer = toFile ? QString() : printer->printerName();
    Choice().paper = printer->pageLayout().pageSize();
    Choice().orientation = printer->pageLayout().orientation();
    return true;
}

bool DesktopPrintsIntoPdfFile()
{
    return !Choice().pdfFile.isEmpty();
}

void ForgetDesktopPrinterChoice()
{
    Choice() = DesktopPrinterChoice{};
}

bool DesktopHasPrinter()
{
    return !QPrinterInfo::availablePrinterNames().isEmpty();
}

std::string DesktopPdfFolder()
{
    if (Choice().pdfFile.isEmpty()) return {};
    return QFileInfo(Choice().pdfFile).absolutePath().toStdString();
}

std::optional<std::string> AskPrintPdfFile(const std::string& proposed)
{
    const bool french = ProgramUsesFrench();
    QFileDialog dialog(QApplication::activeWindow());
    dialog.setObjectName(QStringLiteral("PrintPdfFileDialog"));
    dialog.setOption(QFileDialog::DontUseNativeDialog, true);
    // A file there already is asked about below, in the program's words.
    dialog.setOption(QFileDialog::DontConfirmOverwrite, true);
    dialog.setWindowTitle(french ? QStringLiteral("Imprimer dans un fichier PDF")
                                 : QStringLiteral("Print into a PDF File"));
    dialog.setNameFilters({french ? QStringLiteral("Fichiers PDF (*.pdf)") : QStringLiteral("PDF Files (*.pdf)")});
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setFileMode(QFileDialog::AnyFile);
    dialog.setDefaultSuffix(QStringLiteral("pdf"));
    const QFileInfo proposal(QString::fromStdString(AnsiToUtf8(proposed)));
    dialog.setDirectory(proposal.absolutePath());
    dialog.selectFile(proposal.fileName());
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return std::nullopt;
    // The path is returned in UTF-8, as the surface expects it, while the question takes its text
    // in ANSI.
    const std::string chosen = QFileInfo(dialog.selectedFiles().front()).absoluteFilePath().toStdString();
    if (QFileInfo::exists(QString::fromStdString(chosen)) && AskYesNo(111, Utf8ToAnsi(chosen)) != kButtonYes)
        return std::nullopt;
    return chosen;
}

std::unique_ptr<PrintSurface> CreateQtPrintSurface(const std::string& outputFile, const std::string& documentName)
{
    return std::make_unique<QtPrintSurface>(outputFile, documentName);
}

std::unique_ptr<ProgressDisplay> CreateQtProgressDisplay(ProgressWindow& window)
{
    return std::make_unique<QtProgressDisplay>(window);
}

QWidget* ProgressDisplayWidget(ProgressDisplay* display)
{
    // A null display or one of another class gives null, and so does a display before Show or
    // after Close.
    auto* qt = dynamic_cast<QtProgressDisplay*>(display);
    return qt ? qt->widget() : nullptr;
}

namespace {

// The Qt application is made at the first surface, so that a script that
// prints no PDF never starts Qt.
std::unique_ptr<PrintSurface> CreateHeadlessSurface(const std::string& outputFile, const std::string& documentName)
{
    if (QCoreApplication::instance() == nullptr) {
        // Qt keeps a reference to argc and uses argv as long as the application lives, so both are
        // static. The application itself is never deleted.
        static int argc = 1;
        static char name[] = "quillon";
        static char* argv[] = {name, nullptr};
        // Must be set before the application is made, as the platform is chosen there. A value
        // from the environment is respected.
        if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
        static QGuiApplication* application = new QGuiApplication(argc, argv);
        (void)application;
    }
    return CreateQtPrintSurface(outputFile, documentName);
}

}  // namespace

void InstallHeadlessQtPrinting()
{
    SetPrintSurfaceFactory(&CreateHeadlessSurface);
}

void InstallQtPrinting()
{
    SetPrintSurfaceFactory(&CreateQtPrintSurface);
    SetProgressDisplayFactory(&CreateQtProgressDisplay);
}

}  // namespace quillon
