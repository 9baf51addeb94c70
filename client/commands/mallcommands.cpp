/*
 * Formats the mall, consignment and lottery requests as printf-style lines with their own CR LF
 * and sends them through one helper, which returns nothing to the caller.
 */
#include "commands/mallcommands.h"

#include <cstdarg>
#include <cstdio>

#include "commands/commandtext.h"
#include "commands/sendline.h"

namespace {

void Line(const char* format, ...) __attribute__((format(printf, 1, 2)));
// A line of 128 bytes or more is dropped whole, not sent cut, and the caller is not told.
void Line(const char* format, ...) {
    char line[128];
    va_list args;
    va_start(args, format);
    const int n = std::vsnprintf(line, sizeof line, format, args);
    va_end(args);
    if (n > 0 && static_cast<size_t>(n) < sizeof line) SendCommandLine(line, n);
}

}  // namespace

void SendMallTab(int32_t tab) { Line("buyitem %d\r\n", tab); }
void SendMallBulletins() { Line("buyitem notice\r\n"); }
void SendMallItemDetail(int32_t tab, int32_t index) { Line("buyitem desc %d %d\r\n", tab, index); }
// The purchase shares its verb with the tab request; three numbers instead of one set them apart.
void SendMallBuy(int32_t tab, int32_t index, int32_t count) { Line("buyitem %d %d %d\r\n", tab, index, count); }

void SendConsignSale(int32_t amount, int32_t duration, int32_t price) {
    Line("consign sale %d %d %d\r\n", amount, duration, price);
}
void SendConsignBuy(int32_t id) { Line("consign buy %d\r\n", id); }
void SendConsignGet(int32_t id) { Line("consign get %d\r\n", id); }
void SendConsignCancel(int32_t id) { Line("consign cancel %d\r\n", id); }

void SendOpenBox() { Line("openbox\r\n"); }
void SendLotteryStart() { Line("zgdict rock start\r\n"); }
// The temporary string lives until the whole call ends, so its c_str() stays valid while Line
// formats it.
void SendLotteryPrizeQuestion(int32_t itemId) { Line("zgdict rock ? %s\r\n", HexIdText(itemId).c_str()); }
