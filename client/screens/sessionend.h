#pragma once

// How a session ends on the client's side.

// After any status that ends the connection (and a refused step): the waiting cursor goes
// and the shown start screen takes input again.
void ReleaseStartScreens();

// The game screen empties and hides, every person loses its server id, the network thread
// stops and the server list comes back (the character selection stays when it is shown).
void TearDownSession();

// The connection ended under the player: the shown start screen takes input again and,
// unless the network was already stopped, the session is torn down. Nothing while the
// quit window ends the session.
void ConnectionLost();
