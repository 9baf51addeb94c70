#pragma once
#include <optional>

#include "wnd/guide/answerwnd.h"

class RecordReader;

// A prompt record from its mode byte on; nothing when it is too short for its mode's numbers.
std::optional<AnswerPrompt> ReadAnswerPrompt(const RecordReader& r);

// The server's small guide windows, made on first use in the game screen's table: the
// fading tip (59), the input prompt (63), the task offer (87) and the casting bar (90).
// Each takes a short record, or the short form inside a long one.
void OnTips(const RecordReader& r);
void OnAnswer(const RecordReader& r);
void OnTakeTask(const RecordReader& r);
void OnProgress(const RecordReader& r);
