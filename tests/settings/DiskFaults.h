#pragma once

#include <QByteArray>
#include <QByteArrayView>

#include <sys/resource.h>
#include <sys/types.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

// Ways to put the store's file and folder into the states a write meets in the field: limits,
// flags, other owners, child processes that are limited or killed.

// Returns whether this process runs as root.
bool IsRoot();

// Sets or clears the immutable flag, which even root cannot write past; false where unsupported.
bool SetImmutable(const std::filesystem::path& path, bool on);

// Returns the bytes of the regular file at path, or "<not a file>" or "<unreadable>".
QByteArray FileBytesAt(const std::filesystem::path& path);

// Writes bytes as the whole file at path; false when the system refuses.
bool PutFileAt(const std::filesystem::path& path, QByteArrayView bytes);

// Returns the names in folder, sorted (hidden ones too): a leftover shows here.
std::vector<std::string> NamesIn(const std::filesystem::path& folder);

// How a child process ended.
struct ChildEnd {
  bool exited = false;  // false: killed by signal
  int code = 0;
  int signal = 0;
};

// Runs body in a forked child that exits with body's result (127 for an exception) and is killed
// by SIGALRM after timeoutSeconds, so a hang ends as a failure. Returns how the child ended.
ChildEnd RunInChild(const std::function<int()>& body, unsigned timeoutSeconds = 30);

// Returns how a child ended, in words, for failure reports.
std::string Describe(const ChildEnd& end);

// In a child: lowers the file-size limit to bytes with SIGXFSZ ignored, so an oversized write
// comes back short and then fails with EFBIG. Returns false when the system refuses.
bool LimitFileSize(rlim_t bytes);

// In a child run as root: becomes the user and group nobody for good. Returns false when refused.
bool BecomeNobody();

// The ids of the user and group nobody.
uid_t NobodyUser();
gid_t NobodyGroup();

// Moves this process into a mount namespace of its own (once), so that it can mount small file
// systems without the rest of the machine seeing them. Returns why it cannot, or empty.
std::string OwnMountNamespace();
