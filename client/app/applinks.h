#pragma once
#include "core/shellscreens.h"

// The application object's side of what the lower libraries ask of it.
class AppShellLinks final : public ShellLink {
public:
    // ShellLink.
    void UpdateTitle() override;
    void PostQuit() override;
    int LaunchMode() override;
    bool IsFullScreen() override;
    void ApplyScreenMode(bool fullScreen) override;
    void ResetViewOrigin() override;
    void PlaceGameView() override;
};

// Makes one implementation of every interface the libraries own and connects them all.
// Called once by the entry point before any library is used.
void ConnectClientLibraries();
