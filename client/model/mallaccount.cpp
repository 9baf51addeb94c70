#include "model/mallaccount.h"

#include <cstdio>
#include <cstring>

#include "core/textconv.h"

void MallAccount::Apply(const MallHeaderRecord& record) {
    header_[0] = record.first;
    header_[1] = record.second;
    if (header_[1] >= 1)
        std::snprintf(headerText_, sizeof headerText_, "%d / %d", header_[0], header_[1]);
    else
        std::snprintf(headerText_, sizeof headerText_, "%d", header_[0]);
    Changed();
}

void MallAccount::Apply(const MallGoodRecord& record) {
    if (record.tab == 0) {
        // The lists keep their length and every row its good's number: the goods re-sent
        // after the refresh come back to the rows they held, which the commands name.
        for (auto& list : catalogues_)
            for (MallGood& good : list) {
                const int32_t index = good.index;
                good = MallGood();
                good.index = index;
            }
        Changed();
        return;
    }
    if (record.tab < 1 || record.tab > kTabs) return;
    MallGood fresh = record.good;
    fresh.hasIcon = true;
    // The server's number finds a good already listed; a new number takes the next row. A
    // row is named by its place in the list, whatever number its good carries.
    std::deque<MallGood>& list = catalogues_[record.tab - 1];
    for (MallGood& held : list)
        if (held.index == fresh.index) {
            std::memcpy(fresh.detail, held.detail, sizeof fresh.detail);
            held = fresh;
            Changed();
            return;
        }
    list.push_back(fresh);
    Changed();
}

void MallAccount::Apply(const MallDetailRecord& record) {
    if (record.tab < 1 || record.tab > kTabs) return;
    std::deque<MallGood>& list = catalogues_[record.tab - 1];
    // The detail was asked for by the row's place in its tab.
    if (record.index >= list.size()) return;
    CopyGbkText(list[record.index].detail, sizeof list[record.index].detail,
                record.text[0] != '\0' ? record.text : " ");
    Changed();
}

void MallAccount::Apply(const MallBulletinTitleRecord& record) {
    if (record.number < 1) return;
    const int32_t number = record.number - 1;
    if (record.title[0] == '\0') {
        for (size_t i = 0; i < bulletins_.size(); ++i)
            if (bulletins_[i].number == number) {
                bulletins_.erase(bulletins_.begin() + static_cast<std::ptrdiff_t>(i));
                Changed();
                return;
            }
        return;
    }
    for (const MallBulletin& b : bulletins_)
        if (b.number == number) return;
    MallBulletin b;
    b.number = number;
    std::memcpy(b.title, record.title, sizeof b.title);
    bulletins_.push_back(b);
    if (bulletins_.size() > kMaxBulletins) bulletins_.erase(bulletins_.begin());
    Changed();
}

void MallAccount::Apply(const MallBulletinBodyRecord& record) {
    for (MallBulletin& b : bulletins_)
        if (b.number == record.number - 1) {
            // The first body stays.
            if (b.body[0] != '\0') return;
            std::memcpy(b.body, record.body, sizeof b.body);
            Changed();
            return;
        }
}
