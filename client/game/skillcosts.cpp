/*
 * Loads a skill cost table from a file, parsing empty input when loading fails.
 */
#include "game/skillcosts.h"

#include "engine/wfile.h"

int LoadSkillCosts(SkillCostTable& table, const char* path) {
    WFile file;
    if (file.Load(path) != 0) {
        table.Parse(nullptr, 0);
        return 0;
    }
    return table.Parse(file.Data().data(), file.Data().size());
}
