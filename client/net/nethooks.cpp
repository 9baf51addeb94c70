/*
 * Holds the installed hooks in one atomic pointer, read afresh on each call.
 */
#include "net/nethooks.h"

#include <atomic>

namespace {
NetGameHooks g_noHooks;
std::atomic<NetGameHooks*> g_hooks{nullptr};
}  // namespace

NetGameHooks& GetNetGameHooks() {
    // Pairs with the release store in SetNetGameHooks, making the hooks' earlier writes visible
    // here.
    NetGameHooks* hooks = g_hooks.load(std::memory_order_acquire);
    return hooks ? *hooks : g_noHooks;
}

void SetNetGameHooks(NetGameHooks* hooks) { g_hooks.store(hooks, std::memory_order_release); }
