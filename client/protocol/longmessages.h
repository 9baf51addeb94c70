#pragma once
#include <cstddef>
#include <cstdint>

// The long records (FF FF, 16-bit length, type at byte 4) that carry texts for the screen
// and the own character's quest flags. Each takes the whole record.
void LongSystemNotice(uint8_t* message, size_t capacity);
void LongAnnouncement(uint8_t* message, size_t capacity);
void LongQuestFlags(uint8_t* message, size_t capacity);
void LongChatLogText(uint8_t* message, size_t capacity);
void LongSecondTextDisplay(uint8_t* message, size_t capacity);
