#pragma once
#include <cstdint>
#include <memory>
#include <string_view>

#include "core/tcimage.h"
#include "game/gamewindowtable.h"
#include "game/windowcontext.h"
#include "ui/buttonset.h"
#include "ui/scrollbar.h"
#include "wnd/guide/helppage.h"
#include "wnd/guide/helptopics.h"
#include "wnd/packwindow.h"

// A scroll bar whose thumb stands where the position it is given reads back: the bar's
// own placing rounds down, so a click that keeps the shown line would move its thumb a
// step back.
class HelpScrollBar : public ScrollBar {
public:
    using ScrollBar::ScrollBar;
    void ShowPosition(int position);
};

// The help topics on the left and one page of help text on the right, each with its
// scroll bar. A page link opens its page in place, a place link walks the hero there.
// Other windows open it on a page of their own through OpenPage.
class HelpWnd : public PackWindow {
public:
    static constexpr int kTreeX = 21, kTreeY = 56, kTreeWidth = 106, kTreeHeight = 329;
    static constexpr int kPageX = 153, kPageY = 79;
    // Lines the page shows without scrolling.
    static constexpr int kPageLines = 17;

    explicit HelpWnd(const WindowContext& context);
    ~HelpWnd() override;

    // Hides it where it stands.
    int Reset(int unused) override;
    void Draw(WCanvas* canvas) override;
    // The close button, the heading, the topics and the page with their bars, and the
    // page's title.
    void ListParts(WindowParts& parts) const override;
    int OnLButtonDown(uint32_t keyState, PackedPoint point) override;
    int OnLButtonUp(uint32_t keyState, PackedPoint point) override;
    int OnMouseMove(uint32_t keyState, PackedPoint point) override;
    int OnKey(uint32_t, uint32_t) override { return 1; }

    // Makes the named page the current one under the title: the name as the file name
    // when it has an extension, else with ".dat". It neither shows nor hides the window;
    // false for a name of 256 or more characters.
    bool OpenPage(std::string_view name, std::string_view title);
    void OnTreeScroll(int position);
    void OnPageScroll(int position);

    HelpTopicTree& Tree() { return *tree_; }
    const HelpPageView& Page() const { return page_; }
    HelpScrollBar& TreeBar() { return treeBar_; }
    HelpScrollBar& PageBar() { return pageBar_; }

private:
    // The link record under a screen point, or null.
    const HelpPageLink* LinkAt(int px, int py) const;
    // Lays the page out again; returns its line count.
    int LayOutPage();
    // Sets a bar's range and position without calling back into the window.
    void MoveBar(HelpScrollBar& bar, int range, int position);
    void FollowLink(const HelpPageLink& link);

    TcbImage selection_;
    TcaAnimation expander_;
    HelpScrollBar treeBar_;
    HelpScrollBar pageBar_;
    std::unique_ptr<HelpTopicTree> tree_;
    HelpPageView page_;
    bool helpPack_ = false;
    // The close button the pack window draws and presses; the move routes its hover.
    ButtonSet closeSet_{*this, ButtonSet::HoverRule::kAnyState};
    const WindowContext& context_;
};
