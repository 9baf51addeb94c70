#pragma once
#include <cstddef>
#include <cstdint>

// Message 61: one attribute of the own character, or of a person in view, selected by the
// id in byte 2. The whole message, in a writable buffer of capacity bytes; what it set is
// written over the buffer as a short readable text for the router's trace. Numeric fields
// must lie wholly inside the record (else the record is refused); texts are read up to
// the record's end and cut to their fields.
void HandleHeroAttribute(uint8_t* message, size_t capacity);

// Message 67: one chat line (channel byte 2, sender number int32 at 3, text from 7).
// The whole message, bounded like HandleHeroAttribute.
void HandleChatLine(uint8_t* message, size_t capacity);


// Removes the channel-picture codes "#88" to "#99" from a text, in place.
void RemoveChannelPictures(char* text, size_t size);
