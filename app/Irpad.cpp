/*
 * Implements TForm2, a channel-names window that reaches the settings file, the channel list and
 * the reports through a TForm1. Each non-spontaneous show reads the eight names from one snapshot
 * of the settings and decodes them from GBK. The first button converts all eight texts to GBK
 * before changing anything. It then updates the radio group and writes each name under its entry.
 * The second button only hides the window.
 */
#include "Irpad.h"

#include "FramePlacer.h"
#include "GbkText.h"
#include "Guarded.h"
#include "IniSnapshot.h"
#include "NameInput.h"
#include "SettingsNames.h"
#include "TIniFile.h"
#include "TRadioGroup.h"
#include "Uint_Orvix.h"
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

// The edits start with the default channel labels, which FormShow replaces on each non-spontaneous
// show.
TForm2::TForm2(TForm1& form1) : QWidget(nullptr, Qt::Window), form1_(form1) {
  setWindowTitle(QStringLiteral("红外通道名称修改"));
  setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                 Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint |
                 Qt::WindowCloseButtonHint);
  // Closing the main window ends the program even while this dialog is shown.
  setAttribute(Qt::WA_QuitOnClose, false);
  ApplyWindowLook(*this);
  // The outer size, title bar and border included, is 285 x 274; the frame is known once shown.
  new FramePlacer(*this, [](QWidget& dialog, const QMargins& frame) {
    // With margins 1, 30, 1 and 1 the inside becomes 283 x 243, keeping the outer size at 285 x
    // 274.
    dialog.resize(kOuterSize - QSize(frame.left() + frame.right(), frame.top() + frame.bottom()));
    dialog.move(kFirstPlace);
  });

  for (int i = 0; i < kNameCount; ++i) {
    auto* label = new QLabel(DefaultChannelLabel(i + 1) + QStringLiteral("："), this);
    label->setObjectName(QStringLiteral("Label%1").arg(i + 1));
    label->setGeometry(16, 8 + 24 * i, 89, 13);
    Labels[static_cast<std::size_t>(i)] = label;

    auto* edit = new QLineEdit(DefaultChannelLabel(i + 1), this);
    edit->setObjectName(QStringLiteral("Edit%1").arg(i + 1));
    edit->setGeometry(120, 4 + 24 * i, 137, 21);
    LimitToStorableNames(*edit);
    Edits[static_cast<std::size_t>(i)] = edit;
  }
  Button1 = new QPushButton(QStringLiteral("保存"), this);
  Button1->setGeometry(40, 200, 75, 25);
  Button1->setAutoDefault(false);
  Button2 = new QPushButton(QStringLiteral("退出"), this);
  Button2->setGeometry(128, 200, 75, 25);
  Button2->setAutoDefault(false);

  for (std::size_t i = 1; i < Edits.size(); ++i)
    setTabOrder(Edits[i - 1], Edits[i]);
  setTabOrder(Edits.back(), Button1);
  setTabOrder(Button1, Button2);

  // Button slots report through the same Reports object as the main window.
  Reports& reports = form1_.ReportsTo();
  connect(Button1, &QPushButton::clicked, this, Guarded(reports, [this] { Button1Click(); }));
  connect(Button2, &QPushButton::clicked, this, Guarded(reports, [this] { Button2Click(); }));
}

// A minimized, visible window is restored without reloading, a hidden one is shown (which runs
// showEvent and reloads), and either way it ends up raised and active.
void TForm2::ShowModeless() {
  if (isVisible()) {
    if (isMinimized())
      showNormal();
  } else {
    show();
  }
  raise();
  activateWindow();
}

void TForm2::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  // Restoring from the task bar is spontaneous and keeps what was typed.
  if (event->spontaneous())
    return;
  RunGuarded(form1_.ReportsTo(), [this] { FormShow(); });
}

void TForm2::FormShow() {
  // A single snapshot makes all eight reads see one state of the file, and a missing entry reads
  // as "", which gives an empty edit.
  const IniSnapshot settings = form1_.IniFile->Snapshot();
  for (int k = 0; k < kNameCount; ++k) {
    Edits[static_cast<std::size_t>(k)]->setText(
        FromGbk(settings.ReadString(ChannelNamesSection(), ChannelNameEntry(k), "")));
  }
}

void TForm2::Button1Click() {
  QStringList texts;
  std::array<QByteArray, kNameCount> names;
  for (int k = 0; k < kNameCount; ++k) {
    texts << Edits[static_cast<std::size_t>(k)]->text();
    // An empty optional ends the save before the list or the file is touched, because every
    // conversion happens before any change.
    std::optional<QByteArray> name = NameToGbk(texts.back(), form1_.ReportsTo());
    if (!name)
      return;
    names[static_cast<std::size_t>(k)] = *name;
  }
  // The channel list shows the new names at once; the selected channel stays selected.
  if (form1_.RadioGroup1->Items().size() == kNameCount) {
    form1_.RadioGroup1->SetItemTexts(texts);
  } else {
    form1_.RadioGroup1->SetItems(texts);
  }
  // Entries are written one at a time, so a write that throws leaves the earlier ones stored.
  for (int k = 0; k < kNameCount; ++k) {
    form1_.IniFile->WriteString(ChannelNamesSection(), ChannelNameEntry(k),
                                names[static_cast<std::size_t>(k)]);
  }
}

void TForm2::Button2Click() {
  hide();
}
