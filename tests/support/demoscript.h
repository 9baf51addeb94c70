#pragma once
#include <string>

// A test server script without the demo flow's " ; play NAME" commands: the entry alone,
// without the scene, the party and the windows the played scripts bring.
inline std::string WithoutPlays(std::string script) {
    for (size_t at = script.find(" ; play "); at != std::string::npos; at = script.find(" ; play ", at)) {
        const size_t end = script.find_first_of(" \n", at + 8);
        script.erase(at, (end == std::string::npos ? script.size() : end) - at);
    }
    return script;
}
