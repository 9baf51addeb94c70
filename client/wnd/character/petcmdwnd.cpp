/*
 * Draws and runs the pet command bar: nine cells for orders, up to three skills of the summoned
 * pet and combat modes, with a small button above that slides the bar away. Presses become
 * messages to the server, sent through ForSelected for the selected pet or for all of them, while
 * skill casts go through the summoned pet's record. LoadSkillSlots links the cells to that record
 * and has to run again when the pet or its skills change. StepFrame advances the slide, the marker
 * and the cooldowns, and Draw shows the state they left.
 */
#include "wnd/character/petcmdwnd.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>

#include "commands/gamecommands.h"
#include "core/clientconfig.h"
#include "core/colortext.h"
#include "core/globals.h"
#include "engine/wmsg.h"
#include "engine/wobject.h"
#include "engine/wprim.h"
#include "engine/wobject.h"
#include "game/shortcutbar.h"
#include "game/hudimages.h"
#include "game/windowcontext.h"
#include "model/gamestores.h"
#include "ui/cursorstate.h"
#include "wnd/character/characterrequests.h"
#include "model/herodata.h"
#include "platform/clock.h"
#include "ui/inputfocus.h"
#include "ui/tooltip.h"
#include "core/appsound.h"
#include "ui/gamescreenparts.h"
#include "ui/noticebox.h"
#include "wnd/itemtext.h"
#include "model/petrecords.h"
#include "world/person.h"

namespace {

// Window offsets, both ends included, of the three skill cells in the middle of the bar.
constexpr int kSkillLeft = 108, kSkillRight = 215;
constexpr int kHideX = 4, kHideY = -10, kHideW = 16, kHideH = 10;
constexpr int kSlideStep = 4;
// Indexed by button, like kTips: three orders, three skill cells, three modes. The skill cells
// have no fixed tip, as OnMouseMove builds theirs from the skill.
const char* const kImages[9] = {"menu/petcmd/attack.tca", "menu/petcmd/follow.tca", "menu/petcmd/wait.tca",
                                "menu/petcmd/blank.tca",  "menu/petcmd/blank.tca",  "menu/petcmd/blank.tca",
                                "menu/petcmd/attmode.tca", "menu/petcmd/defmode.tca", "menu/petcmd/pasmode.tca"};
const char* const kTips[9] = {"攻击（F1）", "跟随（F2）", "待机", nullptr, nullptr, nullptr, "攻击模式", "防御模式", "被动模式"};


// Only ids in these two inclusive ranges get a cell; LoadSkillSlots passes over the pet's other
// skills.
bool ActiveSkill(int32_t id) { return (id >= 580016 && id <= 580028) || (id >= 581020 && id <= 581035); }

void DrawFrame(WCanvas* canvas, const TcaAnimation& a, int frame, int x, int y, int alpha) {
    if (canvas == nullptr) return;
    if (FrameSprite* f = a.Frame(frame)) {
        // The alpha travels as the sprite's user data, so it is set before each draw; the same
        // frame may last have been drawn with another value.
        f->SetUserData(static_cast<uint32_t>(alpha));
        canvas->SetPos(x, y)->Draw(f, kDrawAlpha);
    }
}

void PetCmdBox(WCanvas* canvas, int x, int y, int w, int h, uint16_t colour, int alpha) {
    if (canvas == nullptr || w <= 0 || h <= 0) return;
    WBox box(w, h, colour);
    box.SetUserData(static_cast<uint32_t>(alpha));
    canvas->SetPos(x, y)->Draw(&box, kDrawAlpha);
}

// The number the hero is named by in commands.
int32_t HeroNumber() {
    // The person in the world comes first, and HeroData serves while there is none or its real_id
    // is still 0. The result is 0 when neither is there.
    if (OwnPerson != nullptr && OwnPerson->real_id != 0) return OwnPerson->real_id;
    return g_HeroData != nullptr ? g_HeroData->heroNumber : 0;
}

// The HeroData entry of the summoned own pet, -1 when none.
int SummonedEntry(const PetRecord* record) {
    if (record == nullptr || g_HeroData == nullptr) return -1;
    // Turns a pet book record into an index of HeroData's pets, the numbering selectedPet uses, so
    // that the two can be compared.
    return g_HeroData->FindPet(record->id);
}

}  // namespace

