#pragma once

#include "link/DeviceRoots.h"
#include "link/PortNames.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

class PortLine;

// The serial component: one port with fixed line settings (9600 8N1, no handshake, DTR and RTS
// off) that only sends. A local port runs on the calling thread alone; a network port
// ("tcp://HOST:PORT", "rfc2217://HOST:PORT") keeps one thread of its own that drops what the
// server sends.
class SerialPort {
 public:
  // Listener told the new state after every opening and every closing.
  using ConnectedListener = std::function<void(bool connected)>;

  // A closed port named "COM1"; resolver maps port names to device paths, roots tell where the
  // consoles and the lock files are (nothing on Windows). Never throws.
  explicit SerialPort(PortResolver resolver = ResolvePortName, DeviceRoots roots = {});
  // Closes the port if open, without telling listeners; never throws.
  ~SerialPort();
  SerialPort(const SerialPort&) = delete;
  SerialPort& operator=(const SerialPort&) = delete;

  // Returns the port name.
  const std::string& Port() const noexcept { return port_; }
  // Stores name when it differs (letter case counting); an open port is closed and opened again on
  // the new name. Throws SerialPortError when the reopening fails (the port is then closed on the
  // new name) or when closing fails (the port then stays open on the old name).
  void SetPort(const std::string& name);

  // Returns whether the port is open.
  bool Connected() const noexcept;
  // Opens (true) or closes (false) the port; see Open and Close.
  void SetConnected(bool connected);
  // Opens the device exclusively (on POSIX also with a lock file) and applies the line settings;
  // nothing when already open. Throws SerialPortError ("Unable to open com port", "SetCommState
  // function failed", ...) and stays closed on failure. On POSIX a device held by another
  // process's lock file or exclusive use is "Unable to open com port (Error: 16)"; on Windows a
  // port another program holds is "Unable to open com port (Error: 5)". A network port name is
  // not resolved but connected to (see NetworkLine), within NetworkLine::kOpenTime; an ill-formed
  // one is "Unable to open com port" with NetError::BadName. A network line's errors carry the kind
  // their codes have on a network (SerialPortError::OnNetwork).
  void Open();
  // Discards pending transfers, closes the device and removes any lock file; nothing when already
  // closed. Throws SerialPortError "PurgeComm function failed" and stays open when pending
  // transfers cannot be discarded.
  void Close();

  // Writes all of bytes as one request and returns when they have left (or the write time limit of
  // 100 ms per byte + 1000 ms has passed), giving the count written. Throws SerialPortError "Port
  // Not Open" when closed, "WriteFile function failed" when the system fails the write.
  std::int64_t Write(std::string_view bytes);

  // Adds a listener and returns its id for RemoveConnectedListener.
  int AddConnectedListener(ConnectedListener listener);
  // Removes the listener with that id; unknown ids are ignored.
  void RemoveConnectedListener(int id);

 private:
  void Notify();

  PortResolver resolver_;
  DeviceRoots roots_;
  std::string port_ = "COM1";
  std::unique_ptr<PortLine> device_;
  std::vector<std::pair<int, ConnectedListener>> listeners_;
  int nextListenerId_ = 1;
};
