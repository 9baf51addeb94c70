#pragma once

// Message boxes with the Windows flags and answers the client uses.
enum : unsigned {
    MB_OK = 0x0,
    MB_OKCANCEL = 0x1,
    MB_YESNO = 0x4,
    MB_ICONERROR = 0x10,
    MB_ICONWARNING = 0x30,
    MB_ICONINFORMATION = 0x40,
    MB_DEFBUTTON2 = 0x100,
};
enum : int { IDOK = 1, IDCANCEL = 2, IDYES = 6, IDNO = 7 };

// Texts are GBK. With a display the box is shown through SDL (texts converted to UTF-8);
// headless, the text goes to the log (stderr) and the box answers with its default button.
int MessageBoxA(void* owner, const char* text, const char* caption, unsigned flags);

// Forces the headless answer (tests, CI); also on when ZV_HEADLESS is set or no display exists.
void SetMessageBoxHeadless(bool headless);
bool IsMessageBoxHeadless();

// The last headless box's text and caption, for tests.
const char* LastMessageBoxText();
const char* LastMessageBoxCaption();
