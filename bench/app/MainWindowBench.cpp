#include "app/KeyButton.h"
#include "app/MainWindow.h"
#include "app/RadioList.h"
#include "app/StatusBar.h"
#include "core/ControllerSession.h"
#include "core/Reports.h"
#include "posix/PseudoTerminal.h"
#include "settings/GbkText.h"
#include "settings/PathText.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QPushButton>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <memory>

namespace {

class SilentReports : public Reports {
 public:
  void ShowException(const QString&) override { ++shown; }
  void ShowMessage(const QString&) override { ++shown; }
  int shown = 0;
};

// A settings file with 8 channel names and 800 key names of nameBytes bytes each; with distinct,
// every channel's key names differ from the other channels'.
QByteArray SettingsFile(int nameBytes, bool distinct = false) {
  QByteArray file = ToGbk(QStringLiteral("[IR通道]\r\n")).value();
  for (int k = 0; k < 8; ++k)
    file += QByteArray::number(k) + "=" + QByteArray(12, 'c') + "\r\n";
  for (int k = 0; k < 8; ++k) {
    file += ToGbk(QStringLiteral("[红外通道IR%1]\r\n").arg(k)).value();
    for (int n = 1; n <= 100; ++n) {
      file += ToGbk(QStringLiteral("按键%1=").arg(n)).value() +
              QByteArray(nameBytes, distinct ? static_cast<char>('a' + k) : 'k') + "\r\n";
    }
  }
  return file;
}

// The main window in a temporary executable folder, with a pseudo-terminal as COM1.
struct Bench {
  explicit Bench(int nameBytes = 0, bool distinct = false) {
    if (nameBytes > 0) {
      QFile file(folder.filePath(QStringLiteral("SaveIRpatch.ini")));
      file.open(QIODevice::WriteOnly);
      file.write(SettingsFile(nameBytes, distinct));
    }
    inputs.executablePath = TextToPath(folder.filePath(QStringLiteral("Orvix")));
    inputs.resolvePort = [this](const std::string&) { return com1.SlavePath(); };
    inputs.listPorts = [] { return std::vector<std::string>{"COM1"}; };
    // The port's lock file goes to a folder of the benchmark's own.
    QDir(folder.path()).mkdir(QStringLiteral("locks"));
    inputs.roots.lockDirs = {folder.filePath(QStringLiteral("locks")).toStdString()};
  }
  // Empties the line every 256 frames, outside the timing, so that writes never stall.
  void DrainNowAndThen(benchmark::State& state) {
    if (++sinceDrain < 256)
      return;
    state.PauseTiming();
    com1.ReadAll(0);
    sinceDrain = 0;
    state.ResumeTiming();
  }

  QTemporaryDir folder;
  PseudoTerminal com1;
  int sinceDrain = 0;
  SilentReports reports;
  StartupInputs inputs;
};

// The session and its main window, started as the program entry starts them.
struct Panel {
  explicit Panel(Bench& bench)
      : session(bench.inputs, bench.reports), window(session, bench.inputs, bench.reports) {
    window.Start();
  }
  // Returns key n of the pad.
  QPushButton* Key(int n) { return window.findChild<QPushButton*>(QStringLiteral("key%1").arg(n)); }

  ControllerSession session;
  MainWindow window;
};

void BM_BuildMainWindowWithStartUp(benchmark::State& state) {
  Bench bench(12);
  for (auto _ : state) {
    Panel panel(bench);
    benchmark::DoNotOptimize(panel.Key(100));
    state.PauseTiming();
    bench.com1.ReadAll(0);
    state.ResumeTiming();
  }
  if (bench.reports.shown != 0)
    state.SkipWithError("start-up reported an error");
}
BENCHMARK(BM_BuildMainWindowWithStartUp)->Unit(benchmark::kMillisecond);

// A key press: the frame on the line, the send log, and with range(0) = 1 the status bar (which
// makes its text once the program is idle, not per press).
void BM_KeyPress(benchmark::State& state) {
  Bench bench;
  Panel panel(bench);
  if (state.range(0) == 0) {
    QObject::disconnect(&panel.session, &ControllerSession::FrameSent,
                        panel.window.findChild<StatusBar*>(QStringLiteral("statusBar")), nullptr);
  }
  QPushButton* key = panel.Key(37);
  for (auto _ : state) {
    key->click();
    bench.DrainNowAndThen(state);
  }
  if (bench.reports.shown != 0)
    state.SkipWithError("a key press reported an error");
}
BENCHMARK(BM_KeyPress)->ArgName("bar")->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

// A key press and the idle turn after it, in which the status bar writes its text.
void BM_KeyPressAndBarText(benchmark::State& state) {
  Bench bench;
  Panel panel(bench);
  QPushButton* key = panel.Key(37);
  for (auto _ : state) {
    key->click();
    QCoreApplication::sendPostedEvents();
    bench.DrainNowAndThen(state);
  }
  if (bench.reports.shown != 0)
    state.SkipWithError("a key press reported an error");
}
BENCHMARK(BM_KeyPressAndBarText)->Unit(benchmark::kMicrosecond);

// Switching between channels 1 and 2 with relabelling, on a file of names of range(0) bytes, the
// same on both channels or (range(1) = 1) different, so that every key shows a new name.
void BM_ChannelChange(benchmark::State& state) {
  Bench bench(static_cast<int>(state.range(0)), state.range(1) != 0);
  Panel panel(bench);
  auto* channelList = panel.window.findChild<RadioList*>(QStringLiteral("channelList"));
  int k = 0;
  for (auto _ : state) {
    k = 1 - k;
    channelList->SetItemIndex(k);
    bench.DrainNowAndThen(state);
  }
  if (bench.reports.shown != 0)
    state.SkipWithError("a channel change reported an error");
}
BENCHMARK(BM_ChannelChange)
    ->ArgNames({"bytes", "distinct"})
    ->ArgsProduct({{12, 2047}, {0, 1}})
    ->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication application(argc, argv);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
