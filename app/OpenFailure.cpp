#include "app/OpenFailure.h"

#include "link/PortHolderOf.h"

#include <QFileInfo>

OpenFailure DescribeOpenFailure(const QString& port, const QString& device,
                                const SerialPortError& error, const DeviceRoots& roots) {
  OpenFailure failure{port, device, error.Kind(), QString::fromUtf8(error.what()), {}, {}};
  if (device.isEmpty())
    return failure;
  if (const auto holder = PortHolderOf(device.toStdString(), roots))
    failure.holder = {{holder->first, QString::fromStdString(holder->second)}};
  failure.deviceGroup = QFileInfo(device).group();
  return failure;
}

QString OpenFailureText(const OpenFailure& failure) {
  const QString head = QStringLiteral("%1 打开失败：").arg(failure.port);
  switch (failure.kind) {
    case SerialErrorKind::kBusy:
    case SerialErrorKind::kConsole:  // refused as a port in use
      if (failure.holder) {
        const auto& [pid, name] = *failure.holder;
        return head + QStringLiteral("串口已被占用（进程 %1%2）")
                          .arg(pid)
                          .arg(name.isEmpty() ? QString() : QStringLiteral(" ") + name);
      }
      return head + QStringLiteral("串口已被占用");
    case SerialErrorKind::kNoPermission:
      return head + QStringLiteral(
                        "没有权限：用户须属于设备所属的组%1（Debian 上为 dialout），重新登录后生效")
                        .arg(failure.deviceGroup.isEmpty()
                                 ? QString()
                                 : QStringLiteral(" ") + failure.deviceGroup);
    case SerialErrorKind::kMissing:
      return head + QStringLiteral("设备不存在") +
             (failure.device.isEmpty() ? QString() : QStringLiteral("（%1）").arg(failure.device));
    case SerialErrorKind::kHostUnknown:
      return head + QStringLiteral("主机名没有地址");
    default:
      return head + failure.message;
  }
}
