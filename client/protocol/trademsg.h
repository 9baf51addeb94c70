#pragma once

class RecordReader;

// Message 38, short and long (the long one from its byte 3 on): the trade between two
// players, held by the trade session, then shown by the game screen's trade window (made on first use).
void OnTradeRecord(const RecordReader& r);
