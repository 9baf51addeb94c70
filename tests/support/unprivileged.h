#pragma once
#include <functional>

// Runs check in a child process; when the test runs as root the child first becomes the
// unprivileged user "nobody" (65534), so that permission checks take effect. Returns 1
// when check held, 0 when it did not, -1 when the privileges could not be dropped.
int RunUnprivileged(const std::function<bool()>& check);
