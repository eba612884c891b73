#pragma once

#include <chrono>
#include <functional>

namespace kestrova {

// Passes progress on to `onProgress` no more often than `interval` (every call when it is
// zero); a call with `flush` always passes. The caller serialises the calls.
template <class Progress>
class ProgressGate {
 public:
  ProgressGate(const std::function<void(const Progress&)>& onProgress,
               std::chrono::milliseconds interval)
      : onProgress_(onProgress), interval_(interval) {}

  void report(const Progress& p, bool flush = false) {
    if (!onProgress_)
      return;
    const auto now = std::chrono::steady_clock::now();
    if (!flush && interval_.count() > 0 && started_ && now - last_ < interval_)
      return;
    started_ = true;
    last_ = now;
    onProgress_(p);
  }

 private:
  const std::function<void(const Progress&)>& onProgress_;
  std::chrono::milliseconds interval_;
  bool started_ = false;
  std::chrono::steady_clock::time_point last_;
};

}  // namespace kestrova
