/*
 * Converts text between QString and the core's UTF-32 and UTF-8 strings, passing lengths
 * explicitly since a string_view need not end in a null.
 */
#pragma once
#include <QString>
#include <string>
#include <string_view>

namespace ui {

inline QString ToQString(std::u32string_view text) {
  return QString::fromUcs4(text.data(), static_cast<qsizetype>(text.size()));
}
inline QString ToQString(std::string_view utf8) {
  return QString::fromUtf8(utf8.data(), static_cast<qsizetype>(utf8.size()));
}
inline std::u32string ToU32(const QString& text) {
  const QList<uint> ucs4 = text.toUcs4();
  return std::u32string(ucs4.begin(), ucs4.end());
}
inline std::string ToUtf8(const QString& text) { return text.toUtf8().toStdString(); }

}  // namespace ui
