#pragma once
#include <cstddef>
#include <cstdint>
#include <memory>

class WCanvas;
class WFont;
class TcaAnimation;

// Link tags embedded in chat and message texts:
//   TAB opener colour "," name "=" n1 ["," n2 ["," n3]] TAB closer
// openers '+' (name link), '*' (item link), '#' (position link); closers '-', '/', '$'.
// Any closer ends any tag.
constexpr char kLinkTab = '\t';

inline bool IsLinkOpener(char c) { return c == '+' || c == '*' || c == '#'; }
inline bool IsLinkCloser(char c) { return c == '-' || c == '/' || c == '$'; }

struct LinkTag {
    uint8_t found = 0;       // 1 when a complete tag was parsed
    int32_t kind = 0;        // 1 name link, 2 item or position link, 0 not found
    int32_t end = -1;        // from the tag's TAB to the byte after its closer
    int32_t nameStart = -1;  // from the tag's TAB to the byte after the first ','
    int32_t nameLength = -1; // bytes from the name start to the first '='
    char name[32] = {};      // at most the first 29 bytes of the name
    int32_t numbers[3] = {-1, -1, -1};
};

constexpr int kLinkNameMax = 29;

bool IsLinkTag(const char* text);
bool IsNameLinkTag(const char* text);
bool IsItemLinkTag(const char* text);
bool IsPosLinkTag(const char* text);

// Parses the tag at text (its TAB), reading at most n bytes and never past a terminator.
// False for a null text or one that does not start with TAB and an opener; otherwise
// true with the record filled (found = 0 when no complete tag follows). Numbers absent
// from a found tag are 0.
bool ParseLinkTag(const char* text, size_t n, LinkTag* out);
inline bool ParseLinkTag(const char* text, LinkTag* out) { return ParseLinkTag(text, static_cast<size_t>(-1), out); }

// The tag covering byte position pos of text (from its opening TAB to its closer):
// its start and end offsets (end just after the closer), parsed into tag.
bool FindLinkTag(const char* text, int pos, int* start, int* end, LinkTag* tag);

// Bytes of the drawn name of the tag at text (starting at the name start). A name link
// keeps an '=' that another '=' follows before the closer.
int LinkTagDrawnNameLength(const char* text, const LinkTag& tag);

// The colour (0xRRGGBB) the name of the found tag at text is drawn in.
uint32_t LinkTagColour(const char* text, const LinkTag& tag);

// Draws the tag's name at the pen (underlined, in the tag's colour) and advances the
// pen; next gets the offset just after the closer (-1 when the text ends first).
void DrawLinkTag(const char* text, WFont* font, WCanvas* canvas, int* penX, int* penY, int* next, bool shadow);

// The character of the name under a horizontal pixel offset (half the font height per
// byte); false beyond the name.
bool LinkTagCharAt(const char* text, int fontHeight, int offset, uint32_t* ch);

// The item link the client builds: "\t*%d,[%s]=%d,%d,%d\t/". Returns the bytes written
// (cut to size - 1; a link that does not fit whole is not written and 0 returned).
int ItemChatLink(char* out, size_t size, uint32_t colour, const char* name, int owner, int item);

// Drops every link tag's markup from a text, leaving its name label ('[' through ']'
// or the name as written); an incomplete tag stays as it is. Returns the new length.
int ReduceLinkTags(char* text);

// The shared emote table: 100 animations from "emote.dat" ("emote/01.tca" is emote 0),
// each with its current frame.
class EmoteTable {
public:
    static constexpr int kCount = 100;
    EmoteTable();
    ~EmoteTable();
    EmoteTable(const EmoteTable&) = delete;
    EmoteTable& operator=(const EmoteTable&) = delete;

    // Registers "emote.dat" and loads every slot; a slot that does not load stays empty.
    // Returns the number of slots with frames.
    int Load();
    void Free();
    // Advances every animated slot by one frame on every fourth call.
    void Step();

    // Whether emote n (0..99) has frames.
    bool HasFrames(int n) const;
    TcaAnimation* Animation(int n) const { return n >= 0 && n < kCount ? anims_[n].get() : nullptr; }
    int CurrentFrame(int n) const { return n >= 0 && n < kCount ? frames_[n] : 0; }
    // Puts an animation in a slot (null empties it); out of range it is dropped.
    void Set(int n, std::unique_ptr<TcaAnimation> animation);

private:
    std::unique_ptr<TcaAnimation> anims_[kCount];
    int32_t frames_[kCount] = {};
    int32_t tick_ = 0;
};

// The emote code at text ('#' and one or two digits): its number and byte length when
// the table holds frames for it; false otherwise (a null table holds none).
bool EmoteCodeAt(const char* text, size_t n, const EmoteTable* table, int* number, int* length);

// Turns chat link tags back into their names in place: each TAB "+" tag up to "-" and TAB
// "*" tag up to "/" becomes the characters between its first "," and first "="; a tag
// without them ends the text at its TAB.
void StripChatLinks(char* text);
