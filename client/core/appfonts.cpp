/*
 * Creates the client's set of fonts for simplified or traditional display and frees them again.
 * Create first makes the system font handles, then builds the drawable fonts over them from a
 * table. The handles belong to the two handle arrays, since several fonts share one.
 */
#include "core/appfonts.h"

AppFonts* g_AppFonts = nullptr;

namespace {

// The Big5 names of the traditional faces (細明體, 新細明體) as bytes.
constexpr char kMingLiU[] = "\xB2\xD3\xA9\xFA\xC5\xE9";
constexpr char kPMingLiU[] = "\xB7\x73\xB2\xD3\xA9\xFA\xC5\xE9";

WFontHandle* Make(int height, int width, int weight, const char* face) {
    // Escapement and orientation 0, no italic, underline or strike-out, DEFAULT_CHARSET,
    // default precisions, PROOF_QUALITY, default pitch.
    return CreateFontA(height, width, 0, 0, weight, 0, 0, 0, 1, 0, 0, 2, 0, face);
}

}  // namespace

AppFonts::~AppFonts() { Destroy(); }

// The fonts go before the handles they were made from. Nulling each handle keeps a later call,
// such as the destructor's, from deleting it twice.
void AppFonts::Destroy() {
    for (WFont& f : fonts_) f.Destroy();
    for (WFontHandle*& h : handles_) {
        DeleteFontHandle(h);
        h = nullptr;
    }
    for (WFontHandle*& h : bigHandles_) {
        DeleteFontHandle(h);
        h = nullptr;
    }
}

bool AppFonts::Create(bool traditional) {
    // Clearing the old set first lets Create be called again without leaking handles.
    Destroy();
    SetFontTextEncoding(traditional ? WTextEncoding::Big5 : WTextEncoding::Gbk);
    const char* face = traditional ? kMingLiU : "宋体";

    handles_[0] = Make(14, 7, kFwNormal, face);
    handles_[1] = Make(9, 6, kFwNormal, face);
    handles_[2] = Make(12, 6, kFwNormal, face);
    handles_[3] = Make(18, 0, kFwNormal, face);
    handles_[4] = Make(14, 0, kFwBold, face);
    handles_[5] = Make(9, 0, kFwBold, face);
    handles_[6] = Make(12, 0, kFwBold, face);
    handles_[7] = Make(18, 0, kFwBold, face);
    if (traditional) {
        handles_[8] = Make(16, 0, kFwNormal, kPMingLiU);
    } else {
        handles_[8] = Make(13, 0, kFwNormal, face);
        // If the 13-high face cannot be made, the 16-high one takes its place.
        if (handles_[8] == nullptr) handles_[8] = Make(16, 0, kFwNormal, face);
    }
    handles_[9] = Make(14, 7, kFwNormal, face);

    bigHandles_[0] = Make(40, 0, kFwNormal, face);
    bigHandles_[1] = Make(40, 0, kFwNormal, face);
    const char* brush = traditional ? kMingLiU : "隶书";
    for (int i = 2; i < 4; ++i) {
        bigHandles_[i] = Make(30, 0, kFwNormal, brush);
        // The brush face falls back to the plain one at the same height.
        if (bigHandles_[i] == nullptr) bigHandles_[i] = Make(30, 0, kFwNormal, "宋体");
    }

    struct Made {
        // The position in this table is the font's index, which differs from the handle's: fonts
        // 7, 8 and 9 all use handles_[7], and font 10 uses handles_[8]. Inserting a row would
        // shift every later font.
        const WFontHandle* handle;
        int style, cache;
    } const made[kAppFontCount] = {
        {handles_[0], 0, 1024},    {handles_[1], 0, 1024},    {handles_[2], 0, 1024},
        {handles_[3], 0, 1024},    {handles_[4], 0, 1024},    {handles_[5], 0, 1024},
        {handles_[6], 0, 1024},    {handles_[7], 0, 1024},    {handles_[7], 0, 1024},
        {handles_[7], 0, 1024},    {handles_[8], 8, 1024},    {bigHandles_[0], 0, 100},
        {bigHandles_[1], 0, 100},  {bigHandles_[2], 0, 100},  {bigHandles_[3], 0, 100},
        {handles_[2], 0, 1024},    {handles_[2], 0, 1024},
    };
    bool ok = true;
    // Create returns 0 on success and stands left of "&& ok", so one failure does not stop the
    // remaining fonts from being built, yet the result is still false.
    for (int i = 0; i < kAppFontCount; ++i) ok = fonts_[i].Create(made[i].handle, made[i].style, made[i].cache) == 0 && ok;
    return ok;
}
