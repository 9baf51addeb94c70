#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>

#include "core/globals.h"
#include "world/person.h"

class AppFonts;
class HeroData;
class Person;
class TcaAnimation;
class TeamRoster;
class WCanvas;
class WObject;

// What the person drawing borrows from the game screen each frame: its pictures (null
// draws nothing of that piece) and the switches of the screen. The game screen owns one,
// lends it as g_PersonDrawing (core/globals.h) while it exists and fills it before the
// scene is drawn; tests lend one of their own.
class EmoteTable;

struct PersonDrawContext {
    static constexpr int kDigitSets = 7;
    static constexpr int kDigitSizes = 4;
    static constexpr int kBubblePieces = 9;

    AppFonts* fonts = nullptr;
    const WObject* footMarker = nullptr;            // under every figure but ambient objects
    const TcaAnimation* hoverAttackable = nullptr;  // hover marker of persons one may attack
    const TcaAnimation* hoverOther = nullptr;       // hover marker of everybody else
    const TcaAnimation* highlightMarker = nullptr;
    const TcaAnimation* flashAnimation = nullptr;   // the flash slots' animation
    // The two shine animations over ground items, and the animations of the animated
    // item pictures 152271..152281.
    const TcaAnimation* itemShine[2] = {};
    static constexpr int32_t kFirstAnimatedItem = 152271;
    static constexpr int kAnimatedItems = 11;
    const TcaAnimation* animatedItems[kAnimatedItems] = {};
    // Each strip holds "+", "-", "0".."9" as frames 0..11.
    const TcaAnimation* digits[kDigitSets][kDigitSizes] = {};
    // Bubble pieces in the order top-left, top, top-right, left, middle, right,
    // bottom-left, bottom, bottom-right; missing pieces leave the bubble plain.
    const WObject* bubble[kBubblePieces] = {};
    const EmoteTable* emotes = nullptr;  // the "#NN" pictures of speech bubbles
    const TeamRoster* roster = nullptr;  // the party: a listed player comes into view as a member
    uint8_t playersShown = 1;   // F11
    uint8_t monsterLabels = 1;  // Shift+F9: names of every person
    uint8_t altHeld = 0;
    uint8_t signsShown = 1;     // the settings window's signature option
    uint8_t alternativeModels = 0;
    // The own hero's rising experience gain (four digit sizes and the mark beside them) and
    // its level-up animation; each plays for 100 draws of the hero.
    const TcaAnimation* gainDigits[4] = {};
    const TcaAnimation* gainMark = nullptr;
    const TcaAnimation* levelUp = nullptr;
    int gainAge = 0, levelUpAge = 0;
    int petGainAge = 0;  // the own pets' rising experience gain, shared by them
};
// The context lent (g_PersonDrawing), or one that lends nothing when none is.
const PersonDrawContext& PersonDrawing();

// The screen point a person stands on: the hero at (430, 302) plus the view origin,
// everybody else relative to the hero's cell plus the view base and its step offset.
void PersonFigurePoint(const Person& person, int* x, int* y);

// The ground copy of a figure's low effects (layers 0 and 1) that the direct ground drawing
// lays under the scene: each loaded perform animation 9 clock units behind, at the figure's
// point. Removed persons and ground items have none.
void DrawGroundLevelEffects(WCanvas* canvas, const Person& person);

// NPCs never; in PK modes other than 0 and 1 everybody; else all but the own team.
bool IsAttackablePerson(const Person& person, const HeroData* hero);

// Name colour (0xRRGGBB) of a figure by its class, player flag and custom colour.
uint32_t PersonNameColour(const Person& person);

// Length of the title without its colour codes: ESC followed by a letter, "[" or "]"
// counts two bytes less.
int TitleVisibleLength(const Person& person);

// Floating numbers: alpha and digit strip size of a number of age t.
int FloatingNumberAlpha(int age);
int FloatingNumberSize(int age);

// Marks the first free flash slot and returns its index; 10 when every slot is busy.
int StartFlash(Person& person);

// Measures speechText into speechLines, speechWidth (7-pixel units) and the tall-line
// flags; emote codes 88..99 are neutralised first ("#" becomes "0").
void LayoutSpeechText(Person& person);

// A bubble line as drawn within `limit` pixels (7 a byte, 14 a GBK character, colour
// codes none): what would pass the limit is cut and ".." put in its place.
std::string CutSpeechLine(const std::string& text, int limit);

// Signatures: the shown form (whole when expanded or shorter than 16 bytes, else the
// first 8 characters and "..."), measured into signLines and signWidth.
void LayoutSign(Person& person, bool expanded);
void MeasureSign(Person& person);
// A screen point inside the sign box its last drawing stored (edges included) expands the
// sign and answers true; any other point shortens it and answers false.
bool HitTestSign(Person& person, int x, int y);
// Height of the stall sign while the stall is open (0 otherwise): speech and signature
// move up by it.
int StallSignHeight(const Person& person);

// Name, title, floating numbers, speech bubble, stall sign and life bars of a figure
// standing at (x, y).
void DrawPersonOverlays(WCanvas* canvas, Person& person, int x, int y);
void DrawSign(WCanvas* canvas, Person& person, int x, int y);
void DrawStallSign(WCanvas* canvas, const Person& person, int x, int y);
// A 40-column life bar starting 19 pixels left of (x, y): the empty columns from
// life * 40 / 50 on first (front first, they cover the frame), then the frame.
void DrawLifeBar(WCanvas* canvas, int x, int y, int life, bool player, int alpha = 255);
// The state icons in two rows (top-row states at y, the others at y + dy), dx apart.
// icons[typeIndex] is the small picture of a type (null or beyond count: the state is
// skipped).
void DrawStateIcons(WCanvas* canvas, const Person& person, int x, int y, int dx, int dy,
                    const WObject* const* icons, int count);
// The places DrawStateIcons gives the icons: place(typeIndex, x, y) for each state in
// turn, which returns false for a state it skips (the next one takes its place).
template <typename Place>
void PlaceStateIcons(const Person& person, int x, int y, int dx, int dy, Place place) {
    int top = x, bottom = x;
    for (int i = 0; i < std::min(person.stateCount, static_cast<int32_t>(Person::kStates)); ++i) {
        const PersonStateRecord& s = person.states[i];
        int& at = s.topRow ? top : bottom;
        if (place(s.typeIndex, at, s.topRow ? y : y + dy)) at += dx;
    }
}

// The shine of a ground item: the frame shown at a counter (-1 none: the shine pauses)
// and the counter's next value (after 511 it restarts at 0 one time in two, else at a
// pause of up to 72 frames beyond the shine; `roll` is the random number drawn).
int ItemShineFrame(int counter, int frames);
int NextItemShineCounter(int counter, int frames, int roll);

// A preview figure of a window at (x, y) (kinds 1 and 2 only), advancing its own clock.
void DrawPersonAt(WCanvas* canvas, Person& person, int x, int y);
// Figures drawn as one composed picture since the start (from the cache or a person's
// memo of its poses).
uint64_t ComposedFiguresDrawn();
// Bytes of the persons' memos of their poses (FigurePoses, world/person.h), and their
// budget: as many memos as the table has persons; past it a person asks the figure cache
// for every picture.
size_t FigurePoseBytes();
size_t FigurePoseBudget();
// Shared state of the previews (the state sequence and its draw counter), for tests.
void ResetPreviewSequence();
