// The yardstick for start-up with content: a plain Qt Widgets window of the main window's size with
// the same kind of widgets (8 radio entries, 100 push buttons with Chinese text, a combo box, an
// edit, a status bar), written the obvious way: the settings file next to it read whole and
// scanned line by line once for the channel names and channel 0's key names. With --port PATH it
// also opens PATH and writes each key's frame to it on a click, as a plain program would: no
// locking, no line settings, no check of the write (bench/click's yardstick); then it prints
// where each key button's centre lies in the window, for the script that clicks them.
#include <QApplication>
#include <QByteArray>
#include <QComboBox>
#include <QFile>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QMainWindow>
#include <QPoint>
#include <QPushButton>
#include <QRadioButton>
#include <QStatusBar>
#include <QStringDecoder>
#include <QStringList>
#include <QVBoxLayout>

#include <algorithm>
#include <cstdio>
#include <map>
#include <vector>

namespace {

// The key=value lines of the first section of each wanted name, found in one walk over the lines.
std::map<QByteArray, std::map<QByteArray, QByteArray>> ReadSettings(
    const QString& path, const std::vector<QByteArray>& wanted) {
  std::map<QByteArray, std::map<QByteArray, QByteArray>> sections;
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly))
    return sections;
  const QByteArray content = file.readAll();
  std::map<QByteArray, QByteArray>* current = nullptr;
  for (qsizetype begin = 0; begin < content.size();) {
    qsizetype end = content.indexOf('\n', begin);
    if (end < 0)
      end = content.size();
    const QByteArrayView text = QByteArrayView(content).sliced(begin, end - begin).trimmed();
    begin = end + 1;
    if (text.startsWith('[') && text.endsWith(']')) {
      const QByteArray name = text.sliced(1, text.size() - 2).trimmed().toByteArray();
      const bool wantedName = std::find(wanted.begin(), wanted.end(), name) != wanted.end();
      current = wantedName && sections.count(name) == 0 ? &sections[name] : nullptr;
    } else if (const qsizetype equals = text.indexOf('='); current != nullptr && equals > 0) {
      current->emplace(text.first(equals).trimmed().toByteArray(),
                       text.sliced(equals + 1).trimmed().toByteArray());
    }
  }
  return sections;
}

}  // namespace

int main(int argc, char* argv[]) {
  QApplication application(argc, argv);
  const QStringList arguments = QCoreApplication::arguments();
  const qsizetype portAt = arguments.indexOf(QStringLiteral("--port"));
  QFile port(portAt > 0 && portAt + 1 < arguments.size() ? arguments[portAt + 1] : QString());
  if (!port.fileName().isEmpty() && !port.open(QIODevice::WriteOnly | QIODevice::Unbuffered))
    qFatal("plain_window: cannot open %s", qPrintable(port.fileName()));
  QStringEncoder toGbk("GBK");
  auto settings = ReadSettings(
      QCoreApplication::applicationDirPath() + "/SaveIRpatch.ini",
      {toGbk.encode(QStringLiteral("IR通道")), toGbk.encode(QStringLiteral("红外通道IR0"))});
  const auto text = [&](const QString& section, const QString& key, const QString& def) {
    QStringEncoder encoder("GBK");
    const auto s = settings.find(encoder.encode(section));
    if (s == settings.end())
      return def;
    const auto k = s->second.find(encoder.encode(key));
    return k == s->second.end() ? def : QString(QStringDecoder("GBK").decode(k->second));
  };

  QMainWindow window;
  window.setFixedSize(953, 471);
  auto* central = new QWidget(&window);
  auto* row = new QHBoxLayout(central);
  auto* channels = new QGroupBox(QStringLiteral("红外通道"), central);
  auto* channelColumn = new QVBoxLayout(channels);
  for (int c = 0; c < 8; ++c) {
    const QString name = text(QStringLiteral("IR通道"), QString::number(c), {});
    channelColumn->addWidget(
        new QRadioButton(QStringLiteral("通道%1 %2")
                             .arg(c + 1)
                             .arg(name.isEmpty() ? QStringLiteral("未命名") : name),
                         channels));
  }
  row->addWidget(channels);
  auto* keys = new QGridLayout;
  std::vector<QPushButton*> buttons;
  for (int n = 1; n <= 100; ++n) {
    const QString key = QStringLiteral("按键%1").arg(n);
    const QString name = text(QStringLiteral("红外通道IR0"), key, key);
    auto* button = new QPushButton(name, central);
    keys->addWidget(button, (n - 1) / 10, (n - 1) % 10);
    buttons.push_back(button);
    if (port.isOpen()) {
      QObject::connect(button, &QPushButton::clicked, [&port, n] {
        const char frame[] = {0x3E, char(n), 0x01, 0, 0, 0, 0, 0x0D};
        port.write(frame, sizeof frame);
      });
    }
  }
  auto* side = new QVBoxLayout;
  auto* ports = new QComboBox(central);
  ports->addItems({QStringLiteral("COM1"), QStringLiteral("COM2")});
  side->addWidget(ports);
  side->addWidget(new QLineEdit(central));
  side->addStretch();
  row->addLayout(keys);
  row->addLayout(side);
  window.setCentralWidget(central);
  window.statusBar()->showMessage(QStringLiteral("串口 COM1 已打开"));
  window.show();
  if (port.isOpen()) {
    // Laid out by now: show() has run the layouts.
    for (std::size_t i = 0; i < buttons.size(); ++i) {
      const QPoint centre = buttons[i]->mapTo(&window, buttons[i]->rect().center());
      std::printf("key %zu %d %d\n", i + 1, centre.x(), centre.y());
    }
    std::fflush(stdout);
  }
  return QApplication::exec();
}
