#pragma once
#include <cstdint>
#include <string>
#include <vector>

struct StartupOptions;

// Diagnostic switches for headless runs of the programs (the end-to-end tests), read from
// the environment. Nothing changes when none is set.
//   ZV_CHARS_AT_START=13[,c...]  characters posted as typed (WM_CHAR) before the first
//                                frame, decimal or 0x hex; 13 on the server list takes the
//                                stored server, as the Enter key does.
//   ZV_INPUT_AT_START=SCRIPT     input posted at given frames (ParseDiagnosticInput).
//   ZV_SCREENSHOT_AT_EXIT=FILE   the picture shown by the last frame (ZV_QUIT_AFTER_FRAMES=N
//                                or the script's quit) is written to FILE (a plain path) as
//                                an 800 x 600 24-bit BMP.
//   ZV_PRINT_NOTICES=1           every text the notice box starts to show is printed on
//                                standard output as "notice: TEXT" (UTF-8).
//   ZV_PRINT_CHAT=1              every line the game screen's chat log takes is printed on
//                                standard output as "chat: TEXT" (UTF-8).
//   ZV_PRINT_FRAME_TIME=S        the frames' work time (from the start of the frame to its
//                                end, the present included, the pacing wait not), on the
//                                wall clock and in the main thread's processor time (which a
//                                busy machine does not inflate), and the main thread's
//                                processor time between frames (the pacing wait's sleep and
//                                wake, the input): a "frame time:" line on standard output
//                                for every S seconds (0: none) and a "frame time at exit:"
//                                line for the run.
//   ZV_PRINT_CACHE_BYTES=S       every S seconds a "cache bytes:" line on standard output:
//                                each cache's bytes against its budget, their sum, and the
//                                resident memory (DescribeCacheUses); one more at exit.
//   ZV_PRINT_FIRST_PICTURE=1     "first picture: server list" on standard output once the
//                                first frame that shows the server list is presented.
//   ZV_SHOW_AGREEMENT=1          the user agreement, which nothing in the game opens, stands
//                                at the start in place of the server list.
void InstallDiagnosticSwitches(StartupOptions* options);
// The start of every frame (the frame time's clock).
void DiagnosticFrameBegin();
// The parts of a frame, in their order: the server's records, the world's step (the own
// person, the game screen's timers), the drawing, the present (up to the frame's end).
enum class FramePhase { kReceive, kStep, kDraw, kPresent, kCount };
// The end of a part of the open frame: what it took of the main thread's processor time,
// for the phases of the longest frame.
void DiagnosticFramePhaseEnd(FramePhase phase);
// The end of every frame: the script's due input, the notices, the pictures.
void DiagnosticFrameEnd();
// After the loop: the caches' line (ZV_PRINT_CACHE_BYTES) and the run's frame time line
// (ZV_PRINT_FRAME_TIME).
void ReportDiagnosticFrameTimes();

// The work time of a stretch of frames, split out for the game screen's frames.
struct FrameTimeStats {
    // The medians come from counts of frames in steps of kStepMs (the last step takes
    // every longer frame); the game screen's are also counted in processor time.
    static constexpr double kStepMs = 0.05;
    static constexpr int kSteps = 4000;
    uint64_t frames = 0, gameFrames = 0;
    double totalMs = 0, gameMs = 0, longestMs = 0, gameLongestMs = 0;
    double cpuMs = 0, gameCpuMs = 0;
    // The frame that took the most processor time, and its parts (FramePhase): a wall
    // clock's longest frame on a busy machine is mostly time the process was not running.
    double longestCpuMs = 0;
    double longestCpuPhases[static_cast<int>(FramePhase::kCount)] = {};
    // The processor time from the end of a frame to the start of the next. On a virtual
    // machine the thread's wake from the pacing sleep is charged here too.
    uint64_t betweens = 0;
    double betweenCpuMs = 0;
    std::vector<uint32_t> steps, gameSteps, gameCpuSteps;
    void Add(double ms, double cpu, bool game, const double* phases = nullptr);
    void AddBetween(double cpu);
    // The middle frame's time (to kStepMs), of all frames or of the game screen's.
    double MedianMs(bool game) const;
    // The game screen's middle frame in the main thread's processor time.
    double GameCpuMedianMs() const;
    // "N frames, mean X ms (cpu C ms), longest Y ms; game screen G frames, mean Z ms (cpu D
    // ms), longest W ms; median M ms, game screen median K ms (cpu Q ms); longest cpu C ms
    // (receive R, step S, draw D, present P); between frames cpu B ms a frame"
    std::string Describe() const;

private:
    static int StepOf(double ms);
    static double MedianOf(const std::vector<uint32_t>& counts, uint64_t n);
};

