#include "app/entry.h"

#include "app/branding.h"

int RunClient(const Branding& branding, int argc, char** argv) {
    SetCurrentBranding(branding);
    return 0;
}
