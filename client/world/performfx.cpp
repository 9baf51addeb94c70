/*
 * Starts, places and draws the effects of performs. Flying and standing effects become persons
 * taken from the shared table and filed in the map's tile index, with their facing and pixel steps
 * worked out once at the launch. Placed effects and ambient persons are kept here in two lists
 * sorted by y - x, which the draw functions walk from the front while removing what has ended or
 * is too far away. Animations come either from the perform cache by slot value or, for the fixed
 * effects, from a table that loads each one on first use and holds it until ReleasePerformEffects.
 */
#include "world/performfx.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <memory>

#include "core/appsound.h"
#include "core/tcimage.h"
#include "engine/wcanvas.h"
#include "engine/wfile.h"
#include "engine/wsound.h"
#include "platform/winpath.h"
#include "platform/winrand.h"
#include "world/gamemap.h"
#include "world/performcache.h"
#include "world/person.h"
#include "world/personaction.h"

int FixedPerformEffectSlot(int32_t effectId) {
    for (int i = 0; i < kFixedPerformEffects; ++i)
        if (kFixedPerformEffectIds[i] == effectId) return i;
    return -1;
}

int MissileFacing(int dx, int dy, int current) {
    if (dx == 0) {
        if (dy > 0) return 3;
        if (dy < 0) return 7;
        return current;
    }
    if (dy == 0) return dx > 0 ? 5 : 1;
    // 64-bit: a long flight's dy x 100 does not fit an int32.
    int64_t t = static_cast<int64_t>(dy) * 100 / dx;
    // The division cuts toward zero, so a flight more than 100 times as wide as it is high lands
    // here and keeps the current facing.
    if (t == 0) return current;
    if (dy > 0) {
        if (t > 0 && t < 41) return 5;
        if (t >= 41 && t < 241) return 4;
        if (t >= 241 || t <= -241) return 3;
        if (t > -241 && t < -41) return 2;
        return 1;  // -41 <= t < 0
    }
    if (t > 0 && t < 41) return 1;
    if (t >= 41 && t < 241) return 0;
    if (t >= 241 || t <= -241) return 7;
    if (t > -241 && t < -41) return 6;
    return 5;  // -41 <= t < 0
}

// Works in whole tenths of the direction cosines, so the steps are coarse. For dx 480 and dy 160,
// cx is 9 and cy is 3; a straight flight then steps 31 and -10 pixels, an arc 23 and -7.
MissileMotion ComputeMissileMotion(int dx, int dy, bool arc) {
    MissileMotion m;
    const double d2 = static_cast<double>(dx) * dx + static_cast<double>(dy) * dy;
    // Equal ends have no direction, and the divisions below need d2 above zero.
    if (d2 <= 0) return m;
    // Ten times the direction cosines, rounded down (the square root of the whole quotient
    // rounds down to the same integer as that of the rounded-down quotient).
    const int32_t cx = static_cast<int32_t>(std::floor(std::sqrt(static_cast<double>(dx) * dx * 100.0 / d2)));
    const int32_t cy = static_cast<int32_t>(std::floor(std::sqrt(static_cast<double>(dy) * dy * 100.0 / d2)));
    const int speed = arc ? 26 : 35;
    m.stepX = cx * speed / 10;
    m.stepY = cy * speed / 10;
    if (dx < 0) m.stepX = -m.stepX;
    // Cell y grows upward while DrawPass places higher cells further up the screen, so stepY takes
    // the sign opposite to dy.
    if (dy > 0) m.stepY = -m.stepY;
    if (!arc) return m;
    m.arc = true;
    // A vertical flight is flagged as an arc, but its four arc values stay as MissileMotion sets
    // them up.
    if (dx == 0) return m;
    const int64_t product = static_cast<int64_t>(dx) * dy;
    // Only the sign is used: it tells whether the flight rises or falls to the right. The product
    // is 64-bit because two pixel distances can exceed an int32.
    m.arcA = cy * 26 / 10;
    if (product > 0) m.arcA = -m.arcA;
    m.arcB = -(cx * 26 / 10);
    // This is 1352 divided by the distance, rounded down. With dx 480 and dy 160 the distance is
    // about 506 and k is 2, giving arcP 0 and arcQ 1; beyond 1352 pixels both are 0.
    const int32_t k = static_cast<int32_t>(std::floor(std::sqrt(1827904.0 / d2)));
    m.arcP = k * cy / 10;
    if (product < 0) m.arcP = -m.arcP;
    m.arcQ = k * cx / 10;
    return m;
}

