#include "TComPort.h"

#include "EComPort.h"
#include "SerialDevice.h"

#include <algorithm>

TComPort::TComPort(PortResolver resolver, TtyRoots roots)
    : resolver_(std::move(resolver)), roots_(std::move(roots)) {}

// The device's own destructor discards and closes without raising.
TComPort::~TComPort() = default;

void TComPort::SetPort(const std::string& name) {
  if (name == port_)
    return;
  const bool reopen = device_ != nullptr;
  // Closed first: when closing raises, the open device keeps its name.
  Close();
  port_ = name;
  if (reopen)
    Open();
}

bool TComPort::Connected() const noexcept {
  return device_ != nullptr;
}

void TComPort::SetConnected(bool connected) {
  if (connected) {
    Open();
  } else {
    Close();
  }
}

void TComPort::Open() {
  if (device_)
    return;
  device_ = std::make_unique<SerialDevice>(resolver_(port_), roots_);
  Notify();
}

void TComPort::Close() {
  if (!device_)
    return;
  device_->Close();
  device_.reset();
  Notify();
}

qint64 TComPort::Write(QByteArrayView bytes) {
  if (!device_)
    throw EComPort(ComPortStep::kPortNotOpen);
  return device_->Write(bytes);
}

int TComPort::AddConnectedListener(ConnectedListener listener) {
  const int id = nextListenerId_++;
  listeners_.emplace_back(id, std::move(listener));
  return id;
}

void TComPort::RemoveConnectedListener(int id) {
  std::erase_if(listeners_, [id](const auto& entry) { return entry.first == id; });
}

void TComPort::Notify() {
  // A copy, so a listener may add or remove listeners while being told.
  const auto listeners = listeners_;
  const bool connected = Connected();
  for (const auto& entry : listeners)
    entry.second(connected);
}
