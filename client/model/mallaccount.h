#pragma once
#include <cstddef>
#include <cstdint>
#include <deque>
#include <vector>

#include "model/storerevision.h"

// A good of a mall catalogue as the server listed it.
struct MallGood {
    static constexpr size_t kDetailSize = 500;
    int32_t index = 0;  // the server's number for the good, as sent; not its row
    char name[21] = {};
    int32_t price[3] = {};
    int32_t value = 0;
    uint8_t bytes[2] = {};
    char shortText[200] = {};
    char detail[kDetailSize] = {};  // the answer to the row's detail request, empty before it
    uint16_t pictureId = 0;
    bool hasIcon = false;  // false for a row emptied by a refresh
};

struct MallBulletin {
    int32_t number = 0;  // the server's number - 1
    char title[100] = {};
    char body[500] = {};
};

// The mall's records as read: the points header, a good of a tab (tab 0 empties every
// catalogue), a good's detail, a bulletin's title (an empty one takes the bulletin away)
// and its body.
struct MallHeaderRecord {
    int32_t first = 0;
    int32_t second = 0;
};
struct MallGoodRecord {
    int tab = 0;
    MallGood good;
};
struct MallDetailRecord {
    int tab = 0;
    size_t index = 0;  // the row it was asked for by
    char text[MallGood::kDetailSize] = {};
};
struct MallBulletinTitleRecord {
    int number = 0;
    char title[100] = {};
};
struct MallBulletinBodyRecord {
    int number = 0;
    char body[500] = {};
};

// What the item mall's records said: six catalogues, the bulletin board and the points
// header. The goods stay across a lost connection; the mall re-sends them on its next visit.
class MallAccount : public StoreRevision {
public:
    static constexpr int kTabs = 6;
    // The bulletins keep this many rows; the oldest go first. A catalogue holds a row per
    // good number (one byte), so at most 256; its length is the count of goods it listed.
    static constexpr size_t kMaxBulletins = 1000;

    void Apply(const MallHeaderRecord& record);
    void Apply(const MallGoodRecord& record);
    void Apply(const MallDetailRecord& record);
    void Apply(const MallBulletinTitleRecord& record);
    void Apply(const MallBulletinBodyRecord& record);

    // Tab 1..6 (another tab reads as tab 1).
    const std::deque<MallGood>& Catalogue(int tab) const { return catalogues_[TabIndex(tab)]; }
    const std::vector<MallBulletin>& Bulletins() const { return bulletins_; }
    int32_t Header(int k) const { return k == 0 || k == 1 ? header_[k] : 0; }
    // The header's numbers as shown: "first / second", or the first alone while the second
    // is below 1.
    const char* HeaderText() const { return headerText_; }
    static int TabIndex(int tab) { return tab >= 1 && tab <= kTabs ? tab - 1 : 0; }

private:
    std::deque<MallGood> catalogues_[kTabs];
    std::vector<MallBulletin> bulletins_;
    int32_t header_[2] = {};
    char headerText_[64] = {};
};