// Turns a direction digit into the facing numbers MissileFacing uses: '1' right becomes 5, '7' up
// becomes 3. Any value outside 1 to 8 counts as 1.
int CastFacing(int digit) {
    static const int kFacing[8] = {5, 6, 7, 0, 1, 2, 3, 4};
    if (digit < 1 || digit > 8) digit = 1;
    return kFacing[digit - 1];
}

void EffectList::Update(int32_t slot, int x, int y, int mode, int layer, int framesPerImage) {
    if (mode == 0) {
        for (EffectNode& n : nodes_) {
            if (n.cellX == x && n.cellY == y && n.slot == slot) {
                n.mode = 1;
                // Pushes the counter past the last image. DrawPass pulls it back to the start of
                // that image, so with 8 images of 3 frames it becomes 21, the last image shows for
                // three more passes, and mode 1 then lets the node go.
                n.counter = 10000;
                n.followUp = 0;
            }
        }
        return;
    }
    if (nodes_.size() >= kMaxNodes) return;
    EffectNode node;
    node.slot = slot;
    node.cellX = x;
    node.cellY = y;
    node.layer = layer;
    node.mode = mode;
    node.framesPerImage = framesPerImage;
    node.counter = 0;
    node.followUp = -1;
    // Sorted by rising y - x; a new node goes behind those with an equal key and is therefore
    // drawn after them.
    const int64_t order = static_cast<int64_t>(y) - x;
    auto it = nodes_.begin();
    while (it != nodes_.end() && static_cast<int64_t>(it->cellY) - it->cellX <= order) ++it;
    nodes_.insert(it, node);
}

// A node advances only in the pass that matches its layer, so each frame needs one call with above
// false and one with above true. A null canvas still moves the counters on.
void EffectList::DrawPass(WCanvas* canvas, bool above, int wx, int wy, int hx, int hy) {
    for (size_t i = 0; i < nodes_.size();) {
        EffectNode& n = nodes_[i];
        if ((n.layer > 1) != above) {
            ++i;
            continue;
        }
        // The lookup also renews the slot's time stamp, which keeps the frames of a shown effect
        // from being dropped. A null animation counts as zero frames, so the node ends in this
        // pass unless a follow-up is set.
        const TcaAnimation* a = PerformAnimation(n.slot);
        const int per = std::max(n.framesPerImage, 1);
        const int frames = a != nullptr ? a->frameCount : 0;
        if (frames > 0) {
            int image = n.counter / per;
            if (image >= frames) {
                image = frames - 1;
                n.counter = image * per;
            }
            if (canvas != nullptr) {
                if (FrameSprite* s = a->Frame(image); s != nullptr && s->IsValid()) {
                    // A cell is 48 by 32 pixels: one column to the right adds 48, one row up takes
                    // 32 away.
                    const int x = wx + (n.cellX - hx) * 48 + HeroView::kScreenX, y = wy + (hy - n.cellY) * 32 + 314;
                    canvas->SetPos(x - s->GetX(), y - s->GetY())->Draw(s, kDrawNormal);
                }
            }
        }
        ++n.counter;
        if (n.counter / per < frames) {
            ++i;
            continue;
        }
        // Both -1 and 0 mean no follow-up. It is cleared once started, so it plays a single time
        // unless the node's mode is 2, which repeats it.
        if (n.followUp != -1 && n.followUp != 0) {
            n.slot = AcquirePerformAnimation(n.followUp);
            n.counter = 0;
            n.followUp = -1;
            ++i;
        } else if (n.mode == 2 && frames > 0) {
            n.counter = 0;
            ++i;
        } else {
            // The next node moves into index i, so i must not advance; n is no longer valid after
            // this.
            nodes_.erase(nodes_.begin() + static_cast<std::ptrdiff_t>(i));
        }
    }
}

