#include "settings/SettingsPlace.h"

#include "settings/private/SavePlace.h"

#include <objbase.h>
#include <shlobj.h>
#include <windows.h>

#include <algorithm>
#include <cwctype>
#include <string>

namespace fs = std::filesystem;

namespace {

fs::path KnownFolder(REFKNOWNFOLDERID id) {
  PWSTR path = nullptr;
  fs::path result;
  if (SUCCEEDED(SHGetKnownFolderPath(id, KF_FLAG_DEFAULT, nullptr, &path)))
    result = path;
  CoTaskMemFree(path);
  return result;
}

std::wstring Folded(const fs::path& path) {
  std::wstring text = path.lexically_normal().native();
  std::replace(text.begin(), text.end(), L'/', L'\\');
  std::transform(text.begin(), text.end(), text.begin(),
                 [](wchar_t c) { return wchar_t(std::towlower(c)); });
  while (!text.empty() && text.back() == L'\\')
    text.pop_back();
  return text;
}

// An installed copy: an administrator may write in Program Files, but the names of every user
// must not land in one shared folder that the uninstaller removes.
bool UnderProgramFiles(const fs::path& folder) {
  const std::wstring inside = Folded(folder);
  for (const KNOWNFOLDERID& id : {FOLDERID_ProgramFiles, FOLDERID_ProgramFilesX86}) {
    const std::wstring root = Folded(KnownFolder(id));
    if (!root.empty() && (inside == root || inside.starts_with(root + L'\\')))
      return true;
  }
  return false;
}

// The only sure answer to "may this user make files here" on Windows (ACLs, shares, read-only
// media) is to make one: a probe that the system removes when it is closed.
bool FolderTakesFiles(const fs::path& folder) {
  const fs::path probe =
      folder / (L".orvix-probe-" + std::to_wstring(GetCurrentProcessId()) + L".tmp");
  const HANDLE handle = CreateFileW(
      probe.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
      FILE_ATTRIBUTE_TEMPORARY | FILE_ATTRIBUTE_HIDDEN | FILE_FLAG_DELETE_ON_CLOSE, nullptr);
  if (handle == INVALID_HANDLE_VALUE)
    return false;
  CloseHandle(handle);
  return true;
}

}  // namespace

SettingsPlace DefaultSettingsPlace(const fs::path& executablePath) {
  const fs::path folder = ExecutableDirectory(executablePath);
  PlaceFacts facts;
  facts.besideWritable =
      !UnderProgramFiles(folder) && FolderTakesFiles(folder.empty() ? fs::path(L".") : folder);
  if (!facts.besideWritable)
    facts.configHome = KnownFolder(FOLDERID_RoamingAppData);
  return SettingsPlaceFor(executablePath, facts);
}

void PrepareSettingsPlace(const SettingsPlace& place) {
  if (!place.formerFile.empty())
    CreateDirectoryIfMissing(place.file.parent_path());  // %APPDATA% itself is always there
  CreateDirectoryIfMissing(place.saveDir);
}
