#pragma once
#include <cstdint>
#include <memory>

#include "core/tcimage.h"
#include "ui/buttons.h"
#include "ui/editbox.h"
#include "ui/gamewindow.h"
#include "world/previewfigure.h"

class BanWordFilter;

// The new-character screen: name, sex, occupation, face, hair and hair colour with two
// preview figures; creating reconnects and sends "version" and the create line.
class NewLoginWnd : public GameWindowBase {
public:
    static constexpr uint16_t kHairColours[5] = {32999, 14823, 23177, 27183, 31235};

    NewLoginWnd(void* instance, int x, int y, int w, int h);
    ~NewLoginWnd() override;

    void Show(bool on) override;
    void Draw(WCanvas* canvas) override;
    int OnLButtonDown(uint32_t keyState, PackedPoint point) override;
    int OnLButtonUp(uint32_t keyState, PackedPoint point) override;
    int OnMouseMove(uint32_t keyState, PackedPoint point) override;
    void ListParts(WindowParts& parts) const override;

    void Create();
    void SendCreate();
    void SelectOccupation(int index);
    void SelectSex(int sex);
    void StepFace(int step);
    void StepHair(int step);
    void StepColour(int step);
    void CreateUsable();
    void FocusName();
    PreviewFigure& CurrentPreview() { return sex == 2 ? female : male; }
    const char* Description() const;

    uint8_t busy = 0;
    int32_t sex = 1;
    int32_t occupation = 0;
    int32_t face = 0, hair = 0, colour = 0;  // A, B, C
    int32_t faceChoices = 0, hairChoices = 0;
    int32_t targetSlot = -1;
    PreviewFigure male, female;
    EditBox* nameField = nullptr;
    ImageButton* buttons[10] = {};  // back, create, face l/r, hair l/r, rotate l/r, colour l/r
    std::unique_ptr<BanWordFilter> nameFilter;

private:
    ImageButton* ButtonAt(PackedPoint point);
    TcbImage back, boy1, boy2, girl1, girl2, hairPictures[2][5], highlight[5];
    // The last line of the occupation's description as the last draw left it.
    int32_t descriptionLastY_ = 0;
};