PetCmdWnd::PetCmdWnd(const WindowContext& context) : GameWindowBase(0, 0, kWidth, kCell), context_(context) {
    WindowPackScope pack("petcmd");
    LoadWindowBackground(*this, back_, "menu/petcmd/back0.tcb");
    for (int k = 0; k < 9; ++k) buttons_[k].Load(kImages[k]);
    hideImage_.Load("menu/petcmd/hide.tca");
    showImage_.Load("menu/petcmd/show.tca");
    marker_.Load("menu/petcmd/sel.tca");
    // The background picture covers a single cell and DrawBar lays it nine times, so the width is
    // set to the whole bar's after loading it.
    width = kWidth;
    if (height <= 0) height = kCell;
    Reset(0);
}

PetCmdWnd::~PetCmdWnd() = default;

int PetCmdWnd::Reset(int) {
    shown = 0;
    x = 404;
    y = HomeY();
    // Home is set only once, with both coordinates together; homeX alone tells whether that has
    // happened.
    if (homeX == kUnplaced) {
        homeX = x;
        homeY = y;
    }
    autoCastMark = 0;
    hiding = showing = hidden = 0;
    slideOffset_ = 0;
    slideMove_ = 0;
    LoadSkillSlots();
    dirty = 1;
    return 1;
}

void PetCmdWnd::Show(bool on) {
    if (on) {
        // Opening puts the bar back at its fixed place, at the height that suits the skill bar
        // now, and any slide is dropped so that it appears in full.
        x = 404;
        y = HomeY();
    }
    hiding = showing = hidden = 0;
    slideOffset_ = 0;
    slideMove_ = 0;
    ApplyShow(on, kSoundWindowOpen);
}

// The bar sits lower while the skill bar is slid away.
int PetCmdWnd::HomeY() { return context_.character().SkillBarDown() ? 547 : 502; }

// The strip above the bar is its own only over the hide and show button: elsewhere it lies
// over the windows behind the bar, which keep their presses and hovers there.
bool PetCmdWnd::HitTest(int px, int py) {
    const int wx = px - x, wy = py - y;
    if (wx < 0 || wx > 323 || wy > height) return false;
    if (wy >= 0) return true;
    // With the button at 4 and 16 wide, this accepts wx from 2 to 21, up to 20 pixels above the
    // bar.
    return wy >= -20 && wx >= kHideX - 2 && wx < kHideX + kHideW + 2;
}

void PetCmdWnd::Refresh() {
    const bool any = g_HeroData != nullptr && g_HeroData->petCount > 0;
    // Show is called only on a change, since it would put an open bar back at its place and end
    // its slide. The slots are reloaded either way.
    if (any && !IsVisible()) Show(true);
    if (!any && IsVisible()) Show(false);
    LoadSkillSlots();
}

PetRecord* PetCmdWnd::SummonedRecord() const {
    PetBook& book = context_.stores().pets;
    // A summoned index outside the player's own pets counts as no pet. Callers ask again each time
    // instead of keeping the pointer.
    if (book.summoned < 0 || book.summoned >= book.OwnCount()) return nullptr;
    return &book.At(book.summoned);
}

PetSkillBlock* PetCmdWnd::SlotBlock(int slot) const {
    PetRecord* p = SummonedRecord();
    // slotSkills holds positions in the skill list of the pet that was summoned at the last
    // LoadSkillSlots, with -1 for an empty cell.
    if (p == nullptr || slot < 0 || slot > 2 || slotSkills[slot] < 0) return nullptr;
    return &p->skills[slotSkills[slot]];
}

void PetCmdWnd::LoadSkillSlots() {
    // Emptied first, so that without a summoned pet no icon or index of the previous one remains.
    for (int k = 0; k < 3; ++k) {
        slotIcons_[k].reset();
        slotSkills[k] = -1;
    }
    PetRecord* p = SummonedRecord();
    if (p == nullptr) return;
    int slot = 0;
    // Active skills fill the cells from the left without gaps, and those past the third are left
    // out. If skills 0 and 2 are active and no others, slotSkills becomes 0, 2, -1.
    for (int k = 0; k < PetRecord::kSkills && slot < 3; ++k) {
        if (!ActiveSkill(p->skills[k].skillId)) continue;
        slotSkills[slot] = k;
        slotIcons_[slot] = LoadPetSkillIcon(p->skills[k].skillId, "menu/pic/petperform/%06d.tcb");
        ++slot;
    }
}

