#pragma once

// The two programs built from this tree differ only in what this object says.
// Code that behaves differently in the second branding asks CurrentBranding()
// instead of testing the program name.
struct Branding {
    const char* programName;    // "zvmain" or "vorlek"
    const char* clientVersion;  // sent first in the login commands and shown in the title
    bool second;                // the second branding ("vorlek")

    // Differences named by the rules of the game screen, windows and messages.
    bool releaseSoundObjectsAtExit;  // the first branding deletes the two sound objects at exit
    bool fastWalkNeedsMountSix;      // fast walk only for mount id exactly 6 (else 6 or more)
    bool keepNegativePkValue;        // store a negative PK value as it comes (else as 0)
    const char* classNames[5];       // class names by class number 1..5
    bool partyOnMemberMapOnly;       // the maps draw a party member only on the map it stands on
    bool bagTabsTurnPages;           // a press on another bag page's tab turns to it (else it drags the window)
    // The chat line a quest's place link adds before the walk starts ("%d" map, x and y in
    // that order), or null for none.
    const char* placeLinkLine;
};

const Branding& FirstBranding();
const Branding& SecondBranding();

// The branding of this process; the first until SetCurrentBranding is called by the entry file.
const Branding& CurrentBranding();
void SetCurrentBranding(const Branding& branding);

// The client version string (the branding's, unless set otherwise), sent first in the
// login commands and shown in the title.
const char* ClientVersionString();
void SetClientVersionString(const char* version);
