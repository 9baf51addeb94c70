/*
 * Lets the player put together a new character and sends it to the server. The choices are kept as
 * indexes from 0, shown on one of two preview figures, and turned into the numbers of the command
 * only when it is sent. Create checks the name and opens the connection; SendCreate, reached later
 * through StartScreens, sends the version and then the character. The busy flag is set between the
 * two and blocks another Create until a failed send or a call from outside clears it.
 */
#include "screens/newloginwnd.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "commands/logincommands.h"
#include "core/appsound.h"
#include "core/branding.h"
#include "core/clientconfig.h"
#include "core/colortext.h"
#include "core/logprintf.h"
#include "core/textconv.h"
#include "core/wordfilter.h"
#include "game/chatcommands.h"
#include "model/session.h"
#include "screens/gamescreenlink.h"
#include "screens/loginscreens.h"
#include "screens/selpersonwnd.h"
#include "screens/serverwnd.h"
#include "screens/shellparts.h"
#include "ui/inputfocus.h"

namespace {

// The box includes both of its edges, so x from 157 to 231 is 75 pixels wide; ListParts adds 1 for
// that reason. The highlight is drawn at the corner x0, y0.
struct Occupation {
    int x0, x1, y0, y1;
    const char* highlight;
    int maleModel, femaleModel;
    const char* description;
};

// The position in the table matters: SendCreate sends the index plus 1, so reordering the rows
// would change which occupation is created. The female model is the male one plus 1000.
const Occupation kOccupations[5] = {
    {157, 231, 147, 205, "menu/newlogin/ZY/high1.tcb", 10002, 11002,
     "刀客：\n\n  物理攻击系职业，相传由上古巫族演化而来，因其主要修炼肉身，身体经过千锤百炼之后，近身作战能力极其强悍，生命值非常高。（推荐配点：力量、体质）。"},
    {52, 126, 306, 364, "menu/newlogin/ZY/high4.tcb", 10003, 11003,
     "剑客：\n\n  物理攻击系职业，剑走轻灵，出手迅捷，擅长以身法闪避敌人的攻击，攻守兼备。（推荐配点：敏捷、力量）。"},
    {52, 126, 228, 286, "menu/newlogin/ZY/high2.tcb", 10004, 11004,
     "法师：\n\n  法术攻击系职业，精通五行法术，可以远距离攻击多个敌人，但身体较为柔弱。（推荐配点：智力、精神）。"},
    {157, 231, 228, 286, "menu/newlogin/ZY/high5.tcb", 10005, 11005,
     "幻师：\n\n  辅助系职业，擅长幻术与治疗，能够为同伴恢复生命、增强能力。（推荐配点：精神、智力）。"},
    {157, 231, 306, 364, "menu/newlogin/ZY/high3.tcb", 10006, 11006,
     "巫师：\n\n  法术攻击系职业，驱使鬼神之力，擅长诅咒与持续伤害。（推荐配点：智力、体质）。"},
};

struct ButtonLayout {
    int x, y;
    const char* image;
};
// Rows are tied by index to kClicks and to the names in ListParts, so all three must change
// together. Row 0 goes back and row 1 creates; other code refers to these two by number.
const ButtonLayout kButtons[10] = {
    {695, 521, "menu/newlogin/prestep.tca"}, {695, 473, "menu/newlogin/create.tca"},
    {290, 356, "menu/newlogin/left.tca"},    {313, 356, "menu/newlogin/right.tca"},
    {377, 386, "menu/newlogin/turnl.tca"},   {400, 386, "menu/newlogin/turnr.tca"},
    {377, 278, "menu/newlogin/turnl.tca"},   {400, 278, "menu/newlogin/turnr.tca"},
    {458, 356, "menu/newlogin/left.tca"},    {482, 356, "menu/newlogin/right.tca"},
};

NewLoginWnd* NewLoginSelf(void* user) { return static_cast<NewLoginWnd*>(user); }
void NewLoginBackClicked(void* user) {
    NewLoginWnd* w = NewLoginSelf(user);
    w->buttons[0]->state = kButtonNormal;
    w->Show(false);
    StartScreens& screens = LoginPhase();
    // The selection may not exist yet, and Show would ignore it then, so it is made first.
    screens.Create(StartScreens::kCharacterSelection);
    screens.Show(StartScreens::kCharacterSelection, true);
    screens.Show(StartScreens::kServerList, false);
}
void NewLoginCreateClicked(void* user) { NewLoginSelf(user)->Create(); }
void FaceLeft(void* user) { NewLoginSelf(user)->StepFace(-1); }
void FaceRight(void* user) { NewLoginSelf(user)->StepFace(1); }
void HairLeft(void* user) { NewLoginSelf(user)->StepHair(-1); }
void HairRight(void* user) { NewLoginSelf(user)->StepHair(1); }
// The signs are the reverse of those of the choice buttons: left turns by 1 and right by -1.
void RotateLeft(void* user) { NewLoginSelf(user)->CurrentPreview().Turn(1); }
void RotateRight(void* user) { NewLoginSelf(user)->CurrentPreview().Turn(-1); }
void ColourLeft(void* user) { NewLoginSelf(user)->StepColour(-1); }
void ColourRight(void* user) { NewLoginSelf(user)->StepColour(1); }
const ButtonClickFn kClicks[10] = {NewLoginBackClicked, NewLoginCreateClicked, FaceLeft,  FaceRight,  HairLeft,
                                   HairRight,   RotateLeft,    RotateRight, ColourLeft, ColourRight};

// The fields are filled before LoadAppearance is called, as wherever a figure changes in this
// file. Tint 5 carries the hair colour, widened from its 565 form; SendCreate sends the 565 value
// itself.
void SetupPreview(PreviewFigure& p, int model, int actionBase, int subId) {
    p.model = model;
    p.variant = 1;
    p.kind = 2;
    p.actionBase = actionBase;
    p.subId = subId;
    p.tint[5] = Rgb565ToRgb888(NewLoginWnd::kHairColours[0]);
    p.LoadAppearance();
}

}  // namespace

