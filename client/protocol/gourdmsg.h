#pragma once

class RecordReader;

// Message 164/1, the own gourd: the gourd window (made on first use) takes the record from
// byte 3 on and shows itself when hidden. A record without its five numbers is refused.
void OnGourdRecord(const RecordReader& r);
// Message 164/2, a claim-list entry: the claim list (made on first use) takes the record
// from byte 3 on and shows itself when hidden. A record without its three numbers is
// refused.
void OnGourdClaimRecord(const RecordReader& r);
