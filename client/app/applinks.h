#pragma once
#include "core/shellscreens.h"
#include "ui/uilinks.h"

// The application object's side of what the lower libraries ask of it.
class AppShellLinks final : public ShellLink, public ShellServices {
public:
    // ShellLink.
    void UpdateTitle() override;
    void PostQuit() override;
    int LaunchMode() override;
    bool IsFullScreen() override;
    void ApplyScreenMode(bool fullScreen) override;
    void ResetViewOrigin() override;
    void PlaceGameView() override;
    // ShellServices.
    int SaveScreenshot(const char* fileName) override;
};

// Makes one implementation of every interface the libraries own and connects them all.
// Called once by the entry point before any library is used.
void ConnectClientLibraries();
