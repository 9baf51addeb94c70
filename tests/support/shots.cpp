/*
 * Picks the path for a test's picture and can clear an older file there first.
 */
#include "support/shots.h"

#include <cstdlib>
#include <filesystem>

#include "support/tempdir.h"

std::string ShotPath(const std::string& name) {
    if (const char* dir = std::getenv("ZV_SCREENSHOT_DIR"); dir != nullptr && *dir != '\0') {
        std::filesystem::create_directories(dir);
        return (std::filesystem::absolute(dir) / name).string();
    }
    // Static, so every picture without a set folder shares one that lasts until program exit.
    static TempDir pictures;
    return (pictures.path() / name).string();
}

std::string FreshShotPath(const std::string& name) {
    const std::string path = ShotPath(name);
    std::filesystem::remove(path);
    return path;
}
