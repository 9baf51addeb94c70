#include "wnd/confirm.h"

#include "ui/messagewnd.h"

void ConfirmThenSend(MessageWnd& box, const char* question, const char* okLine) {
    box.Reset(0);
    box.SetText(question != nullptr ? question : "");
    box.SetOkCommand(okLine != nullptr ? okLine : "");
    box.Show(true);
}
