#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QHash>

#include <vector>

#include "settings/IniBody.h"

// The index the store kept before it parsed once: a hash map of names per section, built anew on
// every reading. Kept here only as the baseline a re-read after a change is measured against.
class HashMapIndex {
 public:
  // Indexes content (the file's bytes); keeps them.
  explicit HashMapIndex(QByteArray content);
  HashMapIndex(const HashMapIndex&) = delete;
  HashMapIndex& operator=(const HashMapIndex&) = delete;

  // Returns what ReadIniString returns on this content for section/key/def (GBK texts).
  QByteArray ReadString(QByteArrayView section, QByteArrayView key, QByteArrayView def) const;

 private:
  using Keys = QHash<QByteArray, QByteArrayView>;  // folded key name -> raw value in content_

  QByteArray content_;
  ini::Encoding encoding_ = ini::Encoding::Gbk;
  QHash<QByteArray, qsizetype> sectionAt_;  // folded section name -> index into sections_
  std::vector<Keys> sections_;
};
