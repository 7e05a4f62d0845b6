/*
 * Turns filesystem paths into QString text and back, and into the bytes a message carries. Each
 * public function passes path.native() or path::value_type to an overload or specialization, so
 * the compiler picks the byte form (Qt's file-name codec) or the wide form (UTF-16 conversion) to
 * match the platform's path type.
 */
#include "settings/PathText.h"

#include <QByteArray>
#include <QFile>

namespace {

// One overload per kind of native path string, so the same code serves byte and wide paths.
[[maybe_unused]] QString FromNative(const std::string& bytes) {
  return QFile::decodeName(QByteArray::fromStdString(bytes));
}

[[maybe_unused]] QString FromNative(const std::wstring& wide) {
  return QString::fromStdWString(wide);
}

// Only the char and wchar_t specializations are defined; the primary template has no body.
template <typename Char>
std::basic_string<Char> ToNative(const QString& text);

template <>
[[maybe_unused]] std::string ToNative<char>(const QString& text) {
  return QFile::encodeName(text).toStdString();
}

template <>
[[maybe_unused]] std::wstring ToNative<wchar_t>(const QString& text) {
  return text.toStdWString();
}

// A byte path already is the message's bytes and passes through unchanged.
[[maybe_unused]] std::string MessageBytes(const std::string& bytes) {
  return bytes;
}

[[maybe_unused]] std::string MessageBytes(const std::wstring& wide) {
  // Goes through QString so that toStdString yields UTF-8.
  return QString::fromStdWString(wide).toStdString();
}

}  // namespace

QString PathToText(const std::filesystem::path& path) {
  return FromNative(path.native());
}

std::filesystem::path TextToPath(const QString& text) {
  return std::filesystem::path(ToNative<std::filesystem::path::value_type>(text));
}

std::string PathToMessageBytes(const std::filesystem::path& path) {
  return MessageBytes(path.native());
}
