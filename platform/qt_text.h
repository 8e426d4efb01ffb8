// Conversion between the program's Windows-1252 texts and Qt's strings, at
// the Qt boundary only. Private to platform/ and app/.
#pragma once

#include <QString>
#include <string>

namespace quillon {

[[nodiscard]] QString FromAnsi(const std::string& text);
// Characters outside Windows-1252 become "?".
[[nodiscard]] std::string ToAnsi(const QString& text);

}  // namespace quillon
