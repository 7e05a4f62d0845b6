#pragma once

#include <filesystem>
#include <memory>
#include <optional>
#include <string>

#include "settings/IniFileBytes.h"
#include "settings/IniIndex.h"

namespace ini {

// The settings file parsed once and kept while the file at its path stays the one parsed: each
// use compares the file's stamp, and reads the file again only when it differs (or when the file
// changed too recently for its stamp to tell).
class IniCache {
 public:
  // A reading of the file: what was there, and its index (empty unless the file was read).
  struct Reading {
    FileBytes::State state = FileBytes::State::Missing;
    std::shared_ptr<const IniIndex> index;
    // The stamp of the file read: nothing when it was missing or changed while being read.
    std::optional<FileStamp> stamp;
  };

  // Returns the file at path as it is at this moment; a path other than the last one's starts
  // afresh. Never throws but for lack of memory.
  Reading Current(const std::filesystem::path& path);

  // After edited (the index's content with edit applied) has replaced the file at path: brings
  // the kept index up to it. Never throws but for lack of memory.
  void Edited(const std::filesystem::path& path, std::string edited, const IniIndex::Edit& edit);

  // Drops what is kept: the next use reads the file. Never throws.
  void Forget() noexcept;

 private:
  Reading Take(FileBytes file);

  std::filesystem::path path_;
  std::shared_ptr<IniIndex> index_;  // shared with the snapshots made from it
  std::optional<FileStamp> stamp_;
  bool settled_ = false;
};

}  // namespace ini
