#include "wnd/social/chatwnd.h"

#include <cstdio>
#include <cstring>
#include <string>

#include "commands/gamecommands.h"
#include "core/globals.h"
#include "core/localclock.h"
#include "game/wingame.h"
#include "model/herodata.h"
#include "ui/inputfocus.h"
#include "wnd/itemtext.h"
#include "wnd/social/friendwnd.h"

namespace {

WindowLook Look() {
    WindowLook look;
    look.pack = "chatwnd";
    look.background = "menu/chatwnd/back.tcb";
    look.width = 245;
    look.height = 345;
    look.closeX = 190;
    look.closeY = 18;
    return look;
}

constexpr size_t kMailTextBytes = 256;

// Every "#9" code followed by a digit becomes three blanks: no one writes a colour into
// his own line.
void BlankColourCodes(std::string& text) {
    for (size_t i = 0; i + 2 < text.size(); ++i)
        if (text[i] == '#' && text[i + 1] == '9' && text[i + 2] >= '0' && text[i + 2] <= '9')
            text.replace(i, 3, "   ");
}

void Append(MessageLogBox& view, const char* line) {
    view.AddText(line != nullptr ? line : "");
    view.AddText("\n");
    view.ScrollToBottom();
}

}  // namespace

ChatWnd::ChatWnd(void*, int x0, int y0, int w, int h)
    : PackWindow(x0, y0, w, h, Look()),
      conversation(this, 16, 62, 210, 125, nullptr),
      history(this, 16, height + 16, 210, 130, nullptr),
      input(this, 16, 238, 205, 66) {
    for (MessageLogBox* view : {&conversation, &history}) {
        view->SetCapacity(kLines, kLines);
    }
    Reset(0);
}

int ChatWnd::Reset(int unused) {
    PackWindow::Reset(unused);
    partnerId = 0;
    historyContact = 0;
    historyShown = 0;
    ClearViews();
    return 1;
}

void ChatWnd::Draw(WCanvas* canvas) {
    if (canvas == nullptr) return;
    conversation.DrawAt(canvas, x, y);
    input.DrawAt(canvas, x, y);
    PackWindow::Draw(canvas);
}

void ChatWnd::ClearViews() {
    conversation.Clear();
    history.Clear();
    input.Clear();
}

void ChatWnd::Show(bool on) {
    PackWindow::Show(on);
    input.Clear();
    ReleaseInputFocus();
    if (on) {
        input.focus = 1;
        SetInputFocus(&input);
    }
}

void ChatWnd::FormatOwnHeader(char* out, size_t size, const char* ownName, std::time_t now) {
    if (out == nullptr || size == 0) return;
    std::string name = ownName != nullptr ? ownName : "";
    BlankColourCodes(name);
    std::tm local{};
    localtime_r(&now, &local);
    std::snprintf(out, size, "%s %04d-%02d-%02d %02d:%02d:%02d", name.c_str(), local.tm_year + 1900, local.tm_mon + 1,
                  local.tm_mday, local.tm_hour, local.tm_min, local.tm_sec);
}

void ChatWnd::SendLine() {
    if (partnerId < 0 || input.Length() == 0) return;
    std::string typed = input.GetText();
    if (partnerId != 0) {
        char kept[kMailTextBytes + 1];
        CopyGbkText(kept, sizeof kept, typed.c_str());
        SendMail(partnerId, kept);
    }
    char ownName[sizeof g_HeroData->name + 1] = {};
    if (g_HeroData != nullptr) std::memcpy(ownName, g_HeroData->name, sizeof g_HeroData->name);
    char header[96];
    FormatOwnHeader(header, sizeof header, ownName, LocalClock().Time());
    BlankColourCodes(typed);
    for (MessageLogBox* view : {&conversation, &history}) {
        view->AddText(header);
        view->AddText(typed.c_str());
        view->AddText("\n");
        view->ScrollToBottom();
    }
    if (g_WinGame != nullptr) {
        if (FriendWnd* friends = g_WinGame->windows.Find<FriendWnd>()) {
            char line[1024];
            std::snprintf(line, sizeof line, "%s\n%s", header, typed.c_str());
            for (auto& f : friends->friends)
                if (f->id == partnerId) f->AddRead(line);
            for (auto& s : friends->strangers)
                if (s->id == partnerId) s->AddRead(line);
        }
    }
    input.Clear();
    dirty = 1;
}

void ChatWnd::SetTitle(const char* title) { CopyGbkText(title_, sizeof title_, title); }

void ChatWnd::OpenWith(int32_t id, const char* name) {
    partnerId = id;
    char title[kTitleBytes + 16];
    std::snprintf(title, sizeof title, "与%s聊天中", name != nullptr ? name : "");
    SetTitle(title);
    Show(true);
}

void ChatWnd::AppendConversation(int32_t id, const char*, const char* line) {
    if (id == partnerId) Append(conversation, line);
}

void ChatWnd::AppendHistory(int32_t id, const char*, const char* line) {
    if (id == partnerId) Append(history, line);
}

bool ChatWnd::OnIncomingMail(int32_t senderId, const char* name, const char* line) {
    if (!IsVisible() || senderId != partnerId) return false;
    AppendConversation(senderId, name, line);
    AppendHistory(senderId, name, line);
    return true;
}
