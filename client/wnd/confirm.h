#pragma once

class MessageWnd;

// Asks the player through the shared OK/Cancel box: the box shows the question and sends
// okLine (a whole command line, its CR LF added when it goes) when the player says OK.
void ConfirmThenSend(MessageWnd& box, const char* question, const char* okLine);
