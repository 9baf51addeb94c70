#pragma once
#include <functional>
#include <utility>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "core/tcimage.h"
#include "ui/buttons.h"
#include "ui/gamewindow.h"
#include "ui/messagelog.h"

// The shared OK/Cancel box. The server can fill it completely (text and the command lines
// to send on OK and on Cancel); client code stores command lines.
class MessageWnd : public GameWindowBase {
public:
    static constexpr int kCommandSize = 250;  // 249 characters and the terminator
    static constexpr int kCommandChars = 249;
    static constexpr int kDialogCommandChars = 199;
    static constexpr int kBodyBytes = 199;
    static constexpr int kTextChars = 499;

    MessageWnd(void* instance, int x, int y, int w, int h);
    ~MessageWnd() override;

    void Show(bool on) override;
    void Draw(WCanvas* canvas) override;
    int OnLButtonDown(uint32_t keyState, PackedPoint point) override;
    int OnLButtonUp(uint32_t keyState, PackedPoint point) override;
    int OnMouseMove(uint32_t keyState, PackedPoint point) override;
    int OnRButtonDown(uint32_t keyState, PackedPoint point) override;
    // Enter: OK, Esc: Cancel; every key counts as handled (0).
    int OnKey(uint32_t key, uint32_t keyData) override;
    // Centres the box and clears the text and both commands.
    int Reset(int unused) override;

    // The text view shows it with colour codes, links and emotes, clipped to its 100 rows
    // of pixels.
    void SetText(const char* text);
    // At most 249 characters; SendDialogAnswer gives the line its end when it goes out.
    void SetOkCommand(const char* text);
    // A function of the client that OK runs after sending the OK command, when there is
    // one (a window that acts when the player agrees); Reset and hiding drop it.
    using OkAction = std::function<void()>;
    void SetOkAction(OkAction action) { okAction = std::move(action); }
    void SetCancelCommand(const char* text);
    // The dialog text of message 89 as read from its record: body, then blocks LF ESC
    // code x x command (code 1 OK, 2 Cancel). An empty text hides the box.
    void OnServerDialog(std::string_view dialog);
    void OnOk();
    void OnCancel();

    const char* OkCommand() const { return okCommand; }
    const char* CancelCommand() const { return cancelCommand; }
    const std::string& Text() const { return text; }

    TcbImage background;
    std::unique_ptr<ImageButton> okButton;
    std::unique_ptr<ImageButton> cancelButton;
    ImageButton* children[2] = {};  // the two above
    int32_t childCount = 2;
    std::string text;  // the text view's content
    MessageLogBox view;
    char okCommand[kCommandSize] = {};
    uint8_t okFlag = 0;
    OkAction okAction = nullptr;
    char cancelCommand[kCommandSize] = {};
    uint8_t cancelFlag = 0;

private:
    static void StoreCommand(char* dst, uint8_t& flag, const char* src);
    ImageButton* ButtonAt(PackedPoint point);
    void ClearCommand(char* command, uint8_t& flag);
};
