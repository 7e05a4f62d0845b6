/*
 * Stands in for the controller in tests. Send queues a key send with its completion callback, and
 * one worker thread, started by the constructor, takes the queue in order. For each send it
 * records a channel-select frame when the channel changes, then the key frames spaced by the
 * send's interval, then calls the callback with the current failure reason. One mutex guards the
 * queue, the recorded frames and the flags, and one condition variable wakes both the worker and
 * WaitForKeyFrames. Hold keeps the worker from taking further sends until Release, and destruction
 * sets stop_, wakes the worker and joins it.
 */
#include "tests/lirc/FakeController.h"

#include <algorithm>

// The header declares worker_ last, so the mutex, queue and flags already exist when the thread
// starts running Work.
FakeController::FakeController() : worker_([this] { Work(); }) {}

FakeController::~FakeController() {
  {
    std::lock_guard lock(mutex_);
    stop_ = true;
  }
  changed_.notify_all();
  worker_.join();
}

void FakeController::Send(const LircKeySend& send, LircSendDone done) {
  {
    std::lock_guard lock(mutex_);
    queue_.emplace_back(send, std::move(done));
  }
  changed_.notify_all();
}

void FakeController::FailWith(std::string reason) {
  std::lock_guard lock(mutex_);
  failure_ = std::move(reason);
}

void FakeController::Hold() {
  std::lock_guard lock(mutex_);
  held_ = true;
}

void FakeController::Release() {
  {
    std::lock_guard lock(mutex_);
    held_ = false;
  }
  changed_.notify_all();
}

std::vector<FakeController::Frame> FakeController::Frames() {
  std::lock_guard lock(mutex_);
  return frames_;
}

std::vector<FakeController::Frame> FakeController::WaitForKeyFrames(std::size_t count) {
  std::unique_lock lock(mutex_);
  // The wait gives up after 20 s without any error, so callers get whatever frames are there at
  // that point.
  changed_.wait_for(lock, std::chrono::seconds(20),
                    [&] { return KeyFrameCount(frames_) >= count; });
  return frames_;
}

void FakeController::Work() {
  std::unique_lock lock(mutex_);
  for (;;) {
    changed_.wait(lock, [this] { return stop_ || (!queue_.empty() && !held_); });
    if (stop_) {
      // Sends still queued end as the core would end them when it closes.
      for (auto& [send, done] : queue_) {
        // Sends still queued at stop get "closed" and record no frames.
        done("closed");
      }
      return;
    }
    auto [send, done] = std::move(queue_.front());
    queue_.pop_front();
    // The reason is copied under the lock, so a FailWith during the send does not change what its
    // callback gets. A failed send records nothing and leaves channel_ as it was.
    const std::string failure = failure_;
    if (failure.empty()) {
      // channel_ starts at 0, so the first send records a select frame. For sends to channels 1, 1
      // and 5, only the first and third get one.
      if (channel_ != send.channel) {
        channel_ = send.channel;
        frames_.push_back({true, send.channel, 0, send.origin});
      }
      for (int i = 0; i < send.frames; ++i) {
        if (i > 0) {
          // The lock is dropped while sleeping so that Send, Frames and WaitForKeyFrames are not
          // blocked between frames.
          lock.unlock();
          std::this_thread::sleep_for(send.interval);
          lock.lock();
        }
        frames_.push_back({false, send.channel, send.key, send.origin});
        changed_.notify_all();
      }
    }
    // done runs without the lock, so it can call Send or Frames on this controller without
    // deadlocking.
    lock.unlock();
    done(failure);
    lock.lock();
  }
}

std::size_t KeyFrameCount(const std::vector<FakeController::Frame>& frames) {
  return static_cast<std::size_t>(
      std::count_if(frames.begin(), frames.end(), [](const auto& f) { return !f.select; }));
}
