// The offscreen Qt application of the script driver's PDF output, made
// when the first PDF is printed, so that scripts that print nothing start
// no toolkit. Qt's own diagnostics stay off the driver's error output.
#include "platform/headless_printing.h"

#include <QApplication>
#include <QByteArray>

#include "core/ui/print_surface.h"
#include "platform/qt_printing.h"

namespace quillon {

namespace {

struct Toolkit {
    int argc = 1;
    char name[16] = "quillon-script";
    char* argv[2] = {name, nullptr};
    std::unique_ptr<QApplication> application;
};

Toolkit* g_toolkit = nullptr;

void Quiet(QtMsgType, const QMessageLogContext&, const QString&) {}

std::unique_ptr<PrintSurface> CreateSurface(const std::string& outputFile, const std::string& documentName)
{
    if (g_toolkit != nullptr && QCoreApplication::instance() == nullptr) {
        // Fonts and the PDF writer need no display.
        if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
            qputenv("QT_QPA_PLATFORM", QByteArray("offscreen"));
        qInstallMessageHandler(&Quiet);
        g_toolkit->application = std::make_unique<QApplication>(g_toolkit->argc, g_toolkit->argv);
    }
    return CreateQtPrintSurface(outputFile, documentName);
}

}  // namespace

struct HeadlessPrinting::State {
    Toolkit toolkit;
};

HeadlessPrinting::HeadlessPrinting() : state_(std::make_unique<State>())
{
    g_toolkit = &state_->toolkit;
    SetPrintSurfaceFactory(&CreateSurface);
}

HeadlessPrinting::~HeadlessPrinting()
{
    SetPrintSurfaceFactory(nullptr);
    g_toolkit = nullptr;
}

}  // namespace quillon