NewLoginWnd::NewLoginWnd(void*, int, int, int, int) : GameWindowBase(0, 0, WCanvas::kViewWidth, WCanvas::kViewHeight) {
    {
        WindowPackScope pack("newlogin");
        back.Load("menu/newlogin/back.tcb");
        boy1.Load("menu/newlogin/boy1.tcb");
        boy2.Load("menu/newlogin/boy2.tcb");
        girl1.Load("menu/newlogin/girl1.tcb");
        girl2.Load("menu/newlogin/girl2.tcb");
        // The picture files count from 1, so index 0 loads GG1.tcb for the male and MM1.tcb for
        // the female row. A path such as "menu/newlogin/GG/GG1.tcb" takes 25 bytes with its
        // terminator and fits the buffer.
        for (int i = 0; i < 5; ++i) {
            char path[48];
            std::snprintf(path, sizeof path, "menu/newlogin/GG/GG%d.tcb", i + 1);
            hairPictures[0][i].Load(path);
            std::snprintf(path, sizeof path, "menu/newlogin/MM/MM%d.tcb", i + 1);
            hairPictures[1][i].Load(path);
            highlight[i].Load(kOccupations[i].highlight);
        }
        for (int i = 0; i < 10; ++i) {
            buttons[i] = new ImageButton(this, kButtons[i].x, kButtons[i].y, 0, 0, nullptr, nullptr, 700, 12, 6, 0, 0);
            buttons[i]->SetImage(kButtons[i].image);
            buttons[i]->SetClick(kClicks[i], this);
        }
        // With the traditional display the filter stays null, and Create skips the word check.
        if (!TraditionalDisplay()) nameFilter = std::make_unique<BanWordFilter>("menu/newlogin/newlogin_banstr.dat");
    }
    x = 0;
    y = 0;
    width = WCanvas::kViewWidth;
    height = WCanvas::kViewHeight;
    // The sub ids 1 and 1001 stand for the first face of each sex, matching face index 0 in
    // StepFace.
    SetupPreview(male, kOccupations[0].maleModel, 60, 1);
    SetupPreview(female, kOccupations[0].femaleModel, 70, 1001);
    nameField = new EditBox(this, 328, 470, 159, 20, 1);
    nameField->Clear();
    targetSlot = -1;
}