// ---- Spawning ----

namespace {
EffectList g_placedEffects;
// The persons are not owned here. One that goes away elsewhere has to be taken out through
// ForgetAmbientPerson, or the list keeps a stale pointer.
std::vector<Person*> g_ambient;
int g_ambientCount = 0;
std::unique_ptr<TcpAnimation> g_fixed[kFixedPerformEffects];

// A cell moved by a few cells; the ends of the int range stay there (such cells lie
// outside every map and are ignored by the filing).
int Offset(int v, int by) {
    return static_cast<int>(std::clamp<long long>(static_cast<long long>(v) + by, INT_MIN, INT_MAX));
}

uint32_t GameFrameCounter() { return g_GameFrameCounter; }

bool Probe(const char* path) {
    std::FILE* f = OpenFile(path, "rb");
    if (f == nullptr) return false;
    std::fclose(f);
    return true;
}

// Id -1 marks the person as gone, the same value FarOrGone tests. ForgetAmbientPerson, by
// contrast, leaves the person itself untouched.
void DropAmbientNode(size_t i) {
    if (g_ambientCount > 0) --g_ambientCount;
    g_ambient[i]->id = -1;
    g_ambient.erase(g_ambient.begin() + static_cast<std::ptrdiff_t>(i));
}

// Without an own person no distance can be taken, so only the id decides. The differences are
// 64-bit because cells may lie at the ends of the int range.
bool FarOrGone(const Person* p) {
    if (p->id == -1) return true;
    if (OwnPerson == nullptr) return false;
    return std::llabs(static_cast<long long>(p->x) - OwnPerson->x) >= 30 ||
           std::llabs(static_cast<long long>(p->y) - OwnPerson->y) >= 30;
}

// The fixed effect of a slot: id stored, animation loaded, launch sound.
void StartFixedEffect(Person* p, int slot, int32_t effectId) {
    // Here -2 stands where other effects keep a cache slot value; the effect id goes into
    // groundPicture instead.
    p->magic[0] = -2;
    p->groundPicture = effectId;
    FixedPerformAnimation(slot);
    PlayPerformSound(p, 1, effectId);
}
}  // namespace

EffectList& PlacedEffects() { return g_placedEffects; }

TcpAnimation* FixedPerformAnimation(int slot) {
    if (slot < 0 || slot >= kFixedPerformEffects) return nullptr;
    // The object is stored before loading, so later calls return it without opening the data file
    // again, whatever Load gave.
    if (!g_fixed[slot]) {
        g_fixed[slot] = std::make_unique<TcpAnimation>();
        WFile::OpenDataFile("perform.dat");
        char path[40];
        std::snprintf(path, sizeof path, "perform/%d.tcp", static_cast<int>(kFixedPerformEffectIds[slot]));
        g_fixed[slot]->Load(path);
        WFile::CloseDataFile("perform.dat");
    }
    return g_fixed[slot].get();
}

void ForgetAmbientPerson(const Person* person) {
    for (size_t i = 0; i < g_ambient.size();) {
        if (g_ambient[i] == person) {
            if (g_ambientCount > 0) --g_ambientCount;
            g_ambient.erase(g_ambient.begin() + static_cast<std::ptrdiff_t>(i));
        } else {
            ++i;
        }
    }
}

