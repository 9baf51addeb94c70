#pragma once
#include <atomic>
#include <functional>
#include <thread>

// A thread that works on what the game screen owns (the ground pre-render around the
// view reads the map and the ground canvases). The game screen stops and joins every one
// as the first step of its destruction, before anything a worker reads is freed.
class GameScreenWorker {
public:
    virtual ~GameScreenWorker() = default;
    // Asks the thread to end and waits until it has; a second call does nothing.
    virtual void StopAndJoin() = 0;
};

// A worker running a loop body until it is stopped: the body is called again and again
// with the stop flag, and returns when it sees the flag set.
class LoopWorker final : public GameScreenWorker {
public:
    explicit LoopWorker(std::function<void(const std::atomic<bool>& stop)> body);
    ~LoopWorker() override;
    void StopAndJoin() override;
    bool Running() const { return thread_.joinable(); }

private:
    std::atomic<bool> stop_{false};
    std::thread thread_;
};
