/*
 * Repeats a body on its own thread until the stop flag is set; the joinable test lets the
 * destructor stop it a second time.
 */
#include "game/screenworker.h"

#include <utility>

LoopWorker::LoopWorker(std::function<void(const std::atomic<bool>& stop)> body)
    : thread_([this, body = std::move(body)] {
          while (!stop_.load()) body(stop_);
      }) {}

LoopWorker::~LoopWorker() { StopAndJoin(); }

void LoopWorker::StopAndJoin() {
    stop_.store(true);
    if (thread_.joinable()) thread_.join();
}
