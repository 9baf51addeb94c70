#pragma once
#include <cstdint>

// What the dialogue and prompt windows ask of the character selection, which borrows them
// for its delete confirmation: while it is shown, their answers go to it instead of the
// server. The start screens implement it; the application connects it (ConnectGuide).
class CharacterSelectionLink {
public:
    virtual ~CharacterSelectionLink() = default;
    // Whether the character selection exists and is shown.
    virtual bool SelectionShown() = 0;
    // The name prompt was confirmed with this text.
    virtual void ConfirmDelete(const char* typed) = 0;
    // The "DELETE" option of the confirmation was chosen.
    virtual void ReconnectForDelete(int code) = 0;
};

void ConnectGuide(CharacterSelectionLink& selection);
// The connected implementation. Using it before ConnectGuide ends the program with a message.
CharacterSelectionLink& GuideSelection();