void PetCmdWnd::UpdateCooldowns(uint32_t now) {
    for (int k = 0; k < 3; ++k)
        if (PetSkillBlock* b = SlotBlock(k)) AdvancePetCooldown(*b, now);
}


// Calls f on the pets an order is meant for: every filled entry when selectedPet is 99, otherwise
// the one at that index. An entry with id 0 is empty, and -1 selects nothing. The entry is passed
// by reference, so RightOrder's changes stay in HeroData.
template <class F>
void PetCmdWnd::ForSelected(F f) {
    if (g_HeroData == nullptr) return;
    HeroData& h = *g_HeroData;
    if (h.selectedPet == 99) {
        for (SummonedPetEntry& e : h.pets)
            if (e.id != 0) f(e);
    } else if (h.selectedPet >= 0 && h.selectedPet < HeroData::kPets && h.pets[h.selectedPet].id != 0) {
        f(h.pets[h.selectedPet]);
    }
}

void PetCmdWnd::OrderPetsAttack() {
    Person* t = IsSelectedTargetValid() ? SelectedTarget.Get() : nullptr;
    if (t == nullptr || t->id <= 0 || t->if_die != 0) return;
    ForSelected([&](SummonedPetEntry& e) {
        // Players are named by real_id and others by id, with a separate message for each kind.
        if (t->is_player != 0) SendPetOrderOnPlayer(e.id, e.values[1], t->real_id);
        else SendPetOrderOn(e.id, e.values[1], t->id);
    });
}

void PetCmdWnd::OrderPetsFollow() {
    // The order is aimed at the hero, as the person to follow. Unlike RightOrder, the left-button
    // orders leave orderState as it is.
    ForSelected([&](SummonedPetEntry& e) { SendPetOrderOnPlayer(e.id, e.values[2], HeroNumber()); });
}

void PetCmdWnd::OrderPetsWait() {
    ForSelected([&](SummonedPetEntry& e) { SendPetOrderOnPlayer(e.id, e.values[3], HeroNumber()); });
}

void PetCmdWnd::RightOrder(int button) {
    ForSelected([&](SummonedPetEntry& e) {
        switch (button) {
        case kFollow:
            SendPetOrder(e.id, e.values[2]);
            // The entry is updated at once, without waiting for an answer, and DrawBar places its
            // marks from it: orderState 2 is follow and 3 is wait, while combatMode 0 is passive,
            // 1 attack and 2 defence.
            e.orderState = 2;
            break;
        case kWait:
            SendPetOrder(e.id, e.values[3]);
            e.orderState = 3;
            break;
        case kAttackMode:
            SendPetMode(e.id, 1);
            e.combatMode = 1;
            break;
        case kDefenceMode:
            SendPetMode(e.id, 2);
            e.combatMode = 2;
            break;
        case kPassiveMode:
            SendPetMode(e.id, 0);
            e.combatMode = 0;
            break;
        // Leaves only the lambda, so ForSelected still goes on to the next pet. The attack and
        // skill cells end here.
        default: return;
        }
    });
}

// The bar sits on the skill bar; it stays put while that one slides away.
void PetCmdWnd::PressHide() {
    // A press during a slide changes nothing: hiding stops it here, and showing stops it in
    // PressShow.
    if (showing || hidden || hiding || context_.character().SkillBarHiding()) return;
    hiding = 1;
}

void PetCmdWnd::PressShow() {
    if (!hidden || showing || context_.character().SkillBarHiding()) return;
    showing = 1;
    // Cleared at the start of the slide, so the cells are drawn and take presses again while the
    // bar comes back.
    hidden = 0;
}

void PetCmdWnd::StepSlide() {
    slideMove_ = 0;
    if (hiding) {
        slideMove_ = kSlideStep;
        // slideOffset_ measures how far the slide has run, and slideMove_ is the shift Draw
        // applies in this frame. With a height of 38 the bar counts as hidden after ten steps,
        // when the offset reaches 40.
        slideOffset_ += kSlideStep;
        if (slideOffset_ >= height) {
            hiding = 0;
            hidden = 1;
        }
        dirty = 1;
    } else if (showing) {
        slideMove_ = -kSlideStep;
        slideOffset_ -= kSlideStep;
        if (slideOffset_ <= 0) {
            // Takes back any overshoot: from an offset of 2 the step gives -2, and the move
            // becomes -4 + 2 = -2.
            slideMove_ -= slideOffset_;
            slideOffset_ = 0;
            showing = 0;
        }
        dirty = 1;
    }
}

