// Windows-1252 <-> QString through the core's UTF-8 conversion.
#include "platform/qt_text.h"

#include "core/text/charset.h"

namespace quillon {

QString FromAnsi(const std::string& text)
{
    return QString::fromStdString(AnsiToUtf8(text));
}

std::string ToAnsi(const QString& text)
{
    return Utf8ToAnsi(text.toStdString());
}

}  // namespace quillon
