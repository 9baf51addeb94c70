#pragma once
#include <string>

// Where a test writes a picture for people to look at: into the folder named by
// ZV_SCREENSHOT_DIR when it is set, else into a temporary folder of the test program that
// goes with the program. Never into the working directory.
std::string ShotPath(const std::string& name);
// The same path with any picture of an earlier run removed, so a check never reads it.
std::string FreshShotPath(const std::string& name);
