#pragma once

#include <sys/types.h>

#include <string>

// Returns where orvix-sim makes its link unless told: "orvix-sim" in runtimeDir (the user's
// XDG_RUNTIME_DIR) when that is an absolute path, else in the folder "orvix-<uid>" of the
// temporary folder /tmp. Never throws but for lack of memory.
std::string DefaultLinkPath(const char* runtimeDir, uid_t uid);

// Makes folder, the folder of a default link outside XDG_RUNTIME_DIR, a folder of this user's
// own that no one else may enter, when it is missing. Throws std::runtime_error when it cannot,
// or when what is there is not such a folder.
void PrepareLinkFolder(const std::string& folder);

// A symbolic link at a path to a target, for the life of the object.
class SimLink {
 public:
  // Makes path a link to target. A link left behind by an ended run (its target gone) is
  // replaced; anything else at path is left alone and refused. Throws std::runtime_error saying
  // why the link cannot be made.
  SimLink(std::string path, std::string target);
  // Removes the link when it still leads to target. Never throws.
  ~SimLink();
  SimLink(const SimLink&) = delete;
  SimLink& operator=(const SimLink&) = delete;

  // Returns the link's path.
  const std::string& Path() const noexcept { return path_; }

 private:
  std::string path_;
  std::string target_;
};
