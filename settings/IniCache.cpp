#include "settings/IniCache.h"

namespace ini {

IniCache::Reading IniCache::Current(const std::filesystem::path& path) {
  if (path != path_) {
    Forget();
    path_ = path;
  }
  if (index_ && stamp_ && StampOf(path) == stamp_) {
    if (settled_)
      return {FileBytes::State::Read, index_, stamp_};
    // Changed within a step of the file clock from the last reading: only the bytes can tell.
    FileBytes file = ReadFileBytes(path);
    if (file.state == FileBytes::State::Read && file.stamp == stamp_ && !index_->FromUtf16() &&
        file.content == index_->Content()) {
      settled_ = file.settled;
      return {FileBytes::State::Read, index_, stamp_};
    }
    return Take(std::move(file));
  }
  return Take(ReadFileBytes(path));
}

IniCache::Reading IniCache::Take(FileBytes file) {
  // Let the old reading go first: two large files need not be held at once.
  index_.reset();
  stamp_ = file.stamp;
  settled_ = file.settled;
  index_ = std::make_shared<IniIndex>(std::move(file.content));
  if (file.state != FileBytes::State::Read)
    stamp_.reset();
  return {file.state, index_, stamp_};
}

void IniCache::Edited(const std::filesystem::path& path, std::string edited,
                      const IniIndex::Edit& edit) {
  if (!index_ || path != path_) {
    Forget();
    return;
  }
  // A snapshot keeps the reading it was made from.
  if (index_.use_count() > 1)
    index_ = std::make_shared<IniIndex>(*index_);
  index_->Adopt(std::move(edited), edit);
  // The new file is this process's own, but another may have changed it since: until its stamp
  // has settled, the next use compares the bytes.
  stamp_ = StampOf(path);
  settled_ = false;
}

void IniCache::Forget() noexcept {
  index_.reset();
  stamp_.reset();
  settled_ = false;
}

}  // namespace ini
