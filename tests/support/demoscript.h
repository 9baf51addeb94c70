#pragma once
#include <fstream>
#include <sstream>
#include <string>

// A test server script of tools/server (the test programs know the source tree's folder).
inline std::string ReadServerScript(const std::string& name) {
    std::ifstream in(std::string(ZV_SOURCE_DIR) + "/tools/server/" + name);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// A script's command lines joined into one rule line, its pauses and comments left out;
// or only its first command line.
inline std::string JoinedServerScript(const std::string& name, bool firstLineOnly = false) {
    std::stringstream text(ReadServerScript(name));
    std::string joined, line;
    while (std::getline(text, line)) {
        if (line.empty() || line[0] == '#' || line.rfind("pause", 0) == 0) continue;
        joined += (joined.empty() ? "" : " ; ") + line;
        if (firstLineOnly) break;
    }
    return joined;
}

// A test server script without the demo flow's " ; play NAME" commands: the entry alone,
// without the scene, the party and the windows the played scripts bring.
inline std::string WithoutPlays(std::string script) {
    for (size_t at = script.find(" ; play "); at != std::string::npos; at = script.find(" ; play ", at)) {
        const size_t end = script.find_first_of(" \n", at + 8);
        script.erase(at, (end == std::string::npos ? script.size() : end) - at);
    }
    return script;
}
