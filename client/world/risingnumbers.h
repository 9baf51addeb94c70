#pragma once

class TcaAnimation;
class WCanvas;

// Rising numbers and marks over a figure: the hero's experience gain and level-up, and the
// game screen's own.

// Frame and alpha of a rising number of an animation of `frames` frames at an age.
int FloatingNumberFrame(int age, int frames);
int FloatingNumberAlpha(int age, int frames);
// The frame for the age, blended by its alpha, centred on x and risen age / speed pixels.
// An animation without frames draws nothing; a speed below 1 counts as 1.
void DrawFloatingNumber(WCanvas* canvas, int x, int y, int age, const TcaAnimation& animation, int speed);

// A signed value in one of four digit sets ("+", "-", "0".."9" as frames 0..11), chosen and
// faded by age, with the extra animation 30 pixels to the left.
int FloatingDigitsSet(int age);
int FloatingDigitsAlpha(int age);
void DrawFloatingDigits(WCanvas* canvas, int x, int y, int age, int value, const TcaAnimation* const sets[4],
                        const TcaAnimation* extra);
