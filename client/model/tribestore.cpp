#include "model/tribestore.h"

#include <cstring>

void TribeStore::Apply(const TribeStoredValues& values) {
    state_.storedValues[0] = values.values[0];
    state_.storedValues[1] = values.values[1];
    Changed();
}

void TribeStore::Apply(const TribeStateHeader& header) {
    state_.npcId = header.npcId;
    state_.contribution = header.contribution;
    state_.contributionMaximum = header.contributionMaximum;
    std::memcpy(state_.tribeName, header.tribeName, sizeof state_.tribeName);
    std::memcpy(state_.officeTitle, header.officeTitle, sizeof state_.officeTitle);
    Changed();
}

void TribeStore::Apply(const TribeStateFigures& figures) {
    std::memcpy(state_.figures, figures.figures, sizeof state_.figures);
    Changed();
}

void TribeStore::Clear() {
    state_ = TribeState();
    Changed();
}
