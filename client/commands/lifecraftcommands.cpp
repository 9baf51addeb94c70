/*
 * Every request here goes out under the one verb "vita", with no number to name the action, so the
 * count, order and form of the fields must stay exactly as built to tell the requests apart.
 */
#include "commands/lifecraftcommands.h"

#include <string>

#include "commands/commandtext.h"
#include "commands/sendline.h"

namespace {

void LifeCraftSend(const CommandLine& line) {
    std::string text = line.Finish();
    SendCommandLine(text.data(), static_cast<int>(text.size()));
}

}  // namespace

void SendLifeOrder(int32_t level, int32_t quality, int32_t gender, const char* kindKeyword) {
    CommandLine line;
    line.Word("vita ").Number(level).Space().Number(quality).Space().Number(gender).Space();
    // A null keyword adds nothing, so the line then ends with the space after the gender.
    line.Text(kindKeyword != nullptr ? kindKeyword : "");
    LifeCraftSend(line);
}

void SendLifeForge(int32_t heroNumber, int32_t recipeId, int32_t advancedId, int32_t pieces, int32_t flag) {
    CommandLine line;
    line.Word("vita ").Number(heroNumber).Space().Number(recipeId).Space().Number(advancedId).Space();
    line.Number(pieces).Space().Number(flag);
    LifeCraftSend(line);
}

void SendMaterialCompound(int32_t materialPicture, int32_t materialId, int32_t pieces) {
    CommandLine line;
    line.Word("vita ").Number(materialPicture).Space().Number(materialId).Space().Number(pieces);
    LifeCraftSend(line);
}

void SendGemCompound(const int32_t (&itemIds)[5]) {
    CommandLine line;
    line.Word("vita");
    // The space goes before each id, so the five ids follow "vita" without a doubled space, and
    // the closing word brings its own.
    for (int32_t id : itemIds) line.Space().Id(id);
    line.Word(" baoshi");
    LifeCraftSend(line);
}

void SendGemSetting(int32_t equipmentId, int32_t gemId) {
    CommandLine line;
    line.Word("vita ").Id(equipmentId).Space().Id(gemId);
    LifeCraftSend(line);
}
