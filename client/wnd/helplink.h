#pragma once
#include <string_view>

// The help window as the window libraries beside the guide library reach it: a help
// button opens it on a page of its own. The application connects its one implementation
// at start-up.
class HelpLink {
public:
    virtual ~HelpLink() = default;
    // The help window (made when missing) opens on the named page under the title.
    virtual void OpenHelpPage(std::string_view name, std::string_view title) = 0;
};
void ConnectHelp(HelpLink& help);
// The connected help; using it before ConnectHelp stops the program.
HelpLink& WindowHelp();
