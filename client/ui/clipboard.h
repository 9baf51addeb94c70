#pragma once
#include <string>

// The system clipboard for the edit boxes: texts go out as UTF-8 (SDL's clipboard) and
// come back as GBK. Without SDL's video (headless runs, tests) a clipboard of the
// process keeps the text instead.
void ClipboardSetGbk(const char* gbk);
// The clipboard's text as GBK (empty when there is none); bytes that do not convert
// become '?'.
std::string ClipboardGetGbk();

// The UTF-8 side, replaceable for tests.
struct ClipboardBackend {
    void (*setUtf8)(const std::string& utf8) = nullptr;
    std::string (*getUtf8)() = nullptr;
};
void SetClipboardBackend(const ClipboardBackend& backend);  // empty members: the default
