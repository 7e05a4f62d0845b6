/*
 * Checks a network port name the operator typed. A name the parser accepts comes back with its
 * scheme in lower case. A rejected name is split again by hand to say which part is wrong: the
 * scheme, a missing host or number, the port number, or the host.
 */
#include "app/TypedPortName.h"

#include "link/NetworkPortName.h"

namespace {

const QString kForm = QStringLiteral("tcp://主机:端口 或 rfc2217://主机:端口");

QString NotANetworkName() {
  return QStringLiteral("网络端口须写作 %1，例如 tcp://192.168.1.20:4001").arg(kForm);
}

QString NoHost() {
  return QStringLiteral("网络端口缺少主机名或地址（%1）").arg(kForm);
}

QString NoPortNumber() {
  return QStringLiteral("网络端口缺少端口号：在主机后写“:端口号”（1 到 65535）");
}

QString BadPortNumber(const QString& number) {
  return QStringLiteral("端口号“%1”无效：须为 1 到 65535 之间的整数").arg(number);
}

QString BadHost(const QString& host) {
  // An IPv6 address without brackets reads as a host holding colons.
  if (host.contains(u':'))
    return QStringLiteral("主机地址“%1”无效：IPv6 地址须写在方括号内，例如 tcp://[::1]:4001")
        .arg(host);
  return QStringLiteral("主机名“%1”无效：只可含字母、数字、“-”、“_”和“.”").arg(host);
}

bool IsPortNumber(const QString& text) {
  // At most five digits and no leading zero: "0" and "04001" fail, and "65536" passes the digit
  // test but not the limit.
  if (text.isEmpty() || text.size() > 5 || text.front() == u'0')
    return false;
  for (const QChar c : text) {
    if (c < u'0' || c > u'9')
      return false;
  }
  return text.toInt() <= 65535;
}

// Says what is wrong with name, a network name that does not parse.
QString Problem(const QString& name) {
  const QString rest = name.mid(name.indexOf(QStringLiteral("://")) + 3);
  QString host;
  QString number;
  if (rest.startsWith(u'[')) {
    const qsizetype close = rest.indexOf(u']');
    if (close < 0)
      return BadHost(rest);
    host = rest.mid(1, close - 1);
    const QString after = rest.mid(close + 1);
    if (host.isEmpty())
      return NoHost();
    if (after.isEmpty() || after == QStringLiteral(":"))
      return NoPortNumber();
    if (!after.startsWith(u':'))
      return BadHost(rest.left(close + 1));
    number = after.mid(1);
  } else {
    // The last colon splits host from number, so an unbracketed "::1:4001" yields host "::1",
    // which BadHost explains as needing brackets.
    const qsizetype colon = rest.lastIndexOf(u':');
    if (colon < 0)
      return rest.isEmpty() ? NoHost() : NoPortNumber();
    host = rest.left(colon);
    number = rest.mid(colon + 1);
    if (host.isEmpty())
      return NoHost();
    if (number.isEmpty())
      return NoPortNumber();
  }
  if (!IsPortNumber(number))
    return BadPortNumber(number);
  // Both parts are present and the number is valid, so the host must be what the parser rejected.
  return BadHost(host);
}

}  // namespace

std::variant<std::string, QString> CheckTypedPortName(const QString& typed) {
  QString name = typed.trimmed();
  const std::string bytes = name.toStdString();
  if (!IsNetworkPortName(bytes))
    return NotANetworkName();
  if (!ParseNetworkPortName(bytes))
    return Problem(name);
  const qsizetype schemeEnd = name.indexOf(QStringLiteral("://"));
  name.replace(0, schemeEnd, name.left(schemeEnd).toLower());
  return name.toStdString();
}
