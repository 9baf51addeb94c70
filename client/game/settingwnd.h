#pragma once
#include <cstdint>
#include <memory>

#include "core/tcimage.h"
#include "game/gamewindowtable.h"
#include "game/settings.h"
#include "ui/gamewindow.h"

class ImageButton;
class WinGame;

// The game-settings dialog ("系统设置"): 24 rows of check boxes under headings. Edits stay
// pending until "应用": the server's options go out as "set" lines (the server's report
// applies them), the signature, music and sound are applied at once and kept in "kq.ini"
// [syssetting]. The applied values are the game screen's GameSettings (the window's own
// while no game screen exists). Made by the game screen's constructor; the Y key and the
// quit window open it.
class SettingWnd : public GameWindowBase {
public:
    static constexpr int kRows = GameSettings::kRows;
    enum Button : int { kQuitButton, kDefaultsButton, kApplyButton, kCloseButton, kButtonCount };
    struct Row {
        int x, y;
        const char* text;  // program text; drawn in the display's script
    };
    static const Row kRowTable[kRows];

    explicit SettingWnd(const WindowContext& context);
    ~SettingWnd() override;

    void Show(bool on) override;
    void Draw(WCanvas* canvas) override;
    // The drawn buttons and the title.
    void ListParts(WindowParts& parts) const override;
    int OnLButtonDown(uint32_t keyState, PackedPoint point) override;
    int OnLButtonUp(uint32_t keyState, PackedPoint point) override;
    int OnMouseMove(uint32_t keyState, PackedPoint point) override;
    int OnRButtonDown(uint32_t keyState, PackedPoint point) override;
    // Centred in 800 x 550 and hidden; music, sound and the signature read again from
    // "kq.ini"; edits dropped, apply disabled.
    int Reset(int unused) override;

    // A row's applied and pending value (the server's report, Alt+Enter); headings and rows
    // outside 0..23 are ignored.
    void SetToggle(int row, int value);
    void SetFullScreenToggle(int value) { SetToggle(GameSettings::kFullScreenRow, value); }
    bool IsChannelOff(int chatCode) const { return Applied().IsChannelOff(chatCode); }
    bool AreAllChannelsOff() const { return Applied().AreAllChannelsOff(); }

    void Apply();
    void SetDefaults();
    void CancelEdits();
    void SetApplyEnabled(int flag);
    void ToggleRow(int row);

    int Pending(int row) const { return row >= 0 && row < kRows ? pending_[row] : 0; }
    int AppliedValue(int row) const { return Applied().Value(row); }
    bool ApplyEnabled() const { return applyEnabled_ != 0; }
    ImageButton* ButtonAt(int i) const { return i >= 0 && i < kButtonCount ? buttons_[i].get() : nullptr; }
    // The row whose text or box holds a screen point (headings never), else -1.
    int RowAt(int px, int py) const;

    TcbImage background;

private:
    GameSettings& Applied();
    const GameSettings& Applied() const;
    ImageButton* ButtonUnder(int px, int py) const;

    int32_t pending_[kRows] = {};
    uint8_t applyEnabled_ = 0;
    TcbImage yes_, frame_;
    std::unique_ptr<ImageButton> buttons_[kButtonCount];
    const WindowContext& context_;
};

// The quit window's settings button (the quit window closes itself first): the dialog
// (made when missing) closes when shown, else opens.
void OnSettingsButton(WinGame& game);