void PetCmdWnd::StepFrame(uint32_t now) {
    StepSlide();
    if (hidden) return;
    const int32_t sel = g_HeroData != nullptr ? g_HeroData->selectedPet : -1;
    if (sel != -1 && sel != 99 && g_HeroData != nullptr && sel < HeroData::kPets) {
        const int frames = marker_.frameCount > 0 ? marker_.frameCount : 1;
        // Each marker frame lasts three steps: with 4 frames the counter runs from 0 to 11 and
        // DrawBar divides it by 3. Counting at least one frame keeps the modulus above zero.
        frameCounter = (frameCounter + 1) % (3 * frames);
    }
    UpdateCooldowns(now);
}

void PetCmdWnd::CastSlot(int slot) {
    PetSkillBlock* b = SlotBlock(slot);
    if (b == nullptr || b->skillId == 0 || b->cooldown != 0) return;
    switch (b->kind) {
    case 1: {
        Person* t = IsSelectedTargetValid() ? SelectedTarget.Get() : nullptr;
        if (t == nullptr) {
            // With no target chosen the cast waits on the cursor for one. A target that is dead or
            // may not be attacked ends the cast instead, without changing the cursor.
            context_.cursor().SetMode(CursorMode::kTargeted, PendingPetCast(b->skillId));
            return;
        }
        if (t->if_die != 0 || t->id <= 0 || !context_.character().IsAttackable(*t)) return;
        if (t->is_player != 0) SendPetCastOnPlayer(b->skillId, t->real_id);
        else SendPetCastOn(b->skillId, t->id);
        break;
    }
    case 2:
        SendPetCast(b->skillId);
        break;
    case 3:
        context_.cursor().SetMode(CursorMode::kGroundTarget, PendingPetCast(b->skillId));
        return;
    default: return;
    }
    // Reached only when a cast was sent above; those left to the cursor return earlier without a
    // notice.
    TimedNotice(b->name);
}

int PetCmdWnd::OnLButtonDown(uint32_t, PackedPoint point) {
    const int wx = PackedX(point) - x, wy = PackedY(point) - y;
    pressed_ = -1;
    if (wx >= kHideX && wx < kHideX + kHideW && wy >= kHideY && wy < kHideY + kHideH) {
        PlaySoundEffect(kSoundButton);
        ReleaseInputFocus();
        // Tested before the hidden check, since this button is the only way to bring the bar back
        // by a press.
        if (hidden || showing) PressShow();
        else PressHide();
        return 1;
    }
    if (hidden) return 0;
    if (wy >= 0 && wy <= height && wx >= kSkillLeft && wx <= kSkillRight) {
        if (SummonedRecord() == nullptr) return 1;
        int slot = (wx - kSkillLeft) / kCell;
        // Keeps the last pixels of the range in the third cell: with cells 36 wide, offset 215
        // gives 107 / 36 = 2 already, but narrower cells could give 3.
        if (slot > 2) slot = 2;
        CastSlot(slot);
        return 1;
    }
    if (wy >= 1 && wy < 34 && wx >= 1 && wx <= 323 && (wx - 1) % kCell < 33) {
        // Only remembered here: the order is given on release, whereas a skill is cast on the
        // press itself. The 33 leaves out the gap between the button faces.
        pressed_ = (wx - 1) / kCell;
        return 1;
    }
    return wy >= 0 && wy <= height && wx >= 0 && wx <= 323;
}

int PetCmdWnd::OnLButtonUp(uint32_t, PackedPoint point) {
    const int wx = PackedX(point) - x, wy = PackedY(point) - y;
    const int was = pressed_;
    pressed_ = -1;
    // The release must fall in the cell that was pressed, so dragging off a button cancels its
    // order. The gap to the right of the face still counts as that cell.
    if (was < 0 || wy < 1 || wy >= 34 || wx < 1 || (wx - 1) / kCell != was) return 1;
    switch (was) {
    case kAttack: OrderPetsAttack(); break;
    case kFollow: OrderPetsFollow(); break;
    case kWait: OrderPetsWait(); break;
    default: break;
    }
    return 1;
}

int PetCmdWnd::OnRButtonUp(uint32_t, PackedPoint point) {
    const int wx = PackedX(point) - x, wy = PackedY(point) - y;
    return !hidden && wy >= 0 && wy <= height && wx >= 0 && wx <= 323 ? 1 : 0;
}

