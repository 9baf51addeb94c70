// Random records of message 38, short and long, through the router in buffers of exactly
// their size (or less), and random partner pet texts: the trade window keeps its limits
// and every line it sends is one whole line.
#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <string>

#include "protocol/dispatchfixture.h"
#include "protocol/router.h"
#include "support/tempdir.h"
#include "support/windowcontext.h"
#include "model/traderecord.h"
#include "model/tradesession.h"
#include "wnd/trade/exchangewnd.h"

namespace {

// Pet text bytes: bars, digits (long runs at times), letters and two-byte characters.
std::string PetText(std::mt19937& rng, size_t n) {
    std::string out;
    if (rng() % 4 != 0) out.push_back('|');
    while (out.size() < n) {
        switch (rng() % 6) {
        case 0: out.push_back('|'); break;
        case 1: out.append(1 + rng() % 45, static_cast<char>('0' + rng() % 10)); break;
        case 2:
            out.push_back(static_cast<char>(0x81 + rng() % 0x7E));
            out.push_back(static_cast<char>(0x40 + rng() % 0xBF));
            break;
        default: out.push_back(static_cast<char>('a' + rng() % 26)); break;
        }
    }
    return out;
}

void CheckTrade(ExchangeWnd& w, const TradeSession& s) {
    ASSERT_GE(s.PartnerPetCount(), 0);
    ASSERT_LE(s.PartnerPetCount(), TradeSession::kPets);
    ASSERT_LE(w.partnerPetList.GetRowCount(), ExchangeWnd::kPetRows);
    ASSERT_LT(std::strlen(s.PartnerName()), static_cast<size_t>(TradeSession::kNameBytes));
    ASSERT_TRUE(WholeCharacters(s.PartnerName()));
    for (int k = 0; k < s.PartnerPetCount(); ++k) {
        ASSERT_GE(s.PartnerPet(k).petId, 0);
        ASSERT_LE(std::strlen(s.PartnerPet(k).name), static_cast<size_t>(TradeSession::kNameBytes));
        ASSERT_TRUE(WholeCharacters(s.PartnerPet(k).name));
    }
    for (int k = 0; k < 2 * ExchangeWnd::kOwnSlots; ++k)
        ASSERT_LT(std::strlen(w.Description(k).Raw()), ItemDescText::kSize);
}

}  // namespace

TEST_F(GameScreenDispatchTest, RandomTradeRecordsStayInBounds) {
    RandomRouting run;
    std::mt19937& rng = run.rng;
    auto pick = [&run](int bound) { return run.Pick(bound); };
    for (int round = 0; round < 20000; ++round) {
        const bool isLong = pick(3) == 0;
        FramedRecord r = FrameRecord(static_cast<uint8_t>(MessageType::kTradeMessage),
                                     static_cast<size_t>(pick(isLong ? 3000 : 254)), isLong);
        const size_t body = r.end - r.bodyAt;
        for (size_t i = r.bodyAt; i < r.end; ++i) r.bytes[i] = static_cast<uint8_t>(rng());
        if (body > 0) r.bytes[r.bodyAt] = static_cast<uint8_t>(pick(10));  // mostly known sub-types
        // A pet text after the offer of 38/7.
        const size_t petAt = r.bodyAt + TradeRecord::kPetTextAt - 2;
        if (body > 0 && r.bytes[r.bodyAt] == TradeRecord::kPartnerOfferWithPets && r.end > petAt) {
            const std::string text = PetText(rng, r.end - petAt);
            std::memcpy(&r.bytes[petAt], text.data(), r.end - petAt);
        }
        if (!isLong && pick(3) == 0) r.bytes[r.end] = 0xA1;  // no terminator
        RouteWholeOrCut(r.bytes, rng);
        if (ExchangeWnd* w = game_->windows.Find<ExchangeWnd>()) {
            CheckTrade(*w, game_->stores.trade);
            // Now and then the player acts: every line goes out whole.
            if (pick(8) == 0) w->OnTickClick();
            if (pick(16) == 0) w->AskPartnerPet();
        }
        run.DropSent();
    }
}

TEST(TradePetTextFuzz, RandomPetTextsKeepTheirLimits) {
    TestWindowContext context;
    ExchangeWnd w(context.context);
    std::mt19937 rng(38);
    for (int round = 0; round < 20000; ++round) {
        const std::string text = PetText(rng, rng() % 600);
        TradeRecord r;
        r.sub = TradeRecord::kPartnerOfferWithPets;
        r.petText = text;
        context.stores.trade.Apply(r);
        w.Apply(r);
        CheckTrade(w, context.stores.trade);
    }
}
