#pragma once
#include <cstdint>
#include <memory>
#include <vector>

#include "core/tcimage.h"
#include "game/gamewindowtable.h"
#include "ui/scrollbar.h"
#include "wnd/packwindow.h"
#include "wnd/social/relationrows.h"

class RecordReader;

// A new player of the candidate list (texts in display form).
struct RookieEntry {
    int32_t id = 0;
    int32_t level = 0;
    int32_t sex = 0;
    char name[20] = {};
    char profession[8] = {};
};

// The new players looking for a master, in the order they came; a master takes one as
// apprentice or opens a chat with him.
class RookieListWnd : public PackWindow {
public:
    RookieListWnd(void* instance, int x, int y, int w, int h);
    RookieListWnd() : RookieListWnd(nullptr, 0, 0, 0, 0) {}
    ~RookieListWnd() override;

    // Showing starts at the first row with nothing selected.
    void Show(bool on) override;
    void Draw(WCanvas* canvas) override;
    int OnLButtonDown(uint32_t keyState, PackedPoint point) override;
    int OnLButtonUp(uint32_t keyState, PackedPoint point) override;
    int OnMouseMove(uint32_t keyState, PackedPoint point) override;
    int OnRButtonDown(uint32_t keyState, PackedPoint point) override;
    int Reset(int unused) override;

    // The list's records seen from the type byte: an entry (sub-type 10), or show and
    // clear (sub-type 11). A record shorter than its fields changes nothing.
    void OnServerData(const RecordReader& r);
    // "收 徒": "teacher 2 %d" with the selected player's id.
    void OnAccept();
    // "发送信息": the private chat with the selected player.
    void OnChat();
    void OnScroll(int position);

    const std::vector<RookieEntry>& Entries() const { return entries_; }
    ScrollBar& Bar() { return rows_.Bar(); }
    ImageButton* ChatButton() const { return chat_.get(); }
    ImageButton* AcceptButton() const { return accept_.get(); }

    int32_t selected = -1;
    int32_t topRow = 0;

private:
    void Clear();
    const RookieEntry* Selected() const;
    int Count() const { return static_cast<int>(entries_.size()); }

    std::vector<RookieEntry> entries_;
    std::unique_ptr<ImageButton> chat_, accept_;
    RelationRows rows_{*this, selected, topRow};
};
