#pragma once
#include <cstdint>
#include <ctime>
#include <memory>
#include <vector>

#include "core/tcimage.h"
#include "engine/wbitmap.h"
#include "engine/wprim.h"
#include "ui/editbox.h"
#include "ui/gamewindow.h"

// A developer's layout tool over the game screen: a picture (the window background being
// designed) with numbered rectangles, the regions, drawn, moved, resized, aligned, copied
// and deleted with the mouse and keys. "sav" appends the regions' coordinates to
// "UIMaker\ui_data.txt" and takes a screenshot next to it. Reached through "/ui" chat
// lines when the configuration allows it.
class UIMakerWnd : public GameWindowBase {
public:
    static constexpr int kNameSize = 100;
    static constexpr int kBitmapSize = 1024;
    static constexpr const char* kOutputFolder = "UIMaker";

    struct Region {
        int32_t id = 0;  // 1-based place in the list
        int32_t x = 0, y = 0, width = 0, height = 0;
        int32_t spare = 0;
    };

    UIMakerWnd(void* instance, int x, int y, int width, int height);
    // The form MakeWindow uses for a window table slot.
    UIMakerWnd() : UIMakerWnd(nullptr, 0, 0, 0, 0) {}
    ~UIMakerWnd() override;

    // A chat line starting with "/ui" (any case): makes the tool in its slot on first use,
    // runs the word after it and shows the tool. False (nothing done) for other lines.
    static bool RunChatLine(std::unique_ptr<UIMakerWnd>& slot, const char* line);
    // The word after "/ui " (with its argument) on this tool; then shows it.
    void RunCommand(const char* words);

    void Draw(WCanvas* canvas) override;
    int OnLButtonDown(uint32_t keyState, PackedPoint point) override;
    int OnLButtonUp(uint32_t keyState, PackedPoint point) override;
    int OnMouseMove(uint32_t keyState, PackedPoint point) override;
    int OnRButtonDown(uint32_t keyState, PackedPoint point) override;
    int OnKey(uint32_t key, uint32_t keyData) override;
    int OnChar(uint32_t ch, uint32_t keyData);

    void LoadImage(const char* path);
    void LoadImageCleared(const char* path);
    // Appends the regions to the data file and saves a screenshot; false when nothing
    // was written.
    bool Save();
    void AlignTop();
    void AlignBottom();
    void AlignLeft();
    void AlignRight();
    void SameSize();
    void SetRegionRect(int rx, int ry, int rw, int rh);
    void SetAlpha(int a);

    // The output name for a leaf file name: "UIMaker\<leaf>". False for a leaf that could
    // leave the folder (separators, "..", a drive, empty or too long).
    static bool OutputName(const char* leaf, char* out, size_t size);

    const std::vector<Region>& Regions() const { return regions_; }
    const std::vector<Region>& Selection() const { return selection_; }
    const Region& Scratch() const { return scratch_; }
    int Current() const { return current_; }
    const char* PictureName() const { return pictureName; }
    bool IsDrawing() const { return drawing_; }
    bool IsDragging() const { return dragging_; }
    const WAlphaBitmap& Output() const { return output; }

    uint8_t translucent = 1;
    int32_t alpha = 0;
    WLine line;
    WBox box;
    WBitmap picture;
    WBitmap composition;
    WAlphaBitmap output;
    TcbImage tcb;
    bool tcbLoaded = false;
    char pictureName[kNameSize] = {};
    EditBox edit;

private:
    // Saves the canvas the window was last drawn on (the application's view) as a BMP.
    void SaveViewPicture(const char* fileName);
    static void EditEnter(const char* text, void* user);
    Region* Find(int id);
    Region* CurrentRegion();
    bool InSelection(int id) const;
    // Applies fn to a region in the list and to its copy in the selection.
    template <class Fn>
    void Update(int id, Fn fn);
    void Renumber();
    void RememberName(const char* path);
    void ReportOpenError(const char* path);
    void ClearPicture();
    bool Ctrl() const;
    void MoveCurrent(int dx, int dy);

    std::vector<Region> regions_;
    WCanvas* viewCanvas_ = nullptr;
    std::vector<Region> selection_;
    Region scratch_;
    int32_t current_ = 0;
    bool dragging_ = false;
    bool drawing_ = false;
    int32_t grabX_ = 0, grabY_ = 0;
    int32_t mouseX_ = 0, mouseY_ = 0;
    int32_t pulse_ = 0, pulseStep_ = 10;
    int32_t savesThisSecond_ = 0;
    std::time_t lastSave_ = -1;
};
