#include "app/DeferredIcon.h"

#include <QDir>
#include <QIconEngine>
#include <QPainter>

namespace {

// Forwards to an icon made of the folder's files, made at the first question only a picture
// answers.
class DeferredIconEngine : public QIconEngine {
 public:
  DeferredIconEngine(QString folder, QString nameFilter)
      : folder_(std::move(folder)), nameFilter_(std::move(nameFilter)) {}

  void paint(QPainter* painter, const QRect& rect, QIcon::Mode mode, QIcon::State state) override {
    Loaded().paint(painter, rect, Qt::AlignCenter, mode, state);
  }
  QSize actualSize(const QSize& size, QIcon::Mode mode, QIcon::State state) override {
    return Loaded().actualSize(size, mode, state);
  }
  QPixmap pixmap(const QSize& size, QIcon::Mode mode, QIcon::State state) override {
    return Loaded().pixmap(size, mode, state);
  }
  QPixmap scaledPixmap(const QSize& size, QIcon::Mode mode, QIcon::State state,
                       qreal scale) override {
    return Loaded().pixmap(size, scale, mode, state);
  }
  QList<QSize> availableSizes(QIcon::Mode mode, QIcon::State state) override {
    return Loaded().availableSizes(mode, state);
  }
  // Asked when the icon is set: answered without listing the folder, which the program's own
  // resources fill.
  bool isNull() override { return loaded_ && icon_.isNull(); }
  QString key() const override { return QStringLiteral("DeferredIconEngine"); }
  QIconEngine* clone() const override { return new DeferredIconEngine(*this); }

 private:
  QIcon& Loaded() {
    if (!loaded_) {
      const QDir folder(folder_);
      for (const QString& name : folder.entryList({nameFilter_}, QDir::Files))
        icon_.addFile(folder.filePath(name));
      loaded_ = true;
    }
    return icon_;
  }

  QString folder_;
  QString nameFilter_;
  QIcon icon_;
  bool loaded_ = false;
};

}  // namespace

QIcon DeferredIcon(const QString& folder, const QString& nameFilter) {
  return QIcon(new DeferredIconEngine(folder, nameFilter));
}
