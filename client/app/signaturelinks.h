#pragma once
#include <string>

#include "game/settingwnd.h"

// The settings dialog's signature switch reaching the character sheet: the sheet is made
// when missing and the text its signature box shows is kept here.
class PersonSheetSignature final : public OwnSignatureLink {
public:
    void ShowOwnSignature(const char* text) override;
    const std::string& Text() const { return text_; }

private:
    std::string text_;
};
