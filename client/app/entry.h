#pragma once

struct Branding;

// Process entry shared by both programs: selects the branding, then runs the client.
int RunClient(const Branding& branding, int argc, char** argv);
