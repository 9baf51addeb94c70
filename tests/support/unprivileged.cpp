/*
 * Forks so that the privilege drop stays in the child, which reports back through its exit code,
 * with 77 reserved for a failed drop.
 */
#include "support/unprivileged.h"

#include <sys/wait.h>
#include <unistd.h>

int RunUnprivileged(const std::function<bool()>& check) {
    pid_t child = fork();
    if (child < 0) return -1;
    if (child == 0) {
        // The group is changed first, because setgid is refused once root is given up.
        if (geteuid() == 0 && (setgid(65534) != 0 || setuid(65534) != 0)) _exit(77);
        _exit(check() ? 0 : 1);
    }
    int status = 0;
    if (waitpid(child, &status, 0) != child || !WIFEXITED(status)) return -1;
    if (WEXITSTATUS(status) == 77) return -1;
    return WEXITSTATUS(status) == 0 ? 1 : 0;
}