NewLoginWnd::~NewLoginWnd() {
    ForgetInputFocus(nameField);
    delete nameField;
    for (ImageButton* b : buttons) delete b;
    ClearHoveredButtons();
}

// An index outside the table falls back to the first occupation, as it does in Draw and ListParts.
const char* NewLoginWnd::Description() const {
    return kOccupations[occupation >= 0 && occupation < 5 ? occupation : 0].description;
}

void NewLoginWnd::FocusName() {
    ReleaseInputFocus();
    nameField->focus = 1;
    SetInputFocus(nameField);
}

void NewLoginWnd::Show(bool on) {
    shown = on ? 1 : 0;
    dirty = 1;
    ReleaseInputFocus();
    if (!on) return;
    FocusName();
    buttons[1]->state = kButtonNormal;
    // The three indexes are shared by both figures, so both are reset with them; otherwise a
    // figure could show a face or colour that is no longer the chosen one. Sex, occupation and the
    // typed name are kept.
    face = hair = colour = 0;
    male.subId = 1;
    female.subId = 1001;
    male.tint[5] = female.tint[5] = Rgb565ToRgb888(kHairColours[0]);
    male.LoadAppearance();
    female.LoadAppearance();
    // Serves as the modulus in StepFace and StepHair. Five is also the number of hair pictures
    // loaded for each sex.
    faceChoices = hairChoices = 5;
}

// Changes both figures, not just the visible one, because SelectSex does not set the model. An
// index outside 0 to 4 is ignored.
void NewLoginWnd::SelectOccupation(int index) {
    if (index < 0 || index > 4) return;
    occupation = index;
    male.model = kOccupations[index].maleModel;
    female.model = kOccupations[index].femaleModel;
    male.LoadAppearance();
    female.LoadAppearance();
    dirty = 1;
}

// Any value other than 2 counts as 1. The choices start again at the first face, hair and colour:
// after the fourth face on the male figure, a change to female gives face index 0 and sub id 1001.
void NewLoginWnd::SelectSex(int s) {
    sex = s == 2 ? 2 : 1;
    face = hair = colour = 0;
    PreviewFigure& p = CurrentPreview();
    p.subId = sex == 2 ? 1001 : 1;
    p.tint[5] = Rgb565ToRgb888(kHairColours[0]);
    p.LoadAppearance();
    dirty = 1;
}

void NewLoginWnd::StepFace(int step) {
    if (faceChoices <= 0) return;
    // Adding the count first keeps the sum from going negative: from 0 a step of -1 gives (0 + 5 -
    // 1) % 5 = 4. The sub id is then 5, or 1005 for the female figure.
    face = (face + faceChoices + step) % faceChoices;
    CurrentPreview().subId = face + 1 + (sex == 2 ? 1000 : 0);
    CurrentPreview().LoadAppearance();
    dirty = 1;
}

void NewLoginWnd::StepHair(int step) {
    if (hairChoices <= 0) return;
    // The figure is not reloaded, since the hair choice shows only in the picture that Draw takes
    // from hairPictures.
    hair = (hair + hairChoices + step) % hairChoices;
    dirty = 1;
}

void NewLoginWnd::StepColour(int step) {
    if (faceChoices <= 0) return;
    // Wraps at both ends: from 4 a step of 1 gives (4 + 5 + 1) % 5 = 0.
    colour = (colour + 5 + step) % 5;
    CurrentPreview().tint[5] = Rgb565ToRgb888(kHairColours[colour]);
    CurrentPreview().LoadAppearance();
    dirty = 1;
}

void NewLoginWnd::CreateUsable() {
    buttons[1]->state = kButtonNormal;
    dirty = 1;
}

