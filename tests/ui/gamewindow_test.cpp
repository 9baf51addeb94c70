// The window toolkit's picture drawing.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/tcimage.h"
#include "engine/wcanvas.h"
#include "engine/wprim.h"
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

namespace {

// A TCB picture of w columns whose rows are given as sprite operations (each row's zero
// byte added), over a palette of a few colours.
std::string TcbRows(int w, const std::vector<std::string>& rows) {
    std::string palette;
    const uint16_t colours[] = {0, 0xF800, 0x07E0, 0x001F, 0xFFE0, 0x8410};
    for (int i = 0; i < 256; ++i) uitest::Put16(palette, i < 6 ? colours[i] : 0x1234);
    std::string data, body;
    uitest::Put32(data, 0), uitest::Put32(data, 0), uitest::Put32(data, static_cast<uint32_t>(w));
    uitest::Put32(data, static_cast<uint32_t>(rows.size()));
    const uint32_t head = 16 + 4 * static_cast<uint32_t>(rows.size());
    for (const std::string& r : rows) {
        uitest::Put32(data, head + static_cast<uint32_t>(body.size()));
        body += r;
        body += '\0';
    }
    return "TCB " + palette + data + body;
}

std::string Solid(int n, int index) { return {static_cast<char>(0x80 | n), static_cast<char>(index)}; }

}  // namespace

// Copies of a picture side by side, drawn translucent as boxes of the row's width when
// every row is one run of one colour, against every copy drawn alone: the same pixels
// over a background, over pixels already covered or partly covered in the frame, under a
// clip, frame after frame as the alpha changes; pictures of other rows go copy by copy.
TEST(DrawPictureRow, FillPicturesAsBoxesDrawTheSameAsEveryCopy) {
    struct Case {
        const char* name;
        int w;
        std::vector<std::string> rows;
    } cases[] = {
        {"rows of three colours", 7, {Solid(7, 1), Solid(7, 1), Solid(7, 2), Solid(7, 3), Solid(7, 3), Solid(7, 1)}},
        {"one row", 9, {Solid(9, 4)}},
        {"a row cut short", 7, {Solid(7, 1), Solid(6, 1)}},
        {"a row of two runs", 7, {Solid(7, 2), Solid(3, 2) + Solid(4, 2)}},
        {"a transparent lead", 7, {std::string{static_cast<char>(0xC1)} + Solid(6, 3)}},
        {"a literal run", 4, {Solid(4, 1), std::string{0x44, 1, 2, 3, 4}}},
        {"a translucent run", 5, {Solid(5, 5), std::string{0x05, 2, static_cast<char>(90)}}},
    };
    const int alphas[] = {178, 90, 1, 254, 255, 0, 178};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string data = TcbRows(c.w, c.rows);
        TcbImage piece;
        ASSERT_EQ(piece.LoadFromMemory(reinterpret_cast<const uint8_t*>(data.data()), data.size()), 0);
        WCanvas canvases[2] = {WCanvas(160, 64), WCanvas(160, 64)};
        WBox veil(30, 40, 0x4208), cover(12, 3, 0xFFFF);
        veil.SetUserData(100);
        for (int frame = 0; frame < 7; ++frame) {
            SCOPED_TRACE(testing::Message() << "alpha " << alphas[frame]);
            for (int k = 0; k < 2; ++k) {
                WCanvas& canvas = canvases[k];
                SetFillRowBoxes(k == 0);
                if (frame == 3) canvas.SetClip(20, 5, 90, 40);
                canvas.SetPos(40, 0)->Draw(&veil, kDrawAlpha);  // partly covered in front
                canvas.SetPos(70, 8)->Draw(&cover, kDrawNormal);  // covered in front
                DrawPictureRow(&canvas, piece, 5, 7, 14, alphas[frame]);
                DrawPictureRow(&canvas, piece, 3, 40, 1, alphas[frame]);
                for (int y = 0; y < 64; ++y) {
                    WBox line(160, 1, static_cast<uint16_t>(0x0841 * (y % 31) + frame));
                    canvas.SetPos(0, y)->Draw(&line, kDrawNormal);
                }
                canvas.ResetClip();
                canvas.EndFrame();
            }
            SetFillRowBoxes(true);
            const std::vector<uint16_t> a(canvases[0].Pixels(), canvases[0].Pixels() + 160 * 64);
            const std::vector<uint16_t> b(canvases[1].Pixels(), canvases[1].Pixels() + 160 * 64);
            EXPECT_TRUE(a == b);
        }
    }
}
