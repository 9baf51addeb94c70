#include "engine/wsound.h"
#include "world/person.h"

namespace {
// Every person with sound plays through one sound object: each opened sound is its own
// music, so one object serves them all. It is made for the first person that asks and
// freed with the last one.
WSound* g_personSound = nullptr;
int g_personSoundUsers = 0;
// Starting audio on a machine without a sound device probes every card: once it has
// failed, persons come in silent instead of probing again for each of them.
bool g_personSoundFailed = false;

WSound* AcquirePersonSound() {
    if (g_personSound == nullptr) {
        if (g_personSoundFailed) return nullptr;
        g_personSound = new WSound(nullptr, 1000000);
        // "Sound on" is the engine's: a sound object whose audio could not start is no use.
        if (!g_personSound->HasAudio()) {
            delete g_personSound;
            g_personSound = nullptr;
            g_personSoundFailed = true;
            return nullptr;
        }
    }
    ++g_personSoundUsers;
    return g_personSound;
}

void ReleasePersonSound(WSound* sound) {
    if (sound == nullptr || sound != g_personSound) return;
    if (--g_personSoundUsers > 0) return;
    delete g_personSound;
    g_personSound = nullptr;
    g_personSoundUsers = 0;
}
}  // namespace

int PersonSoundObjects() { return g_personSound != nullptr ? 1 : 0; }

Person::Person(bool withSound) : palettes_(new uint16_t[kLayers * 256]()) {
    if (withSound) sound = AcquirePersonSound();
}

const uint16_t* Person::LayerPalette(int layer) const {
    return layer >= 0 && layer < kLayers ? palettes_.get() + layer * 256 : nullptr;
}

uint16_t* Person::MutablePalette(int layer) {
    if (layer < 0 || layer >= kLayers) return nullptr;
    ++paletteChanges_;
    return palettes_.get() + layer * 256;
}

Person::~Person() {
    // The music was opened on the shared object; it goes before the object may.
    delete music;
    ReleasePersonSound(sound);
}
