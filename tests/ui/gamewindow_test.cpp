// The window toolkit's picture drawing.
#include <gtest/gtest.h>

#include <string>

#include "core/tcimage.h"
#include "engine/wcanvas.h"
#include "ui/gamewindow.h"
#include "ui/uifixture.h"

// An icon is centred on one point, whatever its size: an odd size leaves the extra pixel
// right and below.
TEST(DrawIconCentred, CentresTheIconOnThePoint) {
    struct Case {
        int w, h;
    };
    for (const Case c : {Case{10, 8}, Case{11, 9}, Case{32, 32}}) {
        SCOPED_TRACE(testing::Message() << c.w << " x " << c.h);
        const std::string data = uitest::Tcb(c.w, c.h, 0xF800);
        TcbImage icon;
        ASSERT_EQ(icon.LoadFromMemory(reinterpret_cast<const uint8_t*>(data.data()), data.size()), 0);
        WCanvas canvas(100, 100);
        DrawIconCentred(&canvas, icon, 50, 40);
        canvas.Clear(0x001F);  // behind what was drawn
        const int left = 50 - c.w / 2, top = 40 - c.h / 2;
        EXPECT_EQ(canvas.GetPixel(left, top), 0xF800);
        EXPECT_EQ(canvas.GetPixel(left + c.w - 1, top + c.h - 1), 0xF800);
        EXPECT_EQ(canvas.GetPixel(left - 1, top), 0x001F);
        EXPECT_EQ(canvas.GetPixel(left + c.w, top + c.h - 1), 0x001F);
        EXPECT_EQ(canvas.GetPixel(left, top - 1), 0x001F);
    }
}
