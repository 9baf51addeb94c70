#pragma once
#include <cstdint>
#include <memory>

#include "app/core/tcimage.h"
#include "game/gamewindowtable.h"
#include "ui/gamewindow.h"

// The narrow column of small buttons at the left edge beside the chat display (lock the
// chat, add a friend, the emote panels, the chat display's size, system messages, hide
// the interface). Made by the game screen's constructor and shown at start.
class OthersWnd : public GameWindowBase {
public:
    static constexpr int kButtons = 8;
    static constexpr int kHomeX = 0, kHomeY = 462;

    OthersWnd(void* instance, int x, int y, int w, int h);
    ~OthersWnd() override;

    void Show(bool on) override;
    void Draw(WCanvas* canvas) override;
    int OnRButtonDown(uint32_t keyState, PackedPoint point) override;
    // Back at its home place, hidden state kept.
    int Reset(int unused) override;

    // The button pictures of the drawn list ("menu/others/blue/<name>.tca"); the last
    // entry is the hide button, or the show button while the interface is hidden.
    void SelectState(int interfaceHidden);
    const TcaAnimation& ButtonImage(int i) const { return *buttons_[i]; }
    int ButtonY(int i) const;
    // Panel state: 0 none, 1 emote icons, 2 text emotes.
    int32_t panelState = 0;

private:
    void LoadButton(int i, const char* name);
    std::unique_ptr<TcaAnimation> buttons_[kButtons];
};

template <>
struct WindowSlotOf<OthersWnd> {
    static constexpr WindowSlot value = WindowSlot::kOthersWnd;
};
