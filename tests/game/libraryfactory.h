#pragma once
#include <memory>

#include "game/gamewindowtable.h"

// The windows the game library itself can make (the toolkit's dialogs, the settings window,
// the others bar, the maps), for test programs that have no application to connect its
// factory. Connected before any test runs; a test that connects its own restores this one.
class LibraryWindowFactory final : public WindowFactory {
public:
    std::unique_ptr<GameWindowBase> Make(WindowSlot slot) override { return MakeGameLibraryWindow(slot); }
    void SetTutorialActive(GameWindowBase&, bool) override {}
    void OpenNpcFinderOnMap(GameWindowBase& finder, const char*) override { finder.Show(true); }
};

inline LibraryWindowFactory& LibraryWindows() {
    static LibraryWindowFactory factory;
    return factory;
}

inline const bool kLibraryWindowsConnected = (ConnectWindowFactory(LibraryWindows()), true);
