#include "app/DeferredIcon.h"

#include <QIconEngine>
#include <QPainter>

namespace {

// Forwards to an icon made of the files, made at the first question only a picture answers.
class DeferredIconEngine : public QIconEngine {
 public:
  explicit DeferredIconEngine(QStringList files) : files_(std::move(files)) {}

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
  bool isNull() override { return files_.isEmpty(); }
  QString key() const override { return QStringLiteral("DeferredIconEngine"); }
  QIconEngine* clone() const override { return new DeferredIconEngine(*this); }

 private:
  QIcon& Loaded() {
    if (!loaded_) {
      for (const QString& file : files_)
        icon_.addFile(file);
      loaded_ = true;
    }
    return icon_;
  }

  QStringList files_;
  QIcon icon_;
  bool loaded_ = false;
};

}  // namespace

QIcon DeferredIcon(const QStringList& files) {
  return QIcon(new DeferredIconEngine(files));
}
