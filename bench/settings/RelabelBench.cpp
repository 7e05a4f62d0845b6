// Relabelling a pad: the 100 reads of one channel's key names, from a typical settings file and
// from the largest one the program can make, one read at a time and through one snapshot. And
// renaming one key: a read, an edit and a synced atomic replace of the whole file.
#include <benchmark/benchmark.h>

#include <QByteArray>
#include <QFile>
#include <QTemporaryDir>

#include <filesystem>

#include "settings/IniFile.h"
#include "settings/IniSnapshot.h"
#include "settings/PathText.h"

namespace {

const QByteArray kChannelSection = "\xBA\xEC\xCD\xE2\xCD\xA8\xB5\xC0IR";  // 红外通道IR
const QByteArray kKeyName = "\xB0\xB4\xBC\xFC";                           // 按键
const QByteArray kChannelNames = "IR\xCD\xA8\xB5\xC0";                    // IR通道
constexpr int kChannels = 8;
constexpr int kKeysPerChannel = 100;

// A name of about length bytes: GBK characters (按) after the number n.
QByteArray Name(int n, qsizetype length) {
  QByteArray name = QByteArray::number(n);
  while (name.size() + 2 <= length)
    name.append("\xB0\xB4");
  if (name.size() < length)
    name.append('x');
  return name;
}

// The settings file with every channel name and key name set to a name of nameLength bytes.
QByteArray SettingsFile(qsizetype nameLength) {
  QByteArray file = "[" + kChannelNames + "]\r\n";
  for (int k = 1; k <= kChannels; ++k) {
    file += QByteArray::number(k) + "=" + Name(k, nameLength) + "\r\n";
  }
  for (int k = 1; k <= kChannels; ++k) {
    file += "[" + kChannelSection + QByteArray::number(k) + "]\r\n";
    for (int n = 1; n <= kKeysPerChannel; ++n) {
      file += kKeyName + QByteArray::number(n) + "=" + Name(n, nameLength) + "\r\n";
    }
  }
  return file;
}

class SettingsFixture : public benchmark::Fixture {
 public:
  void SetUp(const benchmark::State& state) override {
    QFile file(dir_.filePath("SaveIRpatch.ini"));
    if (!file.open(QIODevice::WriteOnly))
      return;
    file.write(SettingsFile(state.range(0)));
  }

 protected:
  QTemporaryDir dir_;
  IniFile ini_{TextToPath(dir_.filePath("SaveIRpatch.ini"))};
  // The last channel: its section lies at the end of the file.
  QByteArray section_ = kChannelSection + QByteArray::number(kChannels);
};

BENCHMARK_DEFINE_F(SettingsFixture, RelabelByReads)(benchmark::State& state) {
  for (auto _ : state) {
    for (int n = 1; n <= kKeysPerChannel; ++n) {
      benchmark::DoNotOptimize(ini_.ReadString(section_, kKeyName + QByteArray::number(n), ""));
    }
  }
  state.counters["bytes"] = static_cast<double>(std::filesystem::file_size(ini_.FileName()));
}

BENCHMARK_DEFINE_F(SettingsFixture, RelabelBySnapshot)(benchmark::State& state) {
  for (auto _ : state) {
    const IniSnapshot snapshot = ini_.Snapshot();
    for (int n = 1; n <= kKeysPerChannel; ++n) {
      benchmark::DoNotOptimize(snapshot.ReadString(section_, kKeyName + QByteArray::number(n), ""));
    }
  }
}

BENCHMARK_DEFINE_F(SettingsFixture, RenameOneKey)(benchmark::State& state) {
  const QByteArray key = kKeyName + "1";
  qint64 n = 0;
  for (auto _ : state)
    ini_.WriteString(section_, key, QByteArray::number(++n));
}

// Name lengths: 12 bytes (a typical file), 2047 bytes (the largest file).
BENCHMARK_REGISTER_F(SettingsFixture, RelabelByReads)
    ->Arg(12)
    ->Arg(2047)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_REGISTER_F(SettingsFixture, RelabelBySnapshot)
    ->Arg(12)
    ->Arg(2047)
    ->Unit(benchmark::kMillisecond);

BENCHMARK_REGISTER_F(SettingsFixture, RenameOneKey)
    ->Arg(12)
    ->Arg(2047)
    ->Unit(benchmark::kMillisecond);

}  // namespace
