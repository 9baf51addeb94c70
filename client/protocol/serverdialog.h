#pragma once

class RecordReader;

// Message 89: the server asks a question in the shared message box. Its dialog record
// (from the message's byte 2) carries the text and the command lines to send on OK and on
// Cancel.
void OnServerDialog(const RecordReader& r);
