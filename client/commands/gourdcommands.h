#pragma once
#include <cstdint>

// The lines of the experience gourd ("hulu") and of the list of gourds to claim.

// "hulu 1": gives the gourd out to the players of one's own level band.
void SendGourdGiveOutEqualBand();
// "hulu 2": gives the gourd out to the players of a higher level band (the server takes
// 50,000 gold for it).
void SendGourdGiveOutHigherBand();
// "hulu 3": calls the given-out gourd back.
void SendGourdCallBack();
// "hulu 4 %d": claims the gourd of the listed owner.
void SendGourdClaim(int32_t ownerId);
// "hulu 5": spends a jewel to let the gourd hold more experience.
void SendGourdExpand();
// "hulu 6": takes the gourd's stored experience.
void SendGourdTakeExperience();
// "hulu 8": asks for the list of gourds to claim.
void SendGourdClaimList();
