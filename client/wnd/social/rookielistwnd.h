#pragma once
#include <cstdint>
#include <memory>
#include <vector>

#include "core/tcimage.h"
#include "game/gamewindowtable.h"
#include "ui/scrollbar.h"
#include "wnd/packwindow.h"
#include "wnd/social/relationrows.h"

#include "model/relationstore.h"

class WindowContext;

// The new players looking for a master, in the order they came; a master takes one as
// apprentice or opens a chat with him.
class RookieListWnd : public PackWindow {
public:
    explicit RookieListWnd(const WindowContext& context);
    ~RookieListWnd() override;

    // Showing starts at the first row with nothing selected.
    void Show(bool on) override;
    void Draw(WCanvas* canvas) override;
    int OnLButtonDown(uint32_t keyState, PackedPoint point) override;
    int OnLButtonUp(uint32_t keyState, PackedPoint point) override;
    int OnMouseMove(uint32_t keyState, PackedPoint point) override;
    int OnRButtonDown(uint32_t keyState, PackedPoint point) override;
    int Reset(int unused) override;

    // The store took a new player; when its oldest went the selection stays on its player.
    void OnRookieListed(bool droppedOldest);
    // Empties the list; the rows start again from the first.
    void Clear();
    void OnScroll(int position);
    // "收 徒": "teacher 2 %d" with the selected player's id.
    void OnAccept();

    const std::vector<RookieEntry>& Entries() const;
    ScrollBar& Bar() { return rows_.Bar(); }
    ImageButton* ChatButton() const { return chat_.get(); }
    ImageButton* AcceptButton() const { return accept_.get(); }

    int32_t selected = -1;
    int32_t topRow = 0;

private:
    // "发送信息": the private chat with the selected player.
    void OnChat();
    const RookieEntry* Selected() const;
    int Count() const { return static_cast<int>(Entries().size()); }

    const WindowContext& context_;
    std::unique_ptr<ImageButton> chat_, accept_;
    RelationRows rows_{*this, selected, topRow};
};
