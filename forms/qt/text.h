// Text between the window layer's interface, which speaks UTF-8, and Qt,
// which holds UTF-16.
#pragma once

#include <QString>

#include <string>
#include <string_view>

namespace forms::qt {

// UTF-8 to Qt's text. A malformed sequence becomes U+FFFD, as
// QString::fromUtf8 decodes it; well-formed text comes through unchanged.
inline QString ToQt(std::string_view utf8) {
  return QString::fromUtf8(utf8.data(), static_cast<qsizetype>(utf8.size()));
}

// Qt's text to UTF-8. A lone surrogate (which no keyboard produces) becomes
// U+FFFD; everything else comes through unchanged.
inline std::string ToUtf8(const QString& text) { return text.toStdString(); }

}  // namespace forms::qt