void PlayPerformSound(Person* person, int mode, int32_t performId) {
    if (SoundSwitchedOff()) return;
    if (person == nullptr || person->sound == nullptr) return;
    char path[40];
    std::snprintf(path, sizeof path, "music/pf/%d.mp3", static_cast<int>(performId));
    // Leaving here keeps the person's current music playing, as it is replaced only after the new
    // one has opened.
    if (!Probe(path)) return;
    WMusic* m = person->sound->OpenMusic(path);
    if (m == nullptr) return;
    // Kept by the person only so that it sounds to its end and is freed with the person.
    delete person->music;
    person->music = m;
    if (mode == 1 || mode == 2)
        m->Play(mode);
    else
        m->Stop();
}

void SpawnMissileEffect(int32_t ownerId, int fromX, int fromY, int toX, int toY, int32_t effectId, int32_t value1,
                        int32_t value2, int32_t value3, int32_t value4, int arc) {
    // Tested before a person is taken, since a flight needs a direction.
    if (fromX == toX && fromY == toY) return;
    Person* p = TakeFreePersonSlot();
    if (p == nullptr) return;
    p->id = 0;
    p->iFlag = kPersonFlyingEffect;
    p->startX = p->x = fromX;
    p->startY = p->y = fromY;
    p->end_x = toX;
    p->end_y = toY;
    const int fixed = FixedPerformEffectSlot(effectId);
    if (fixed >= 0)
        StartFixedEffect(p, fixed, effectId);
    else
        p->magic[0] = AcquirePerformAnimation(effectId);
    // Cell distances in pixels; 64-bit products keep far cells from overflowing.
    const long long dx = (static_cast<long long>(toX) - fromX) * 48;
    const long long dy = (static_cast<long long>(toY) - fromY) * 32;
    const int dxi = static_cast<int>(std::clamp<long long>(dx, INT32_MIN / 2, INT32_MAX / 2));
    const int dyi = static_cast<int>(std::clamp<long long>(dy, INT32_MIN / 2, INT32_MAX / 2));
    p->LastDir = MissileFacing(dxi, dyi, p->LastDir);
    const MissileMotion m = ComputeMissileMotion(dxi, dyi, arc != 0);
    p->stepX = m.stepX;
    p->stepY = m.stepY;
    p->arc = m.arc ? 1 : 0;
    p->arcA = m.arcA;
    p->arcB = m.arcB;
    p->arcP = m.arcP;
    p->arcQ = m.arcQ;
    p->progress[0] = p->progress[1] = 0;
    p->ownerId = ownerId;
    p->effectValue[0] = value1;
    p->effectValue[1] = value2;
    p->effectValue[2] = value3;
    p->effectValue[3] = value4;
    if (g_GameMap == nullptr) return;
    // Cached effects, and fixed ones flying upward, are filed under the launch cell. Fixed ones
    // flying level or downward go five rows lower: from y 40 they are filed under 35.
    if (fixed < 0 || toY > fromY)
        g_GameMap->MoveInTileIndex(fromX, fromY, p, 2);
    else
        g_GameMap->MoveInTileIndex(fromX, Offset(fromY, -5), p, 2);
}

void SpawnCastEffect(int32_t personId, int x, int y, int digit, int32_t effectId, int32_t value1, int32_t value2,
                     int32_t value3, int32_t value4) {
    Person* p = TakeFreePersonSlot();
    if (p == nullptr) return;
    p->id = 0;
    p->iFlag = kPersonStandingEffect;
    p->startX = p->end_x = p->x = x;
    p->startY = p->end_y = p->y = y;
    const int fixed = FixedPerformEffectSlot(effectId);
    if (fixed < 0) return;  // only the fixed effects stand; the slot stays taken
    StartFixedEffect(p, fixed, effectId);
    // Corrected before the filing test below as well: a digit of 0 becomes 1 and so takes the cell
    // five rows lower.
    if (digit < 1 || digit > 8) digit = 1;
    const int facing = CastFacing(digit);
    if (Person* caster = FindPersonById(personId); caster != nullptr) caster->LastDir = facing;
    p->LastDir = facing;
    p->progress[0] = p->progress[1] = 0;
    p->ownerId = personId;
    p->effectValue[0] = value1;
    p->effectValue[1] = value2;
    p->effectValue[2] = value3;
    p->effectValue[3] = value4;
    if (g_GameMap == nullptr) return;
    if (digit >= 3 && digit <= 5)
        g_GameMap->MoveInTileIndex(x, y, p, 2);
    else
        g_GameMap->MoveInTileIndex(x, Offset(y, -5), p, 2);
}

