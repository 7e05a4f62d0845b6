#include "link/SerialPort.h"

#include "link/NetworkPortName.h"
#include "link/SerialPortError.h"
#include "link/private/NetworkLine.h"
#include "link/private/SerialDevice.h"

#include <algorithm>

SerialPort::SerialPort(PortResolver resolver, DeviceRoots roots)
    : resolver_(std::move(resolver)), roots_(std::move(roots)) {}

// The device's own destructor discards and closes without raising.
SerialPort::~SerialPort() = default;

void SerialPort::SetPort(const std::string& name) {
  if (name == port_)
    return;
  const bool reopen = device_ != nullptr;
  // Closed first: when closing raises, the open device keeps its name.
  Close();
  port_ = name;
  if (reopen)
    Open();
}

bool SerialPort::Connected() const noexcept {
  return device_ != nullptr;
}

void SerialPort::SetConnected(bool connected) {
  if (connected) {
    Open();
  } else {
    Close();
  }
}

void SerialPort::Open() {
  if (device_)
    return;
  if (IsNetworkPortName(port_)) {
    const std::optional<NetworkPortName> name = ParseNetworkPortName(port_);
    if (!name)
      throw SerialPortError(SerialStep::kOpen, NetError::BadName()).OnNetwork();
    try {
      device_ = std::make_unique<NetworkLine>(*name);
    } catch (const SerialPortError& error) {
      // The line's codes can collide with a device's (ENXIO); here they are the network's.
      throw error.OnNetwork();
    }
  } else {
    device_ = std::make_unique<SerialDevice>(resolver_(port_), roots_);
  }
  Notify();
}

void SerialPort::Close() {
  if (!device_)
    return;
  device_->Close();
  device_.reset();
  Notify();
}

std::int64_t SerialPort::Write(std::string_view bytes) {
  if (!device_)
    throw SerialPortError(SerialStep::kPortNotOpen);
  return device_->Write(bytes);
}

int SerialPort::AddConnectedListener(ConnectedListener listener) {
  const int id = nextListenerId_++;
  listeners_.emplace_back(id, std::move(listener));
  return id;
}

void SerialPort::RemoveConnectedListener(int id) {
  std::erase_if(listeners_, [id](const auto& entry) { return entry.first == id; });
}

void SerialPort::Notify() {
  // A copy, so a listener may add or remove listeners while being told.
  const auto listeners = listeners_;
  const bool connected = Connected();
  for (const auto& entry : listeners)
    entry.second(connected);
}
