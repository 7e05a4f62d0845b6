#include "OpenFailure.h"

#include "PortLock.h"
#include "SerialPortError.h"

#include <QFileInfo>

#include <cerrno>

OpenFailure DescribeOpenFailure(const QString& port, const QString& device,
                                const SerialPortError& error, const TtyRoots& roots) {
  OpenFailure failure{port, device, error.Code(), QString::fromUtf8(error.what()), {}, {}};
  if (device.isEmpty())
    return failure;
  if (const auto holder = FindLockHolder(device.toStdString(), roots))
    failure.holder = {{static_cast<long>(holder->pid), QString::fromStdString(holder->name)}};
  failure.deviceGroup = QFileInfo(device).group();
  return failure;
}

QString OpenFailureText(const OpenFailure& failure) {
  const QString head = QStringLiteral("%1 打开失败：").arg(failure.port);
  switch (failure.code) {
    case EBUSY:
    case EAGAIN:  // another opener's flock
      if (failure.holder) {
        const auto& [pid, name] = *failure.holder;
        return head + QStringLiteral("串口已被占用（进程 %1%2）")
                          .arg(pid)
                          .arg(name.isEmpty() ? QString() : QStringLiteral(" ") + name);
      }
      return head + QStringLiteral("串口已被占用");
    case EACCES:
    case EPERM:
      return head + QStringLiteral(
                        "没有权限：用户须属于设备所属的组%1（Debian 上为 dialout），重新登录后生效")
                        .arg(failure.deviceGroup.isEmpty()
                                 ? QString()
                                 : QStringLiteral(" ") + failure.deviceGroup);
    case ENOENT:
    case ENODEV:
    case ENXIO:
      return head + QStringLiteral("设备不存在") +
             (failure.device.isEmpty() ? QString() : QStringLiteral("（%1）").arg(failure.device));
    default:
      return head + failure.message;
  }
}