int PetCmdWnd::OnRButtonDown(uint32_t, PackedPoint point) {
    const int wx = PackedX(point) - x, wy = PackedY(point) - y;
    if (hidden || wy < 0 || wy > height || wx < 0 || wx > 323) return 0;
    if (wx >= kSkillLeft && wx <= kSkillRight) {
        PetRecord* p = SummonedRecord();
        if (p == nullptr) return 0;
        int slot = (wx - kSkillLeft) / kCell;
        if (slot > 2) slot = 2;
        // The mark is the skill's button index, slot + 3, so the second slot gives 4. A press on
        // the marked skill while autoCastFlag is set turns auto-casting off by sending skill 0;
        // otherwise the pressed skill is sent, and an empty slot sends nothing.
        if (autoCastMark == slot + 3 && autoCastFlag != 0) {
            autoCastMark = 0;
            SendPetAutoSkill(p->id, 0);
        } else if (PetSkillBlock* b = SlotBlock(slot)) {
            autoCastMark = slot + 3;
            SendPetAutoSkill(p->id, b->skillId);
        }
        return 1;
    }
    if (wy >= 1 && wy < 34 && (wx - 1) % kCell < 33) {
        RightOrder((wx - 1) / kCell);
        return 1;
    }
    return 0;
}

int PetCmdWnd::OnKey(uint32_t key, uint32_t) {
    // VK_F1 + 1 is F2. The answer is 0 when an order key was handled and 1 when the key was left
    // alone.
    if (g_ClientConfig.CheckMap != 0 || (key != VK_F1 && key != VK_F1 + 1)) return 1;
    if (key == VK_F1) OrderPetsAttack();
    else OrderPetsFollow();
    return 0;
}

int PetCmdWnd::OnMouseMove(uint32_t, PackedPoint point) {
    const int wx = PackedX(point) - x, wy = PackedY(point) - y;
    const bool inside = wy >= 0 && wy <= height && wx >= 0 && wx <= 323;
    if (inside && !IsHeld(context_.cursor().Mode())) context_.cursor().CancelMode();
    PetRecord* p = SummonedRecord();
    // Skill tips appear only while the summoned pet is itself the selected one, so not when 99
    // selects them all.
    if (inside && !hidden && p != nullptr && wx >= kSkillLeft && wx <= kSkillRight && g_HeroData != nullptr &&
        g_HeroData->selectedPet == SummonedEntry(p)) {
        int slot = (wx - kSkillLeft) / kCell;
        if (slot > 2) slot = 2;
        PetSkillBlock* b = SlotBlock(slot);
        if (b != nullptr && b->skillId != 0) {
            const int32_t skill = b->skillId;
            // The description is asked for when due, and until it is known the tip shows the name
            // over an empty line. The lambda copies the skill id, so it does not depend on the
            // record.
            AskDescriptionIfDue(b->text, sizeof b->text, CalendarTime(), [skill] { SendDescribePetSkill(skill); });
            char tip[600];
            std::snprintf(tip, sizeof tip, "%s\n%s", b->name, DescriptionKnown(b->text) ? b->text : "");
            ShowGameTooltip(tip, x + kSkillLeft + kCell * slot, y - 20);
        }
        return 1;
    }
    // The tip's area is two pixels wider on each side than the area that takes the press.
    if (wx >= kHideX - 2 && wx < kHideX + kHideW + 2 && wy >= kHideY - 2 && wy < kHideY + kHideH + 2) {
        ShowGameTooltip(hidden || showing ? "显示" : "隐藏", x + kHideX + kHideW + 4, y + kHideY);
        return 1;
    }
    if (!hidden && wy >= 1 && wy < 34 && wx >= 1 && wx <= 323 && (wx - 1) % kCell < 33) {
        if (const char* tip = kTips[(wx - 1) / kCell]) ShowGameTooltip(tip, x + 1 + kCell * ((wx - 1) / kCell), y - 20);
        return 1;
    }
    return inside ? 1 : 0;
}

void PetCmdWnd::Draw(WCanvas* canvas) {
    const int32_t place = y;
    // DrawBar places everything from y, so y is shifted for the drawing alone and then put back;
    // hit tests keep using the resting place.
    y += slideMove_;
    DrawBar(canvas);
    y = place;
}

