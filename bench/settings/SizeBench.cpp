// A channel change at every settings size, as the program makes it: one snapshot of the store,
// then the 100 key names of one channel. With the file unchanged since the last reading, and
// after another program changed it (the store reads and parses it again), beside the same re-read
// through the index the store built on every reading before ("Before"), and beside one read and
// one scan of the file ("ReadAndScan"). Memory: what a reading holds beside the file's own bytes,
// per byte of the file.
#include <benchmark/benchmark.h>

#include <QByteArray>
#include <QFile>
#include <QTemporaryDir>

#include <fcntl.h>
#include <malloc.h>
#include <sys/stat.h>

#include <chrono>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <thread>

#include "bench/settings/HashMapIndex.h"
#include "settings/IniFile.h"
#include "settings/IniFileBytes.h"
#include "settings/IniIndex.h"
#include "settings/IniLocate.h"
#include "settings/IniSnapshot.h"
#include "settings/PathText.h"

namespace {

const QByteArray kKeyNamesPrefix = "\xBA\xEC\xCD\xE2\xCD\xA8\xB5\xC0IR";  // 红外通道IR
const QByteArray kKeyPrefix = "\xB0\xB4\xBC\xFC";                         // 按键
const QByteArray kChannelNames = "IR\xCD\xA8\xB5\xC0";                    // IR通道
const QByteArray kReadSection = kKeyNamesPrefix + "7";
constexpr int kKeys = 100;

// Channel sections of 100 keys with 12-byte names up to about bytes, the section read last.
QByteArray KeysFile(qsizetype bytes) {
  QByteArray file = "[" + kChannelNames + "]\r\n";
  for (int k = 0; k < 8; ++k)
    file += QByteArray::number(k) + "=\xB5\xE7\xCA\xD3" + QByteArray::number(k) + "\r\n";
  const auto addSection = [&file](const QByteArray& name) {
    file += "[" + kKeyNamesPrefix + name + "]\r\n";
    for (int n = 1; n <= kKeys; ++n)
      file += kKeyPrefix + QByteArray::number(n) + "=\xD2\xF4\xC1\xBF\xBC\xD3" + "abcdef\r\n";
  };
  for (int filler = 1000; file.size() + 2400 < bytes; ++filler)
    addSection(QByteArray::number(filler));
  addSection("7");
  return file;
}

// Empty channel sections only, about 19 bytes each, up to about bytes.
QByteArray SectionsFile(qsizetype bytes) {
  QByteArray file;
  file.reserve(bytes + 64);
  for (int n = 0; file.size() < bytes; ++n)
    file += "[" + kKeyNamesPrefix + QByteArray::number(n) + "]\r\n";
  return file;
}

// The files, made once, in a folder of their own.
class Files {
 public:
  static Files& Get() {
    static Files files;
    return files;
  }
  const std::filesystem::path& Path(const std::string& label) {
    auto found = paths_.find(label);
    if (found != paths_.end())
      return found->second;
    const QString name = dir_.filePath(QString::fromStdString(label) + ".ini");
    const qsizetype bytes = SizeOf(label);
    const QByteArray content =
        label.rfind("sections", 0) == 0 ? SectionsFile(bytes) : KeysFile(bytes);
    QFile file(name);
    if (!file.open(QIODevice::WriteOnly) || file.write(content) != content.size())
      return paths_[""];
    return paths_.emplace(label, TextToPath(name)).first->second;
  }

