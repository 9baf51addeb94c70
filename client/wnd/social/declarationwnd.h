#pragma once
#include <cstdint>
#include <memory>
#include <string>

#include "game/gamewindowtable.h"
#include "ui/buttons.h"
#include "ui/chatedit.h"
#include "ui/editbox.h"
#include "wnd/packwindow.h"

class WindowContext;

// A master writes the declaration the master list shows: a title and a text, published
// with two lines. The server opens the editor; the client checks only the lengths.
class DeclarationWnd : public PackWindow {
public:
    // The longest title and the first refused text length, in bytes as sent.
    static constexpr size_t kTitleBytes = 30;
    static constexpr size_t kTextRefused = 300;

    explicit DeclarationWnd(const WindowContext& context);
    ~DeclarationWnd() override;

    // Showing or hiding, the text box gives the keyboard back to the chat line.
    void Show(bool on) override;
    void Draw(WCanvas* canvas) override;
    int OnLButtonDown(uint32_t keyState, PackedPoint point) override;
    int OnLButtonUp(uint32_t keyState, PackedPoint point) override;
    int OnMouseMove(uint32_t keyState, PackedPoint point) override;
    int OnRButtonDown(uint32_t keyState, PackedPoint point) override;
    int OnKey(uint32_t key, uint32_t keyData) override;
    // Hidden where it stands; the texts stay.
    int Reset(int unused) override;

    // The server opens the editor.
    void Open() { Show(true); }
    // "发布": the checks in order, then the title line and the text line.
    void OnSave();
    // The boxes' texts as their lines carry them: control bytes gone, line breaks "^N".
    std::string SentTitle() const;
    std::string SentText() const;

    EditBox titleBox;
    MultiLineEditBox textBox;
    std::unique_ptr<ImageButton> closeButton;
    std::unique_ptr<ImageButton> saveButton;

private:
    const WindowContext& context_;
    ImageButton* ButtonAt(int px, int py) const;
    void EndEditing();
};
