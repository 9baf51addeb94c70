#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "core/tcimage.h"
#include "game/gamewindowtable.h"
#include "game/windowcontext.h"
#include "ui/buttons.h"
#include "ui/buttonset.h"
#include "ui/editbox.h"
#include "ui/messagelog.h"
#include "ui/scrollbar.h"
#include "wnd/numberbox.h"
#include "wnd/packwindow.h"

#include "model/guiderecords.h"

// The dictionary's pages of one tab: each piece of the text before a "&&" (the text after
// the last "&&" is no page). A piece of 300 bytes or more ends the pages there, and then
// *tooLong (when given) is set.
std::vector<std::string> SplitDictionaryPages(std::string_view text, bool* tooLong = nullptr);

// The level dictionary the server fills page by page: four tabs of paged texts on what a
// character can do at a level, with place links and a box to ask about another level.
class BookWnd : public PackWindow {
public:
    static constexpr int kTabs = 4;
    static constexpr size_t kPageBytes = 299;
    static constexpr size_t kTextBytes = DictionaryRecord::kTextBytes;

    explicit BookWnd(const WindowContext& context);
    ~BookWnd() override;

    // Message 166: hide, open on a level, something new, or a tab's pages.
    void OnServerData(const DictionaryRecord& record);
    void SelectTab(int tab);
    void OnPrevPage();
    void OnNextPage();

    void Show(bool on) override;
    void Draw(WCanvas* canvas) override;
    int OnLButtonDown(uint32_t keyState, PackedPoint point) override;
    int OnLButtonUp(uint32_t keyState, PackedPoint point) override;
    int OnMouseMove(uint32_t keyState, PackedPoint point) override;
    int OnRButtonDown(uint32_t keyState, PackedPoint point) override;
    int OnKey(uint32_t key, uint32_t keyData) override;
    int Reset(int unused) override;

    int PageCount(int tab) const { return tab >= 0 && tab < kTabs ? static_cast<int>(pages_[tab].size()) : 0; }
    const std::string& Page(int tab, int page) const { return pages_[tab][page]; }
    int PageIndex(int tab) const { return tab >= 0 && tab < kTabs ? pageIndex_[tab] : 0; }
    // The texts the view shows, joined by LF.
    std::string ShownText() const;

    int32_t currentTab = 0;
    int32_t level = 0;
    int32_t levelUp = 0;  // 1: the congratulation line
    EditBox levelBox;
    MessageLogBox text;

private:
    // The current tab's page number page (a negative one does nothing).
    void ShowPage(int page);
    void ShowCurrentPage();
    // The level box's number becomes the level and the box lets the keyboard go.
    void TakeLevelFromBox();

    std::unique_ptr<ImageButton> query_, nextPage_, prevPage_;
    ScrollBar scrollBar_;

    TcbImage backs_[kTabs];
    std::vector<std::string> pages_[kTabs];
    int32_t pageIndex_[kTabs] = {};
    NumberBox levelEntry_;
    ButtonSet buttons_{*this, ButtonSet::HoverRule::kAnyState};
    const WindowContext& context_;
};
