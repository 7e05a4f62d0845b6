#include "ChannelNamesDialog.h"

#include "EnterClicksButtons.h"
#include "FramePlacer.h"
#include "GbkText.h"
#include "Guarded.h"
#include "IniFile.h"
#include "IniSnapshot.h"
#include "MainWindow.h"
#include "NameInput.h"
#include "RadioList.h"
#include "SettingsNames.h"
#include "ShowModeless.h"
#include "WindowLook.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QShowEvent>

namespace {

// Outer size and first place of the dialog, title bar and border included.
constexpr QSize kOuterSize(285, 274);
constexpr QPoint kFirstPlace(467, 160);

}  // namespace

ChannelNamesDialog::ChannelNamesDialog(MainWindow& mainWindow)
    : QWidget(nullptr, Qt::Window), mainWindow_(mainWindow) {
  setWindowTitle(QStringLiteral("红外通道名称修改"));
  setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                 Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint |
                 Qt::WindowCloseButtonHint);
  // Closing the main window ends the program even while this dialog is shown.
  setAttribute(Qt::WA_QuitOnClose, false);
  ApplyWindowLook(*this);
  // The outer size, title bar and border included, is 285 x 274; the frame is known once shown.
  new FramePlacer(*this, [](QWidget& dialog, const QMargins& frame) {
    dialog.resize(kOuterSize - QSize(frame.left() + frame.right(), frame.top() + frame.bottom()));
    PlaceInside(dialog, kFirstPlace + QPoint(frame.left(), frame.top()));
  });

  for (int i = 0; i < kNameCount; ++i) {
    auto* label = new QLabel(DefaultChannelLabel(i + 1) + QStringLiteral("："), this);
    label->setObjectName(QStringLiteral("nameLabel%1").arg(i + 1));
    label->setGeometry(16, 8 + 24 * i, 89, 13);
    nameLabels[static_cast<std::size_t>(i)] = label;

    auto* edit = new QLineEdit(this);
    edit->setObjectName(QStringLiteral("nameEdit%1").arg(i + 1));
    edit->setGeometry(120, 4 + 24 * i, 137, 21);
    LimitToStorableNames(*edit, mainWindow_.ReportsTo());
    nameEdits[static_cast<std::size_t>(i)] = edit;
  }
  saveButton = new QPushButton(QStringLiteral("保存"), this);
  saveButton->setObjectName(QStringLiteral("saveButton"));
  saveButton->setGeometry(40, 200, 75, 25);
  saveButton->setAutoDefault(false);
  exitButton = new QPushButton(QStringLiteral("退出"), this);
  exitButton->setObjectName(QStringLiteral("exitButton"));
  exitButton->setGeometry(128, 200, 75, 25);
  exitButton->setAutoDefault(false);

  auto* enterClicks = new EnterClicksButtons(this);
  enterClicks->Add(*saveButton);
  enterClicks->Add(*exitButton);

  for (std::size_t i = 1; i < nameEdits.size(); ++i)
    setTabOrder(nameEdits[i - 1], nameEdits[i]);
  setTabOrder(nameEdits.back(), saveButton);
  setTabOrder(saveButton, exitButton);

  Reports& reports = mainWindow_.ReportsTo();
  connect(saveButton, &QPushButton::clicked, this, Guarded(reports, [this] { SaveNames(); }));
  connect(exitButton, &QPushButton::clicked, this, Guarded(reports, [this] { ExitDialog(); }));
}

void ChannelNamesDialog::ShowModeless() {
  ::ShowModeless(*this);
}

void ChannelNamesDialog::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  // Restoring from the task bar is spontaneous and keeps what was typed.
  if (event->spontaneous())
    return;
  RunGuarded(mainWindow_.ReportsTo(), [this] { LoadNames(); });
}

void ChannelNamesDialog::LoadNames() {
  const IniSnapshot settings = mainWindow_.settingsFile->Snapshot();
  for (int k = 0; k < kNameCount; ++k) {
    nameEdits[static_cast<std::size_t>(k)]->setText(
        FromGbk(settings.ReadString(ChannelNamesSection(), ChannelNameEntry(k), "")));
  }
}

void ChannelNamesDialog::SaveNames() {
  QStringList texts;
  std::array<QByteArray, kNameCount> names;
  for (int k = 0; k < kNameCount; ++k) {
    const QString text = nameEdits[static_cast<std::size_t>(k)]->text();
    std::optional<QByteArray> name = NameToGbk(text, mainWindow_.ReportsTo());
    if (!name)
      return;
    names[static_cast<std::size_t>(k)] = *name;
    // An empty name is stored empty, and shows as the next start shows it.
    texts << (text.isEmpty() ? DefaultChannelLabel(k + 1) : text);
  }
  // The channel list shows the new names at once; the selected channel stays selected.
  if (mainWindow_.channelList->Items().size() == kNameCount) {
    mainWindow_.channelList->SetItemTexts(texts);
  } else {
    mainWindow_.channelList->SetItems(texts);
  }
  for (int k = 0; k < kNameCount; ++k) {
    mainWindow_.settingsFile->WriteString(ChannelNamesSection(), ChannelNameEntry(k),
                                          names[static_cast<std::size_t>(k)]);
  }
}

void ChannelNamesDialog::ExitDialog() {
  hide();
}
