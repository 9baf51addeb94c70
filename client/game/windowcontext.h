#pragma once
#include "core/links.h"

class CharacterRequests;
class CursorState;
class GuideRequests;
class PanelRequests;
class ScreenRequests;
class SocialRequests;
class TooltipBox;
class TradeRequests;
struct GameStores;

// What a window of the game screen uses of it, handed to the window when the table makes
// it: the pointer, the hint panel, the stores of what the server said, and what the window
// asks of the screen (by topic; each topic's interface lives with its windows and the game
// screen implements it). A window reaches nothing else of the screen.
class WindowContext {
public:
    CursorState& cursor() const { return ConnectedLink(cursor_, "the window context's cursor"); }
    TooltipBox& tooltip() const { return ConnectedLink(tooltip_, "the window context's tooltip"); }
    GameStores& stores() const { return ConnectedLink(stores_, "the window context's stores"); }
    ScreenRequests& screen() const { return ConnectedLink(screen_, "ScreenRequests"); }
    TradeRequests& trade() const { return ConnectedLink(trade_, "TradeRequests"); }
    SocialRequests& social() const { return ConnectedLink(social_, "SocialRequests"); }
    CharacterRequests& character() const { return ConnectedLink(character_, "CharacterRequests"); }
    GuideRequests& guide() const { return ConnectedLink(guide_, "GuideRequests"); }
    // What the game library's own windows use of the screen.
    PanelRequests& panels() const { return ConnectedLink(panels_, "PanelRequests"); }

    // The owner's parts, set once by the game screen (or a test) before the first window.
    CursorState* cursor_ = nullptr;
    TooltipBox* tooltip_ = nullptr;
    GameStores* stores_ = nullptr;
    ScreenRequests* screen_ = nullptr;
    TradeRequests* trade_ = nullptr;
    SocialRequests* social_ = nullptr;
    CharacterRequests* character_ = nullptr;
    GuideRequests* guide_ = nullptr;
    PanelRequests* panels_ = nullptr;
};
