#include "app/OpenFailure.h"

#include "link/NetworkPortName.h"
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

namespace {

// Returns why a network port failed, or nothing when the name itself is at fault.
std::optional<QString> NetworkFault(const OpenFailure& failure) {
  switch (failure.kind) {
    case SerialErrorKind::kMissing:  // an ill-formed name: no fault of the network
      return std::nullopt;
    case SerialErrorKind::kRefused:
      return QStringLiteral("服务器拒绝连接");
    case SerialErrorKind::kStalled:
      return QStringLiteral("服务器无应答");
    case SerialErrorKind::kHostUnknown:
      return QStringLiteral("主机名没有地址");
    case SerialErrorKind::kLineGone:
      return QStringLiteral("连接被断开");
    default:
      return failure.message;
  }
}

// Returns how to give access to a device only root may open: a udev rule naming it.
QString UdevAdvice(const QString& device) {
  const QString name = QFileInfo(device).fileName();
  return QStringLiteral(
             "可用 udev 规则授予访问权限，例如 /etc/udev/rules.d/50-orvix.rules 中写 "
             "KERNEL==\"%1\", GROUP=\"dialout\", MODE=\"0660\"")
      .arg(name.isEmpty() ? QStringLiteral("ttyUSB0") : name);
}

}  // namespace

QString OpenFailureText(const OpenFailure& failure) {
  const QString head = QStringLiteral("%1 打开失败：").arg(failure.port);
  if (IsNetworkPortName(failure.port.toStdString())) {
    if (const std::optional<QString> fault = NetworkFault(failure))
      return head + QStringLiteral("网络故障：") + *fault;
  }
  switch (failure.kind) {
    case SerialErrorKind::kConsole:
      // Refused as busy by the layer below; a console is never a port for the controller.
      return head + QStringLiteral("系统控制台，不能作串口使用");
    case SerialErrorKind::kBusy:
      if (failure.holder) {
        const auto& [pid, name] = *failure.holder;
        return head + QStringLiteral("串口已被占用（进程 %1%2）")
                          .arg(pid)
                          .arg(name.isEmpty() ? QString() : QStringLiteral(" ") + name);
      }
      return head + QStringLiteral("串口已被占用");
    case SerialErrorKind::kNoPermission:
      // Joining group root is no advice.
      if (failure.deviceGroup == QStringLiteral("root")) {
        return head + QStringLiteral("没有权限：只有 root 可以打开 %1；").arg(failure.device) +
               UdevAdvice(failure.device);
      }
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
