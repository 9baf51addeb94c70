/*
 * Starts the client under the first branding and returns its result.
 */
#include "core/branding.h"
#include "app/entry.h"

int main(int argc, char** argv) { return RunClient(FirstBranding(), argc, argv); }