void NewLoginWnd::Create() {
    if (busy) return;
    const char* name = nameField->GetText();
    size_t length = std::strlen(name);
    if (length == 0) return LoginNotice("请输入角色的名字");
    // The limit is in bytes, so six GBK characters of two bytes each just fit.
    if (length > 12) return LoginNotice("你设定的角色名字太长了。");
    if (std::strchr(name, ' ') != nullptr) return LoginNotice("名字不能有空格！");
    if (CheckGbkSymbols(name)) return LoginNotice("名字不能有空格！");
    if (!TraditionalDisplay() && nameFilter) {
        // Mask changes the text it is given, so it works on a copy and the field keeps what the
        // player typed.
        char copy[EditBox::kTextSize];
        std::memcpy(copy, name, length + 1);
        nameFilter->Mask(copy);
        auto stars = [](const char* t) {
            int n = 0;
            for (; *t; ++t) n += *t == '*';
            return n;
        };
        // The filter's hits show up as added stars. Comparing the two counts lets a star of the
        // player's own pass: "a*b" without a hit has one star before and after.
        if (stars(copy) > stars(name)) return LoginNotice("名字包含敏感词汇!");
    }
    ConnectSelectedServer(false);
    g_Session.newCharacter = 1;
    // From here on Create returns at once. The character itself goes out later, in SendCreate.
    busy = 1;
    dirty = 1;
}

void NewLoginWnd::SendCreate() {
    const char* name = nameField->GetText();
    // The name is read from the field again, and the field stays editable after Create, so its
    // length is checked once more.
    size_t length = std::strlen(name);
    if (length == 0) return LoginNotice("请输入角色的名字。");
    if (length > 12) return LoginNotice("你设定的角色名字太长了。");
    int mode = CurrentLaunchMode();
    // Indexes become numbers from 1, with 1000 added to hair and face for the female sex: hair
    // index 2 is sent as 3 or 1003, occupation 0 as 1. Hair comes before face.
    NewCharacterFields fields{name, sex, hair + 1 + (sex == 2 ? 1000 : 0), face + 1 + (sex == 2 ? 1000 : 0),
                              kHairColours[colour % 5], targetSlot, occupation + 1};
    char encoded[33] = {};
    LoginCredentials who{ClientVersionString(), "", encoded, LauncherValue, LaunchArgument()};
    if (GameScreenOfShell().Exists()) {
        who.account = g_Session.login.account;
        // Only mode 0 enciphers the password; in other modes this text stays empty. Password and
        // key come from the session, because LoginWnd::SendLogin has emptied its field by now.
        if (mode == 0) EncodeLoginPassword(g_Session.login.password, g_Session.login.key, encoded);
    }
    SendVersion(mode);
    const LoginSend sent = SendCreateCharacter(mode, who, fields);
    // The name stays in the field and gets the focus, so the player can correct it. Every failure
    // drops the connection, but only a refusal shows the notice.
    if (sent != LoginSend::kSent) {
        if (sent == LoginSend::kRefused) NoticeSensitiveWord();
        // Refused for a sensitive word: the player can try another name at once.
        busy = 0;
        AbandonConnection();
        CreateUsable();
        FocusName();
    }
    dirty = 1;
}

ImageButton* NewLoginWnd::ButtonAt(PackedPoint point) {
    for (ImageButton* b : buttons)
        if (b->rect.StrictlyContains(PackedX(point), PackedY(point))) return b;
    return nullptr;
}

int NewLoginWnd::OnLButtonDown(uint32_t keyState, PackedPoint point) {
    int px = PackedX(point), py = PackedY(point);
    if (ImageButton* b = ButtonAt(point)) {
        PlayLoginSound(kSoundButton);
        ReleaseInputFocus();
        b->OnMouseDown(keyState, point);
        return 1;
    }
    if (nameField->rect.StrictlyContains(px, py)) {
        FocusName();
        nameField->OnClick(keyState, point);
        return 1;
    }
    // These boxes do not overlap and end at x 231, left of both sex pictures, so a press changes
    // either the occupation or the sex. Such presses return 0, while buttons and the name field
    // return 1.
    for (int i = 0; i < 5; ++i) {
        const Occupation& o = kOccupations[i];
        if (px >= o.x0 && px <= o.x1 && py >= o.y0 && py <= o.y1) SelectOccupation(i);
    }
    // The area follows the size of the loaded picture; 314 plus the width is the first column
    // outside it.
    if (px >= 314 && px < 314 + boy1.width && py >= 280 && py < 280 + boy1.height) SelectSex(1);
    if (px >= 433 && px < 433 + girl1.width && py >= 280 && py < 280 + girl1.height) SelectSex(2);
    return 0;
}

