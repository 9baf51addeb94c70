#pragma once

// The system message window's trade tab as the trade windows reach it: the stall's trade
// log button opens it. The application connects its one implementation at start-up.
class TradeLogLink {
public:
    virtual ~TradeLogLink() = default;
    // The system message window (made when missing) shown on its trade tab.
    virtual void OpenTradeLog() = 0;
};
void ConnectTradeLog(TradeLogLink& log);
// The connected trade log; using it before ConnectTradeLog stops the program.
TradeLogLink& WindowTradeLog();
