#pragma once
#include <cstddef>
#include <cstdint>
#include <vector>

#include "core/globals.h"

// The layer draw-order tables of figures. A draw order is the list of a person's ten
// layer indexes, the first one drawn first and so lying in front (the canvas is
// front-first). Figures of the classic model set look their order up by part code
// (GetOrderByPart, "char\order.txt"); the alternative model set, switched on by the
// presence of "char\order1.dat", by body set, equipment and weapon row (GetOrder,
// "char\order1.dat" and, for bows, "char\order2.dat"). The files are text despite
// their names. Lines whose numbers fall outside the tables are skipped, as are lines
// that are not numbers enough; a missing file leaves its table zero.
class CharDrawOrder {
public:
    static constexpr int kGroups = 2;          // model groups: body set / 1000
    static constexpr int kWeaponClasses = 3;   // of the alternative set
    static constexpr int kRows = 7;            // weapon rows
    static constexpr int kAnimations = 11;
    static constexpr int kFrames = 40;
    static constexpr int kDirections = 8;
    static constexpr int kParts = 18;
    static constexpr int kPartClasses = 20;    // weapon classes of the classic set

    static constexpr size_t kOrder1Bytes =
        size_t{kGroups} * kWeaponClasses * kRows * kAnimations * kFrames * kDirections;
    static constexpr size_t kOrder2Bytes = size_t{kGroups} * kRows * kAnimations * kFrames * kDirections;
    static constexpr size_t kPartFlagBytes = size_t{kParts} * kPartClasses * kAnimations * kFrames * kDirections;

    // Reads the three files of the game folder and sets the process-wide
    // AlternativeModelSet() switch from the presence of "char\order1.dat".
    CharDrawOrder();
    // Every table made and empty (the part-code flags too), no file read and the switch
    // left alone (tests, tools).
    struct Empty {};
    explicit CharDrawOrder(Empty);
    CharDrawOrder(const CharDrawOrder&) = delete;
    CharDrawOrder& operator=(const CharDrawOrder&) = delete;

    // Frees the tables; every look-up afterwards reads zeros.
    void Release();

    // Parsers of the three files' texts (each line ends at a line feed or the end).
    // They write the tables in place and return the number of lines taken.
    int ReadOrder1(const char* text, size_t size);
    int ReadOrder2(const char* text, size_t size);
    int ReadPartFlags(const char* text, size_t size);

    // Classic model set: order[0] = 0, then, when the model is a part code and the
    // weapon class, animation, frame and direction (0..7) lie in the table, the first
    // five entries: 4 3 2 1 0, or 4 3 2 0 1 where "char\order.txt" lists the
    // combination. Other entries are left as they are.
    void GetOrderByPart(int32_t model, int32_t weaponCode, int32_t state, int32_t actionParam1, int frame,
                        int direction, int32_t* order) const;
    // Alternative model set: row is the weapon part / 100. Directions 4, 5 and 6 read
    // the tables of 2, 1 and 0. Bows (equipment 7, 8, 1007, 1008) go to GetOrderSpecial.
    void GetOrder(int32_t bodySet, int32_t equipment, int32_t row, int32_t state, int32_t actionParam1, int frame,
                  int direction, int32_t* order) const;
    // The bow form: group g, raw weapon row, animation index d (0..10), frame, direction.
    void GetOrderSpecial(int g, int row, int d, int frame, int direction, int32_t* order) const;

    // Table cells (0 outside the tables or when the table is freed), for tests and tools.
    uint8_t Order1(int g, int h, int row, int a, int frame, int d) const;
    uint8_t Order2a(int g, int row, int a, int frame, int d) const;
    uint8_t Order2b(int g, int row, int a, int frame, int d) const;
    uint8_t PartFlag(int part, int weaponClass, int a, int frame, int d) const;
    bool HasPartFlags() const { return !partFlags_.empty(); }
    // The part code's index in the list of 18, or -1.
    int PartIndex(int32_t partCode) const;
    const int32_t* PartCodes() const { return partCodes_; }

private:
    static size_t Order1At(int g, int h, int row, int a, int frame, int d);
    static size_t Order2At(int g, int row, int a, int frame, int d);
    static size_t PartAt(int part, int weaponClass, int a, int frame, int d);

    std::vector<uint8_t> partFlags_;  // made only without "char\order1.dat"
    std::vector<uint8_t> order1_;
    std::vector<uint8_t> order2a_, order2b_;
    int32_t partCodes_[kParts];
};

// 1 while "char\order1.dat" exists in the game folder (the alternative model set): read
// by the appearance loader, the draw order and the messages with extended looks.
bool AlternativeModelSet();
void SetAlternativeModelSet(bool on);
