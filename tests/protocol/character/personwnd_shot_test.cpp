// Pictures of the character sheet's character and tribe tabs with sample data, for people
// to look at (ZV_SCREENSHOT_DIR), and what must show in them.
#include "wnd/character/sheetfixture.h"

#include "core/appfonts.h"
#include "net/recordreader.h"
#include "engine/wcanvas.h"
#include "protocol/messagetable.h"
#include "support/shots.h"
#include "protocol/router.h"

namespace {

// Bright pixels (sum of the channels above 300) of a canvas rectangle, from its BMP.
int BrightPixels(const WCanvas& canvas, int x0, int y0, int x1, int y1) {
    // The rectangle runs from (x0, y0) up to but not including (x1, y1), so x1 must lie right of
    // x0 and y1 below y0 for the buffer size to make sense.
    std::vector<uint16_t> pixels(static_cast<size_t>(x1 - x0) * (y1 - y0));
    const_cast<WCanvas&>(canvas).CopyRect(x0, y0, x1 - x0, y1 - y0, pixels.data(), x1 - x0);
    int n = 0;
    // A pixel is 5 bits of red, 6 of green and 5 of blue. Each channel is scaled to about 0..255
    // before summing, so white gives 248 + 252 + 248 = 748 and a pure red of 248 stays under the
    // limit.
    for (uint16_t c : pixels) n += ((c >> 11) << 3) + (((c >> 5) & 63) << 2) + ((c & 31) << 3) > 300 ? 1 : 0;
    return n;
}

// Taken by value because the router gets a mutable pointer. The size passed includes the zero byte
// that follows the counted record.
void Put(std::vector<uint8_t> record) {
    RouteServerMessage(record.data(), record.size());
}

// Builds one member line of the tribe list: 3 header bytes, 18 bytes of numbers and flags, and two
// 12-byte texts, 45 bytes in all.
std::vector<uint8_t> MemberRecord(int32_t id, int32_t sort, uint8_t online, const char* name, const char* position) {
    std::vector<uint8_t> r = {0, static_cast<uint8_t>(MessageType::kTribe),
                              static_cast<uint8_t>(TribeSheetMessage::kMember)};
    // Numbers go out lowest byte first, through an unsigned cast so that the shifts are well
    // defined for negative values.
    auto i32 = [&](int32_t v) {
        for (int i = 0; i < 4; ++i) r.push_back(static_cast<uint8_t>(static_cast<uint32_t>(v) >> (8 * i)));
    };
    auto text = [&](const char* t) {
        for (size_t i = 0; i < 12; ++i) r.push_back(i < std::strlen(t) ? static_cast<uint8_t>(t[i]) : 0);
    };
    i32(id), i32(sort), r.push_back(online), i32(0), i32(id * 37), r.push_back(0), text(name), text(position);
    // The length byte is set before the closing zero is appended, so it holds 45 while the vector
    // ends up with 46 bytes.
    r[0] = static_cast<uint8_t>(r.size());
    r.push_back(0);
    return r;
}

}  // namespace

TEST_F(SheetTest, PicturesOfTheCharacterAndTribeTabs) {
    AppFonts fonts;
    if (fonts.Create(false)) g_AppFonts = &fonts;
    const int32_t talents[5] = {12, 10, 8, 9, 11};
    std::memcpy(hero_.talents, talents, sizeof talents);
    hero_.attributePoints = 2;
    hero_.hp = 320, hero_.maxHp = 400, hero_.mp = 150, hero_.maxMp = 200;
    hero_.attack = 35, hero_.attackMax = 48, hero_.defence = 20, hero_.defenceMax = 30;
    hero_.level = 15, hero_.stamina = 28, hero_.merit = 120, hero_.experience = 3200, hero_.experienceToNext = 8000;
    hero_.hit = 86, hero_.dodge = 42, hero_.criticalRate = 1250;
    CopyField(hero_.name, sizeof hero_.name, "小龙");
    PersonWnd& sheet = Sheet();
    sheet.Show(true);
    sheet.Character().Raise(0);

    WCanvas character(800, 600);
    sheet.Draw(&character);
    // Clearing after drawing is the order used for both pictures. The bright pixels expected below
    // show that the drawn windows survive it.
    character.Clear(0);
    EXPECT_TRUE(character.SaveBMP(ShotPath("person_character_tab.bmp").c_str(), true));
    // Text in the attribute column and the value panel, nothing left of the sheet.
    EXPECT_GT(BrightPixels(character, sheet.x + 190, sheet.y + 100, sheet.x + 262, sheet.y + 240), 150);
    EXPECT_GT(BrightPixels(character, sheet.x + 18, sheet.y + 270, sheet.x + 160, sheet.y + 440), 300);
    EXPECT_EQ(BrightPixels(character, 0, 0, sheet.x, 600), 0);

    sheet.SelectTab(PersonWnd::kTribeTab);
    // After three single bytes come seven little-endian numbers, for example 0xB0, 4, 0, 0 for
    // 1200 and 0xF4, 1, 0, 0 for 500. The leading zero is a place for the length.
    const uint8_t status[] = {0, static_cast<uint8_t>(MessageType::kTribe),
                              static_cast<uint8_t>(TribeSheetMessage::kStanding),
                              3, 4, 2, 0xB0, 4, 0, 0, 0x5C, 3, 0, 0, 0x1C, 2, 0, 0, 0xE4, 0x0C, 0, 0,
                              0, 100, 0, 0, 0xF4, 1, 0, 0, 8, 7, 0, 0};
    std::vector<uint8_t> q(status, status + sizeof status);
    for (char c : std::string("青龙部落")) q.push_back(static_cast<uint8_t>(c));
    q.resize(q.size() + 4, 0);
    q.push_back(9);
    q[0] = static_cast<uint8_t>(q.size());
    q.push_back(0);
    Put(q);
    // The members arrive out of order, with sort values 3, 1, 0, 2, 0 and two of them offline, so
    // the picture shows how the list arranges them.
    Put(MemberRecord(6, 3, 1, "小六", "部众"));
    Put(MemberRecord(3, 1, 1, "老张", "长老"));
    Put(MemberRecord(1, 0, 1, "小龙", "族长"));
    Put(MemberRecord(5, 2, 0, "阿花", "勇士"));
    Put(MemberRecord(2, 0, 0, "青青", "副族长"));
    sheet.Tribe().selectedMember = 2;
    WCanvas tribe(800, 600);
    sheet.Draw(&tribe);
    tribe.Clear(0);
    EXPECT_TRUE(tribe.SaveBMP(ShotPath("person_tribe_tab.bmp").c_str(), true));
    EXPECT_GT(BrightPixels(tribe, sheet.x + 18, sheet.y + 326, sheet.x + 280, sheet.y + 440), 200);
    // The fonts are a local of this test, so the global must not keep pointing at them after it
    // ends.
    g_AppFonts = nullptr;
}
