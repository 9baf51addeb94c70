#pragma once
#include <cstdint>

class Bag;
struct OpenWindowStack;

// A window that offers bag items to someone else (the give window and the trade window,
// which live above the game library): six rows, each an item id and the amount typed in
// its box. The window's class implements this beside GameWindowBase.
class OfferedItems {
public:
    static constexpr int kRows = 6;
    // How far an amount may go: the give window up to the first page's stack total of the
    // item, the trade window up to what is not yet offered elsewhere.
    enum class Limit { kStackTotal, kNotOffered };

    virtual ~OfferedItems() = default;
    virtual Limit OfferLimit() const = 0;
    // Row 0..5: the item offered (0 none) and the number in its box (an empty box is 0).
    virtual int32_t OfferedItemId(int row) const = 0;
    virtual int32_t OfferedAmount(int row) const = 0;
    // The box is rewritten with a smaller amount ("%d").
    virtual void SetOfferedAmount(int row, int32_t amount) = 0;
};

// Once a frame: every bag slot's count not offered becomes its count less what the give and
// trade windows of the stack offer (walked from the backmost entry); amounts above what
// the bag can give are cut down in their boxes.
void RefreshOfferedCounts(Bag& bag, const OpenWindowStack& stack);
