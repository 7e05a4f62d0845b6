/*
 * Resolves a network port's host within a deadline. The lookup is first called with true on the
 * calling thread, and names under localhost get loopback addresses at once. Any other name is
 * looked up on a detached thread while the caller waits until the deadline. The thread and the
 * caller share the result through a shared_ptr, so a thread that outlives the wait still writes
 * into live memory. An empty result throws an open error carrying the lookup's error code, or
 * name-not-found.
 */
#include "link/private/HostLookup.h"

#include "link/SerialPortError.h"

#include <algorithm>
#include <cctype>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <thread>

namespace {

// The copy is trimmed of one trailing dot and lower-cased, so "LocalHost." and "a.LOCALHOST" both
// match.
bool IsLocalhost(std::string host) {
  if (!host.empty() && host.back() == '.')
    host.pop_back();
  std::transform(host.begin(), host.end(), host.begin(),
                 [](unsigned char c) { return char(std::tolower(c)); });
  return host == "localhost" || host.ends_with(".localhost");
}

// What the lookup thread hands back; shared, so that an abandoned thread still has it.
struct PendingLookup {
  std::mutex mutex;
  std::condition_variable done;
  // Set under the mutex with the result; the wait tests it as its predicate, so a spurious wakeup
  // does not end the wait.
  bool finished = false;
  LookupResult result;
};

std::vector<SocketAddress> Found(const LookupResult& result) {
  if (result.addresses.empty()) {
    throw SerialPortError(SerialStep::kOpen,
                          result.error > 0 ? result.error : NetError::NameNotFound());
  }
  return result.addresses;
}

}  // namespace

std::vector<SocketAddress> FindAddresses(const std::string& host, std::uint16_t port,
                                         Deadline deadline, const HostLookup& lookup) {
  // When the call with true yields addresses, they are returned and no thread is started.
  LookupResult numeric = lookup(host, port, true);
  if (!numeric.addresses.empty())
    return numeric.addresses;
  if (IsLocalhost(host))
    return LoopbackAddresses(port);

  auto pending = std::make_shared<PendingLookup>();
  // The thread holds its own copies of the lookup, the host and the port, so nothing refers to the
  // caller's stack after a timeout.
  std::thread([pending, lookup, host, port] {
    LookupResult result = lookup(host, port, false);
    const std::lock_guard lock(pending->mutex);
    pending->result = std::move(result);
    pending->finished = true;
    pending->done.notify_all();
  }).detach();

  std::unique_lock lock(pending->mutex);
  // On timeout the thread runs on, and its result is dropped along with the last shared_ptr.
  if (!pending->done.wait_until(lock, deadline, [&] { return pending->finished; }))
    throw SerialPortError(SerialStep::kOpen, NetError::TimedOut());
  return Found(pending->result);
}