 private:
  static qsizetype SizeOf(const std::string& label) {
    const qsizetype number = std::stoll(label.substr(label.find('-') + 1));
    return label.find("MB") != std::string::npos ? number << 20 : number << 10;
  }
  QTemporaryDir dir_;
  std::map<std::string, std::filesystem::path> paths_;
};

// Waits until path's change time lies well in the past: a reading is then trusted on its stamp.
void WaitUntilSettled(const std::filesystem::path& path) {
  struct stat status {};
  if (::stat(path.c_str(), &status) != 0)
    return;
  const auto changed = std::chrono::system_clock::time_point(
      std::chrono::duration_cast<std::chrono::system_clock::duration>(
          std::chrono::seconds(status.st_ctim.tv_sec) +
          std::chrono::nanoseconds(status.st_ctim.tv_nsec)));
  const bool wholeSeconds = status.st_ctim.tv_nsec == 0 && status.st_mtim.tv_nsec == 0;
  std::this_thread::sleep_until(changed + std::chrono::milliseconds(wholeSeconds ? 3500 : 300));
}

// Changes the file's times, as another program's write would: its next use must read it again.
void Touch(const std::filesystem::path& path) {
  ::utimensat(AT_FDCWD, path.c_str(), nullptr, 0);
}

// The 100 reads of a channel change, names made as the program makes them.
template <typename Reader>
void ReadKeyNames(const Reader& reader) {
  for (int n = 1; n <= kKeys; ++n)
    benchmark::DoNotOptimize(
        reader.ReadString(kReadSection, kKeyPrefix + QByteArray::number(n), ""));
}

std::int64_t HeapInUse() {
  const struct mallinfo2 info = ::mallinfo2();
  return static_cast<std::int64_t>(info.uordblks + info.hblkhd);
}

void Unchanged(benchmark::State& state, const std::string& label) {
  const std::filesystem::path& path = Files::Get().Path(label);
  WaitUntilSettled(path);
  const IniFile ini(path);
  ini.Snapshot();
  for (auto _ : state)
    ReadKeyNames(ini.Snapshot());
}

void UnchangedByReads(benchmark::State& state, const std::string& label) {
  const std::filesystem::path& path = Files::Get().Path(label);
  WaitUntilSettled(path);
  const IniFile ini(path);
  ini.Snapshot();
  for (auto _ : state)
    ReadKeyNames(ini);
}

void Changed(benchmark::State& state, const std::string& label) {
  const std::filesystem::path& path = Files::Get().Path(label);
  const IniFile ini(path);
  for (auto _ : state) {
    state.PauseTiming();
    Touch(path);
    state.ResumeTiming();
    ReadKeyNames(ini.Snapshot());
  }
}

void ChangedBefore(benchmark::State& state, const std::string& label) {
  const std::filesystem::path& path = Files::Get().Path(label);
  for (auto _ : state) {
    state.PauseTiming();
    Touch(path);
    state.ResumeTiming();
    ini::FileBytes file = ini::ReadFileBytes(path);
    ReadKeyNames(HashMapIndex(QByteArray::fromStdString(file.content)));
  }
}

// The yardstick for a reading: the file read once and scanned once through all its sections (for
// a name none has, as start-up looks for channel names a file may not hold).
void ReadAndScan(benchmark::State& state, const std::string& label) {
  const std::filesystem::path& path = Files::Get().Path(label);
  for (auto _ : state) {
    state.PauseTiming();
    Touch(path);
    state.ResumeTiming();
    const ini::FileBytes file = ini::ReadFileBytes(path);
    const ini::Body body = ini::BodyOf(QByteArrayView(file.content));
    benchmark::DoNotOptimize(ini::Locate(body, "absent", kKeyPrefix + "100").sectionFound);
  }
}

// What one reading holds beside the file's bytes, per byte of the file.
void Memory(benchmark::State& state, const std::string& label, bool before) {
  const std::filesystem::path& path = Files::Get().Path(label);
  const double fileBytes = static_cast<double>(std::filesystem::file_size(path));
  for (auto _ : state) {
    const std::int64_t start = HeapInUse();
    std::int64_t held = 0;
    if (before) {
      const HashMapIndex index(QByteArray::fromStdString(ini::ReadFileBytes(path).content));
      held = HeapInUse() - start;
    } else {
      const ini::IniIndex index(ini::ReadFileBytes(path).content);
      held = HeapInUse() - start;
    }
    state.counters["index_per_file_byte"] = (static_cast<double>(held) - fileBytes) / fileBytes;
  }
  state.counters["file_MB"] = fileBytes / (1 << 20);
}

}  // namespace

// Registers the size sweep; the labels name the file kind and its size.
void RegisterSizeBenchmarks() {
  for (const std::string label : {"keys-1KB", "keys-100KB", "keys-1MB", "keys-10MB", "keys-50MB",
                                  "sections-1MB", "sections-50MB"}) {
    benchmark::RegisterBenchmark(("Unchanged/" + label).c_str(), Unchanged, label)
        ->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark(("UnchangedByReads/" + label).c_str(), UnchangedByReads, label)
        ->Unit(benchmark::kMillisecond);
    const bool large = label == "sections-50MB";
    benchmark::RegisterBenchmark(("Changed/" + label).c_str(), Changed, label)
        ->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark(("ReadAndScan/" + label).c_str(), ReadAndScan, label)
        ->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark(("Memory/" + label).c_str(), Memory, label, false)
        ->Iterations(1)
        ->Unit(benchmark::kMillisecond);
    // The old index takes minutes and gigabytes there.
    if (large)
      continue;
    benchmark::RegisterBenchmark(("ChangedBefore/" + label).c_str(), ChangedBefore, label)
        ->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark(("MemoryBefore/" + label).c_str(), Memory, label, true)
        ->Iterations(1)
        ->Unit(benchmark::kMillisecond);
  }
}
