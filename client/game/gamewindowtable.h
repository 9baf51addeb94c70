#pragma once
#include <cstddef>
#include <memory>
#include <type_traits>
#include <vector>

#include "core/links.h"
#include "ui/gamewindow.h"

class WindowContext;

// A window class's key in the table: the address of a variable of its own, so a class that
// is only declared (a window of a library above this one) has a key too.
using WindowClassId = const void*;
template <class W>
inline constexpr WindowClassId kWindowClassTag = &kWindowClassTag<W>;
template <class W>
constexpr WindowClassId WindowClassIdOf() {
    return kWindowClassTag<W>;
}

// A window lent to the table by another owner that keeps it; its header says so
// (template <> struct IsLentWindow<W> : std::true_type {}), so that Get never makes a second one.
template <class W>
struct IsLentWindow : std::false_type {};

// The game screen's windows, one row per window class, empty until the window exists. A
// handler that needs a window whose row is empty makes it by class and keeps using it;
// nothing ever replaces a row's window, and the table deletes the windows it made (in table
// order) when the game screen goes. The game screen gives the order of its classes
// (UseOrder); a class it does not list takes the next row when first made.
class GameWindowTable {
public:
    GameWindowTable() = default;
    // A window class that takes a WindowContext is made with this one.
    explicit GameWindowTable(const WindowContext* context) : context_(context) {}
    ~GameWindowTable() { DeleteAll(); }
    GameWindowTable(const GameWindowTable&) = delete;
    GameWindowTable& operator=(const GameWindowTable&) = delete;

    // The window, made with its own constructor when the row is empty (instance 0, 0, 0,
    // 0, 0 where it takes them; the window places itself).
    template <class W>
    W& Get() {
        static_assert(!IsLentWindow<W>::value, "a lent window is reached with Find once lent");
        Row& row = RowOf(WindowClassIdOf<W>());
        if (row.window == nullptr) {
            std::unique_ptr<GameWindowBase> made;
            if constexpr (std::is_constructible_v<W, const WindowContext&>)
                made = std::make_unique<W>(ConnectedLink(context_, "the window table's context"));
            else if constexpr (std::is_default_constructible_v<W>)
                made = std::make_unique<W>();
            else
                made = std::make_unique<W>(nullptr, 0, 0, 0, 0);
            // A constructor may have asked the table for other windows: the row is found again.
            Row& again = RowOf(WindowClassIdOf<W>());
            if (again.window == nullptr) {
                again.owned = std::move(made);
                again.window = again.owned.get();
            }
            return static_cast<W&>(*again.window);
        }
        return static_cast<W&>(*row.window);
    }
    // The window when it exists, else null.
    template <class W>
    W* Find() const {
        return static_cast<W*>(Find(WindowClassIdOf<W>()));
    }
    // The same for code that only declares the class and reads the window as a GameWindowBase.
    template <class W>
    GameWindowBase* FindAsBase() const {
        return Find(WindowClassIdOf<W>());
    }
    GameWindowBase* Find(WindowClassId id) const;
    // Puts a window another owner keeps into its empty row; the table never deletes it.
    template <class W>
    void Lend(W& window) {
        Lend(WindowClassIdOf<W>(), window);
    }
    void Lend(WindowClassId id, GameWindowBase& window);
    // Puts a window made elsewhere into the empty row of a class (a stand-in for it) and
    // deletes it with the others; null (and the window deleted) when the row is taken.
    template <class Made>
    Made* Adopt(WindowClassId id, std::unique_ptr<Made> window) {
        Made* made = window.get();
        return AdoptWindow(id, std::move(window)) ? made : nullptr;
    }

    // The rows of these classes come first, in this order, whether or not their windows
    // exist yet: it is the order the windows are hidden, reset and deleted in.
    void UseOrder(const WindowClassId* ids, size_t count);
    // The windows in table order (empty rows skipped): the class keys of their rows.
    std::vector<WindowClassId> MadeInOrder() const;

    // Hides every window that exists, in table order.
    void HideAll();
    // Reset(0) on every window that exists, except those of the classes given.
    void ResetAllExcept(const WindowClassId* kept, size_t keptCount);
    // How many windows exist (lent ones included).
    int Count() const;
    // Deletes every window the table made, in table order, and lets go of the lent ones.
    void DeleteAll();

private:
    struct Row {
        WindowClassId id = nullptr;
        std::unique_ptr<GameWindowBase> owned;
        GameWindowBase* window = nullptr;  // owned or lent
    };
    // The row of a class, added at the end when it has none.
    Row& RowOf(WindowClassId id);
    bool AdoptWindow(WindowClassId id, std::unique_ptr<GameWindowBase> window);
    std::vector<Row> rows_;
    const WindowContext* context_ = nullptr;
};
