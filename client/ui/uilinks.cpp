/*
 * Keeps borrowed pointers to the layers above the toolkit; ConnectUi stores them, and the
 * accessors fetch them through ConnectedLink on each call.
 */
#include "ui/uilinks.h"

#include "core/links.h"

namespace {

ServerCommandSink* g_commands = nullptr;
GameScreenServices* g_game = nullptr;
ShellServices* g_shell = nullptr;

}  // namespace

void ConnectUi(ServerCommandSink& commands, GameScreenServices& game, ShellServices& shell) {
    g_commands = &commands;
    g_game = &game;
    g_shell = &shell;
}

ServerCommandSink& UiCommands() { return ConnectedLink(g_commands, "ServerCommandSink"); }
GameScreenServices& UiGame() { return ConnectedLink(g_game, "GameScreenServices"); }
ShellServices& UiShell() { return ConnectedLink(g_shell, "ShellServices"); }

// Null text is dropped before the link is looked up, so that case needs no connection.
void UiSendCommand(char* text, int length) {
    if (text != nullptr) UiCommands().SendCommand(text, length);
}

void UiPlaySound(int id) { UiGame().PlaySound(id); }