// Nodes are matched by slot value, so the id is acquired even for mode 0, which ends an effect.
void UpdateEffectList(int x, int y, int32_t effectId, int mode, int value, int state) {
    // The record's two bytes: the layer, then the frames each image stays.
    g_placedEffects.Update(AcquirePerformAnimation(effectId), x, y, mode, value, state);
}

const std::vector<Person*>& AmbientPersons() { return g_ambient; }
int AmbientCount() { return g_ambientCount; }

void SpawnAmbientPerson(int variant) {
    if (variant < 0) return;
    Person* p = TakeFreePersonSlot();
    if (p == nullptr || variant < 50 || OwnPerson == nullptr) return;
    p->Reset();
    p->id = 0;
    p->iFlag = kPersonOther;
    p->cloth = 100;
    p->hair = variant;
    p->if_blit = GameFrameCounter();
    p->LoadAppearance();
    // The id was set to 0 above, so -1 here comes from LoadAppearance, and the person is not
    // listed.
    if (p->id == -1) return;
    const int X = OwnPerson->x, Y = OwnPerson->y;
    int x = X, y = Y;
    // Picks one of four sides, 13 cells from the own person, with a sideways shift of -10 to 9, or
    // 0 to 19 in the last case. All of these lie within the 30 cells FarOrGone allows.
    switch (win::rand() % 4) {
        case 0: x = Offset(X, -13); y = Offset(Y, win::rand() % 20 - 10); break;
        case 1: x = Offset(X, 13); y = Offset(Y, win::rand() % 20 - 10); break;
        case 2: x = Offset(X, win::rand() % 20 - 10); y = Offset(Y, -13); break;
        default: x = Offset(X, win::rand() % 20); y = Offset(Y, 13); break;
    }
    p->x = p->startX = x;
    p->y = p->startY = y;
    p->status = 0;
    p->LastDir = win::rand() % 8;
    // The same y - x order as the placed effects, with equals behind earlier entries.
    const long long order = static_cast<long long>(y) - x;
    auto it = g_ambient.begin();
    while (it != g_ambient.end() && static_cast<long long>((*it)->y) - (*it)->x <= order) ++it;
    g_ambient.insert(it, p);
    ++g_ambientCount;
}

void PruneNearPersons() {
    for (size_t i = 0; i < g_ambient.size();) {
        if (FarOrGone(g_ambient[i]))
            DropAmbientNode(i);
        else
            ++i;
    }
}

// Flag 0 draws persons of status 8, other flags those of status 1. A newly spawned person has
// status 0 and is skipped by both until its status changes. The range test follows the drawing, so
// a person leaving the range is still drawn once.
void DrawNearPersons(WCanvas* canvas, int x, int flag) {
    const int32_t wanted = flag == 0 ? 8 : 1;
    for (size_t i = 0; i < g_ambient.size();) {
        Person* p = g_ambient[i];
        if (p->status != wanted) {
            ++i;
            continue;
        }
        p->if_blit = GameFrameCounter();
        p->Draw(canvas, x);
        if (FarOrGone(p))
            DropAmbientNode(i);
        else
            ++i;
    }
}

// Clears only the list of ambient persons, not the persons, but deletes the fixed animations, so
// pointers from FixedPerformAnimation end here.
void ReleasePerformEffects() {
    g_placedEffects.Clear();
    g_ambient.clear();
    g_ambientCount = 0;
    for (auto& a : g_fixed) a.reset();
}
