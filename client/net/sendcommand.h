#pragma once

// Every command line to the server leaves through SendCommand: one finished GBK line
// ending in CR LF (at most 2,045 bytes), converted back from Big5 in the
// traditional-Chinese display mode, then handed to the network client, which pads and
// enciphers it. The lines themselves and their rules are the verbs' (client/commands).

// The text must be writable (converted in place); length is the number of bytes to send,
// normally strlen. A leading LF is removed (and one byte less is sent).
void SendCommand(char* text, int length);
