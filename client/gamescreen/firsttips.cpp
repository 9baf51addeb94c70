// The first tips reach the tutorial helper, and its Show switch.
#include <cstdint>
#include <cstdio>
#include <string>

#include "gamescreen/gamescreen.h"
#include "platform/profile.h"

void GameScreen::HandOverTips() {
    if (tips.given.empty()) return;
    for (const std::string& record : tips.given)
        tutorialHelper.AddTip(reinterpret_cast<const uint8_t*>(record.data()), record.size());
    tips.given.clear();
}

void GameScreen::SetTipsShown(int flag) {
    tips.show = flag;
    // Once on, the helper stays on for the screen's life; the flag counts from the next.
    if (flag == 1) tutorialHelper.SetActive(true);
    char value[16];
    std::snprintf(value, sizeof value, "%d", flag);
    WritePrivateProfileStringA("TUTORIAL", "Show", value, "\\kq.ini");
}