int NewLoginWnd::OnLButtonUp(uint32_t keyState, PackedPoint point) {
    if (ImageButton* b = ButtonAt(point)) {
        b->OnMouseUp(keyState, point);
        return 1;
    }
    return 0;
}

int NewLoginWnd::OnMouseMove(uint32_t keyState, PackedPoint point) {
    if (ImageButton* b = ButtonAt(point)) {
        b->Hover(keyState, point);
        return 1;
    }
    return 0;
}

void NewLoginWnd::Draw(WCanvas* canvas) {
    if (canvas == nullptr) return;
    // The button follows the busy flag on each draw. A button still pressed is left alone, so it
    // is disabled only on a draw after the press has ended.
    if (busy) {
        if (buttons[1]->state != kButtonPressed) buttons[1]->SetEnabled(false);
    } else {
        buttons[1]->SetEnabled(true);
    }
    CurrentPreview().DrawAt(canvas, 400, 255);
    DrawPicture(canvas, hairPictures[sex == 2 ? 1 : 0][hair % 5], 362, 306);
    // The second picture of each pair marks the chosen sex: sex 1 draws boy2 with girl1, sex 2
    // draws boy1 with girl2.
    DrawPicture(canvas, sex == 1 ? boy2 : boy1, 314, 280);
    DrawPicture(canvas, sex == 1 ? girl1 : girl2, 433, 280);
    nameField->DrawAt(canvas, 0, 0, 1);
    // The busy create button shows its own disabled frame, opaque.
    for (ImageButton* b : buttons) b->DrawAt(canvas, 0, 0, 255);
    // Without fonts no description is drawn and the remembered last y keeps its old value.
    if (AppFonts* fonts = LoginScreenFonts())
        descriptionLastY_ = DrawColorText12(canvas, *fonts, 558, 168, Description(), 0xFFFFFF, 214, false).y;
    const Occupation& o = kOccupations[occupation >= 0 && occupation < 5 ? occupation : 0];
    DrawPicture(canvas, highlight[occupation >= 0 && occupation < 5 ? occupation : 0], o.x0, o.y0);
    BeginBackground(canvas);
    DrawPicture(canvas, back, 0, 0);
    EndBackground(canvas);
    dirty = 0;
}

// The height of the description depends on the last draw: a last y of 196 gives 196 - 168 + 14 =
// 42 pixels. A value below 168 counts as a single line of 14.
void NewLoginWnd::ListParts(WindowParts& parts) const {
    GameWindowBase::ListParts(parts);
    static const char* const kButtonNames[10] = {"back",      "create",     "face left", "face right",  "hair left",
                                                 "hair right", "turn left", "turn right", "colour left", "colour right"};
    for (int i = 0; i < 10; ++i) NamePart(parts, *buttons[i], kButtonNames[i]);
    // Each occupation is pressed in its box; the chosen one's highlight lies over its box.
    for (const Occupation& o : kOccupations)
        parts.push_back(AreaPart("occupation", o.x0, o.y0, o.x1 - o.x0 + 1, o.y1 - o.y0 + 1, true));
    const int chosen = occupation >= 0 && occupation < 5 ? occupation : 0;
    const Occupation& o = kOccupations[chosen];
    parts.push_back(PicturePart("occupation highlight", highlight[chosen], o.x0, o.y0));
    parts.push_back(PicturePart("male", boy1, 314, 280));
    parts.push_back(PicturePart("female", girl1, 433, 280));
    parts.push_back(PicturePart("hair", hairPictures[sex == 2 ? 1 : 0][hair % 5], 362, 306));
    parts.push_back(RectPart("name", nameField->rect));
    // The description wraps in 214 pixels, 14 a line.
    parts.push_back(AreaPart("description", 558, 168, 214, std::max(descriptionLastY_ - 168, 0) + 14));
}
