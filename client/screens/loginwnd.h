#pragma once
#include <cstdint>

#include "core/tcimage.h"
#include "ui/buttons.h"
#include "ui/editbox.h"
#include "ui/gamewindow.h"

// The login screen of launch mode 0: account and password, the remember mark, log in and
// return, and the link and command buttons.
class LoginWnd : public GameWindowBase {
public:
    LoginWnd(void* instance, int x, int y, int w, int h);
    ~LoginWnd() override;

    void Show(bool on) override;
    void Draw(WCanvas* canvas) override;
    int OnLButtonDown(uint32_t keyState, PackedPoint point) override;
    int OnLButtonUp(uint32_t keyState, PackedPoint point) override;
    int OnMouseMove(uint32_t keyState, PackedPoint point) override;
    int OnKey(uint32_t key, uint32_t keyData) override;
    int OnChar(uint32_t ch, uint32_t keyData);
    void ListParts(WindowParts& parts) const override;

    void Submit();
    // On the login key: sends LOGIN with the enciphered password; the password field is
    // emptied once the session holds what later steps need.
    void SendLogin();
    // Recovery after a connection status.
    void SubmitUsable();
    void EmptyFields(bool account);
    void FocusField(EditBox* box);

    uint8_t remember = 1;
    EditBox* accountField = nullptr;
    EditBox* passwordField = nullptr;
    ImageButton* loginButton = nullptr;
    ImageButton* returnButton = nullptr;
    MultiImageButton* registerButton = nullptr;
    MultiImageButton* payButton = nullptr;
    MultiImageButton* webButton = nullptr;
    MultiImageButton* staffButton = nullptr;
    MultiImageButton* exitButton = nullptr;
    char webLink[256] = {};
    char registerLink[256] = {};
    char payLink[256] = {};
    int32_t firstLogin = 0;  // [LOGIN] FirstLogin, read and kept

private:
    TcbImage back, saveMark;
};
