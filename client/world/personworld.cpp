#include <cstring>

#include "engine/wsound.h"
#include "world/person.h"

Person::Person(bool withSound) : sound(nullptr), music(nullptr) {
    Reset();
    // "Sound on" is the engine's: a sound object whose audio could not start is no use.
    if (withSound) {
        sound = new WSound(nullptr, 1000000);
        if (!sound->HasAudio()) {
            delete sound;
            sound = nullptr;
        }
    }
}

Person::~Person() {
    delete music;
    delete sound;
}

void Person::ResetWorldFields() {
    kind = 0;
    cellX = cellY = 0;
    startX = startY = 0;
    endX = endY = 0;
    tileX = tileY = -1;
    facing = 0;
    frameStamp = 0;
    stateWord = 0;
    model = 0;
    modelVariant = 0;
    mount = 0;
    performSlot = 0;
    effectId = 0;
    stepX = stepY = 0;
    arc = 0;
    arcA = arcB = arcP = arcQ = 0;
    progress[0] = progress[1] = 0;
    ownerId = 0;
    std::memset(effectValue, 0, sizeof effectValue);
    // A reused person must not go on sounding the effect of the one before.
    delete music;
    music = nullptr;
}

void Person::LoadAppearance() {
    // A person without any model has no pictures to make.
    if (model == 0) serverId = -1;
}

void Person::Draw(WCanvas* canvas, int mode) {
    (void)canvas;
    (void)mode;
}
