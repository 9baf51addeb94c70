#pragma once
#include <cstdint>

#include "core/tcimage.h"
#include "screens/ping.h"
#include "screens/serverlist.h"
#include "ui/buttons.h"
#include "ui/gamewindow.h"

class ShellScreen;

// The first screen: the server groups on the left with their speed, the servers of the
// chosen group on the right, and a drop-down of the servers used most recently.
class ServerWnd : public GameWindowBase {
public:
    ServerWnd(void* instance, int x, int y, int w, int h);
    ~ServerWnd() override;

    void Show(bool on) override;
    void Draw(WCanvas* canvas) override;
    int OnLButtonDown(uint32_t keyState, PackedPoint point) override;
    int OnLButtonUp(uint32_t keyState, PackedPoint point) override;
    int OnMouseMove(uint32_t keyState, PackedPoint point) override;
    int OnChar(uint32_t ch, uint32_t keyData);
    void ListParts(WindowParts& parts) const override;

    // Takes the selected server (or the selected recent one).
    void Enter();
    void SendLauncherLogin();
    void AddRecentServer(const char* group, const char* server, const char* host, int32_t port);
    void SaveRecentServers();
    void LoadRecentServers();
    void SetGroupThumb(int y);
    void SetServerThumb(int y);
    void SetRecentThumb(int y);
    // The group and server rows (0..) under a point, or -1.
    int GroupRowAt(int y) const;

    // The notice shown on the window when the list could not be read as it should.
    const char* ProblemText() const { return problemText; }

    ServerList list;
    RecentServerList recent;
    PingJob jobs[kMaxServerGroups] = {};
    int32_t selectedGroup = -1;
    int32_t selectedServer = -1;
    int32_t firstGroup = 0;
    int32_t visibleEnd = 0;
    int32_t firstServer = 0;
    int32_t newestShown = -1;   // E: the newest entry shown in the drop-down
    int32_t selectedRecent = -1;
    uint8_t dropDown = 0;
    uint8_t dragGroup = 0, dragServer = 0, dragRecent = 0;
    int32_t grabOffset = 0;
    int32_t groupThumbY = 166, serverThumbY = 166, recentThumbY = 517;
    ShellScreen* shell = nullptr;  // this window as the application sees it (the wheel)

    ImageButton* enterButton = nullptr;
    ImageButton* exitButton = nullptr;
    ImageButton* downButton = nullptr;

private:
    int ThumbHeight() const { return bar[0].height; }
    int ThumbWidth() const { return bar[0].width; }
    ImageButton* ButtonAt(PackedPoint point);
    void RegisterWheel(int which);
    void TakeServerRow(int row);

    TcbImage back, listBack, bar[3], sel, sel1, sel2, speed[6], tip;
    const char* problemText = nullptr;
};
