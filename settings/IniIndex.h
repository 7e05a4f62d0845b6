#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QHash>

#include <vector>

#include "IniBody.h"

namespace ini {

// A file's content indexed once by section and key name, for many cheap reads. Follows the read
// rules of ReadIniString: the first section of a name, the first key in it.
class IniIndex {
 public:
  // Indexes content (the file's bytes); keeps them. Never throws but for lack of memory.
  explicit IniIndex(QByteArray content);
  IniIndex(const IniIndex&) = delete;
  IniIndex& operator=(const IniIndex&) = delete;

  // Returns what ReadIniString returns on this content for section/key/def (GBK texts).
  QByteArray ReadString(QByteArrayView section, QByteArrayView key, QByteArrayView def) const;

 private:
  using Keys = QHash<QByteArray, QByteArrayView>;  // folded key name -> raw value in content_

  QByteArray content_;
  Encoding encoding_ = Encoding::Gbk;
  QHash<QByteArray, qsizetype> sectionAt_;  // folded section name -> index into sections_
  std::vector<Keys> sections_;
};

}  // namespace ini