// The characters of a ZV_CHARS_AT_START value (at most 64; bad entries are skipped).
// Exposed for its test.
int ParseDiagnosticChars(const char* text, unsigned out[64]);

// One entry of an input script. The script is entries separated by ';', each
// "FRAME:ACTION" (or "ACTION" for frame 0), run in order; FRAME counts the frames since
// the script began or since its last wait ended:
//   click X,Y      a left press and release at a point of the view
//   rclick X,Y     a right press and release there
//   move X,Y       the mouse moves there
//   press X,Y      the left button goes down there (and stays down)
//   drag X,Y       the mouse moves there with the left button held
//   release X,Y    the left button comes up there
//   key N          a key pressed and released (virtual-key code 1..255; Enter, Tab,
//                  Escape and Backspace also type their character, as the keyboard does,
//                  and a letter A..Z its small letter)
//   char N         the character N (1..255) typed alone, with no key down or up
//   chars TEXT     TEXT typed (UTF-8 here, typed as GBK; at most 64 bytes, no ';')
//   wait WHAT      later entries wait until WHAT is in front: server, login, newchar,
//                  selection, staff, agreement, game (a start screen, or the game screen
//                  with none of them shown), notice (the notice box starts to show a
//                  text after the wait began) or ready (the cursor does not wait for
//                  the server); or until what the server's answers bring is there:
//                  "shown NAME" (the game window of that class, as the game screen's
//                  list names it, e.g. LookWnd, is shown), "person ID" (a person with that server id
//                  is in view), "map N" (the hero is on map N) or "at X,Y" (the hero
//                  stands on cell X,Y: its steps taken, its walk answered) or "slots N"
//                  (the character selection is in front holding N characters) or
//                  leader (the party roster names the hero its leader) or menu (a popup
//                  menu is open on a shown owner, drawn at the next frame) or "record T"
//                  (a short server record of type T handled since the wait began)
//   shot FILE      the picture of that frame as a 24-bit BMP
//   quit           the loop ends after that frame (the exit picture is taken)
//   close          the window's close button (WM_CLOSE)
// Bad entries are skipped; at most 1024 entries are kept.
struct DiagnosticInput {
    enum Kind : uint8_t { kClick, kKey, kChars, kWait, kShot, kQuit, kRightClick, kMove, kClose, kPress, kDrag, kRelease, kHold, kLetGo };
    enum Target : uint8_t {
        kServer, kLogin, kNewCharacter, kSelection, kStaff, kAgreement, kGame, kNotice, kReady,
        kShown, kPerson, kMap, kAt, kSlots, kLeader, kMenu, kRecord
    };
    uint32_t frame = 0;
    Kind kind = kClick;
    int x = 0, y = 0;    // click; wait: the hero's cell (kAt)
    uint32_t code = 0;   // key
    Target target = kServer;  // wait
    int32_t number = 0;  // wait: the window's row in the game screen's list (kShown), the person's
                         // id, the map, the characters, the record's type
    std::string text;    // chars (GBK), shot (the path)
};
std::vector<DiagnosticInput> ParseDiagnosticInput(const char* text);
