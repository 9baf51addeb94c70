#pragma once
#include <memory>

#include "game/gamewindowtable.h"

// The windows the game library makes itself, for the benchmarks that build a game screen
// without the application to connect its factory.
class BenchLibraryWindows final : public WindowFactory {
public:
    std::unique_ptr<GameWindowBase> Make(WindowSlot slot) override { return MakeGameLibraryWindow(slot); }
    void SetTutorialActive(GameWindowBase&, bool) override {}
    void OpenNpcFinderOnMap(GameWindowBase&, const char*) override {}
};

inline void ConnectBenchLibraryWindows() {
    static BenchLibraryWindows factory;
    ConnectWindowFactory(factory);
}