void PetCmdWnd::DrawBar(WCanvas* canvas) {
    // The canvas keeps what is drawn first in front: marks, numbers, icons, then the cells.
    const TcaAnimation& toggle = hidden || showing ? showImage_ : hideImage_;
    if (toggle.frameCount > 0) DrawFrame(canvas, toggle, 0, x + kHideX, y + kHideY, 255);
    else PetCmdBox(canvas, x + kHideX, y + kHideY, kHideW, kHideH, hidden ? 0x07E0 : 0xFFE0, 200);
    if (hidden) return;
    const int32_t sel = g_HeroData != nullptr ? g_HeroData->selectedPet : -1;
    PetRecord* p = SummonedRecord();
    // The sel >= 0 test keeps a pet missing from HeroData, which gives -1, from matching a
    // selection of -1.
    const bool summonedSelected = p != nullptr && sel >= 0 && sel == SummonedEntry(p);
    if (sel != -1 && sel != 99 && g_HeroData != nullptr && sel < HeroData::kPets) {
        const SummonedPetEntry& e = g_HeroData->pets[sel];
        const int f = frameCounter / 3;
        auto mark = [&](int button) {
            const int mx = button >= 0 ? x + 1 + kCell * button : x, my = button >= 0 ? y + 1 : y;
            if (marker_.frameCount > 0) {
                DrawFrame(canvas, marker_, f, mx, my, 255);
            } else {
                PetCmdBox(canvas, mx, my, 33, 2, 0xFFE0, 255);
                // Two bars stand in for a missing marker picture; 31 + 2 puts the lower one at the
                // bottom edge of the 33-pixel face.
                PetCmdBox(canvas, mx, my + 31, 33, 2, 0xFFE0, 255);
            }
        };
        // A combatMode outside 0 to 2 gives -1, which mark draws at the bar's own corner instead
        // of on a button.
        mark(e.combatMode == 0 ? kPassiveMode : e.combatMode == 1 ? kAttackMode : e.combatMode == 2 ? kDefenceMode : -1);
        mark(e.orderState == 2 ? kFollow : e.orderState == 3 ? kWait : kAttack);
        if (autoCastFlag != 0 && autoCastMark >= 3 && autoCastMark <= 5 && slotIcons_[autoCastMark - 3] &&
            summonedSelected)
            mark(autoCastMark);
    }
    if (summonedSelected && canvas != nullptr) {
        const uint32_t now = timeGetTime();
        for (int k = 0; k < 3; ++k) {
            PetSkillBlock* b = SlotBlock(k);
            int seconds = 0, frame = 0;
            if (b == nullptr || !PetCooldownFace(*b, now, &seconds, &frame)) continue;
            const int cx = x + kSkillLeft + kCell * k;
            char text[16];
            std::snprintf(text, sizeof text, "%d", seconds);
            if (g_AppFonts != nullptr) {
                // The red digits are drawn first and so lie over the black ones, which show one
                // pixel down and right as a shadow. The freeze picture follows and lies under
                // both.
                DrawColorText14(canvas, *g_AppFonts, cx + 10, y + 10, text, 0xFF0000, 0, true);
                DrawColorText14(canvas, *g_AppFonts, cx + 11, y + 11, text, 0x000000, 0, true);
            }
            if (const HudImages* hud = context_.character().HudPictures())
                DrawFreeze(canvas, hud->freeze, std::min(frame, 146), cx, y, 255);
        }
    }
    for (int k = 0; k < 9; ++k) {
        const int bx = x + 1 + kCell * k, by = y + 1;
        if (k >= kSkill1 && k <= kSkill3 && summonedSelected && slotIcons_[k - kSkill1] &&
            slotIcons_[k - kSkill1]->IsLoaded()) {
            DrawPicture(canvas, *slotIcons_[k - kSkill1], bx, by);
        } else if (sel == -1) {
            // With nothing selected, every cell shows the first skill cell's blank picture.
            DrawFrame(canvas, buttons_[kSkill1], 0, bx, by, 200);
        } else {
            DrawFrame(canvas, buttons_[k], 0, bx, by, 200);
        }
    }
    for (int k = 0; k < 9; ++k) {
        if (back_.IsLoaded()) DrawPicture(canvas, back_, x + kCell * k, y);
        else PetCmdBox(canvas, x + kCell * k, y, kCell - 1, kCell, 0x2945, 220);
    }
}
