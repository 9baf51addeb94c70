#pragma once

class AnswerWnd;
class Cursor;
class GameWindowBase;
class SettingWnd;
class TalkWnd;
class WinGame;

// What the start screens and the quit dialog use of the game screen, which sits in a
// library above them. The application connects its one implementation at start-up.
// Every answer allows for the game screen not existing (before it is made, after it goes).
class GameScreenLink {
public:
    virtual ~GameScreenLink() = default;
    virtual bool Exists() = 0;
    // The game screen itself, for the session's end and the emote table; null without it.
    virtual WinGame* Game() = 0;
    // The screen's pointer object; null without the screen.
    virtual Cursor* GameCursor() = 0;
    // The settings window, made on first use; null without the screen.
    virtual SettingWnd* Settings() = 0;
    // The bars that stay up behind the quit dialog (the others bar, the pet command bar,
    // the lottery).
    virtual bool StaysBehindQuitDialog(const GameWindowBase* window) = 0;
    // The chat line's channel (0..8), kept in "kq.ini" on quit; -1 without the screen.
    virtual int ChatChannel() = 0;
    virtual void Hide() = 0;
    // The prompt and dialogue windows the character selection borrows: Find gives one only
    // once made, Make makes it on first use. Null without the screen.
    virtual AnswerWnd* FindAnswer() = 0;
    virtual AnswerWnd* MakeAnswer() = 0;
    virtual TalkWnd* FindTalk() = 0;
    virtual TalkWnd* MakeTalk() = 0;
};
void ConnectGameScreenLink(GameScreenLink& link);
// The connected game screen link; using it before ConnectGameScreenLink stops the program.
GameScreenLink& GameScreenOfShell();
