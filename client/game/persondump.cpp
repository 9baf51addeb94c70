// "writecharstate": a person's fields in the chat display, one line per field group, for
// the developer who watches a figure misbehave.
#include <cstdarg>
#include <cstdint>
#include <cstdio>
#include <string>

#include "game/chatcommands.h"
#include "core/globals.h"
#include "core/textconv.h"
#include "ui/chatlog.h"
#include "world/person.h"

namespace {

// Looks for an id match everywhere before it tries real_id, and in both rounds the own person
// comes before the table. With id 5, a table entry whose id is 5 is therefore chosen even if the
// own person's real_id is 5.
Person* FindDumped(int32_t id) {
    if (OwnPerson != nullptr && OwnPerson->id == id) return OwnPerson;
    for (Person* p : PersonTable)
        if (p != nullptr && p->id == id) return p;
    if (OwnPerson != nullptr && OwnPerson->real_id == id) return OwnPerson;
    // This pass has to test for a positive id itself. The id pass above gets that from
    // DumpPersonDebug, which only searches for numbers above 0.
    for (Person* p : PersonTable)
        if (p != nullptr && p->id > 0 && p->real_id == id) return p;
    return nullptr;
}

// Pieces without a line end run on into the next line.
class DumpLines {
public:
    // Keeps a reference to the log, which must outlive this object because the destructor may
    // still write to it.
    explicit DumpLines(ChatLogBox& log) : log_(log) {}
    // Text still waiting for its line end is written when the object goes out of scope, so a last
    // piece without one is not lost.
    ~DumpLines() {
        if (!line_.empty()) log_.AddMessage(ToDisplayText(line_.c_str()), 0);
    }
    void Add(const char* format, ...) __attribute__((format(printf, 2, 3))) {
        // One piece holds at most 159 characters. A longer one is cut and loses its closing line
        // end, so the next piece would join the same line; keep long groups in several calls.
        char piece[160];
        va_list args;
        va_start(args, format);
        std::vsnprintf(piece, sizeof piece, format, args);
        va_end(args);
        // A piece may finish several lines or none. With "x" waiting, adding "a\nb" writes "xa"
        // and keeps "b" for the next call.
        for (const char* c = piece; *c != '\0'; ++c) {
            if (*c != '\n') {
                line_ += *c;
                continue;
            }
            log_.AddMessage(ToDisplayText(line_.c_str()), 0);
            line_.clear();
        }
    }

private:
    ChatLogBox& log_;
    std::string line_;
};

}  // namespace

// Writes to the log only; the person is read through a const pointer. An id of 0 or below is not
// searched for and gives the not-found message.
void DumpPersonDebug(ChatLogBox& log, int32_t id) {
    const Person* p = id > 0 ? FindDumped(id) : nullptr;
    if (p == nullptr) {
        log.AddMessage(ToDisplayText("找不到角色。"), 0);
        return;
    }
    DumpLines out(log);
    out.Add("x= %d, y= %d\n", p->x, p->y);
    out.Add("cur_x= %d, cur_y= %d\n", p->cur_x, p->cur_y);
    out.Add("cur_x2= %d, cur_y2= %d\n", p->cur_x2, p->cur_y2);
    out.Add("end_x= %d, end_y= %d\n", p->end_x, p->end_y);
    out.Add("id= %d\n", p->id);
    out.Add("real_id= %d\n", p->real_id);
    out.Add("is_player= %d\n", p->is_player);
    out.Add("cType= %d\n", p->cType);
    // These pieces have no line end, so all layers gather on one line until the lone "\n" after
    // the loop sends it. The pointer is narrowed to unsigned to match %x, so a 64-bit build shows
    // its low 32 bits.
    for (int k = 0; k < Person::kLayers; ++k)
        out.Add("tcp[%d]= 0x%x ", k, static_cast<unsigned>(reinterpret_cast<uintptr_t>(p->tcp[k])));
    out.Add("\n");
    for (int k = 0; k < Person::kLayers; ++k) out.Add("order[%d]= %d ", k, p->order[k]);
    out.Add("\n");
    for (int k = 0; k < Person::kLayers; ++k) out.Add("counts[%d]= %d ", k, p->counts[k]);
    out.Add("\n");
    out.Add("CountChar= %d\n", p->CountChar);
    out.Add("RunCountChar= %d\n", p->RunCountChar);
    out.Add("CountDir= %d\n", p->CountDir);
    out.Add("LastDir= %d\n", p->LastDir);
    out.Add("iFlag= %d\n", p->iFlag);
    out.Add("deltax= %d, deltay= %d\n", p->deltax, p->deltay);
    out.Add("begin= %d, end=%d\n", p->begin, p->end);
    out.Add("if_blit= %d\n", p->if_blit);
    // The precision limits how many bytes are read, so a name field without a terminator is not
    // run past 39 bytes.
    out.Add("charname= %.39s\n", p->charname);
    out.Add("shopname= %.19s\n", p->shopname);
    out.Add("shopflag= %d\n", p->shopflag);
    out.Add("shoptrans= %d\n", p->shoptrans);
    out.Add("cloth= %d, action= %d, hair= %d, weapon= %d, weaponlevel= %d, weaponlight= %d, weaponlight2= %d, "
            "statuslight= %d\n",
            p->cloth, p->action, p->hair, p->weapon, p->weaponlevel, p->weaponlight, p->weaponlight2, p->statuslight);
    out.Add("iLife= %d\n", p->iLife);
    out.Add("status= %d\n", p->status);
    // The cast makes the argument match %d whatever integer type the field has.
    out.Add("status_time= %d\n", static_cast<int>(p->status_time));
    out.Add("is_trans= %d\n", p->is_trans);
    // The number is printed one lower than it is stored, as the label says: a stored 0 shows as
    // -1.
    for (int k = 0; k < 10; ++k)
        out.Add("magic[%d]-1= %d(%d), mcount= %d, mflag= %d\n", k, p->magic[k] - 1, p->effectClock[k], p->mcount[k],
                p->mflag[k]);
    out.Add("cur_dir= %d, cur_frame= %d\n", p->cur_dir, p->cur_frame);
    out.Add("maxframe= %d\n", p->maxframe);
    out.Add("maxdir= %d\n", p->maxdir);
    out.Add("if_die= %d\n", p->if_die);
    out.Add("framecount= %d\n", p->framecount);
    out.Add("iBusy= %d\n", p->iBusy);
    out.Add("rush= %d\n", p->rush);
    out.Add("rush_bx= %d, rush_by= %d, rush_ex= %d, rush_ey= %d\n", p->rush_bx, p->rush_by, p->rush_ex, p->rush_ey);
    out.Add("rush_dx= %d, rush_dy= %d\n", p->rush_dx, p->rush_dy);
    for (int k = 0; k < 10; ++k) out.Add("rush_x[%d]= %d, rush_y[%d]= %d\n", k, p->rush_x[k], k, p->rush_y[k]);
    for (int k = 0; k < 10; ++k) out.Add("rush_frame[%d]= %d\n", k, p->rush_frame[k]);
    out.Add("rush_index= %d\n", p->rush_index);
    out.Add("dart_ex= %d, dart_ey= %d\n", p->dart_ex, p->dart_ey);
}
