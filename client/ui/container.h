#pragma once
#include <cstdint>
#include <utility>
#include <vector>

#include "ui/control.h"

// A control with a fixed list of children: pointer and key events go to them in order
// (the first that takes one ends the search), drawing draws them all. The derived control
// owns the children and names them to the container.
class ControlContainer : public Control {
public:
    ControlContainer(GameWindowBase* owner, int x, int y, int w, int h, ControlNode* parent, uint32_t style);
    ~ControlContainer() override;

    int OnMouseMove(uint32_t msg, PackedPoint point) override;
    int OnLButtonUp(uint32_t msg, PackedPoint point) override;
    int OnLButtonDown(uint32_t msg, PackedPoint point) override;
    int OnChar(uint32_t ch, uint32_t keyData) override;
    int OnKeyDown(uint32_t key, uint32_t keyData) override;
    int Draw(WCanvas* canvas, int mode, int alpha) override;
    virtual void SetAcceptsKeys(bool on) { acceptsKeys_ = on ? 1 : 0; }
    virtual int Refresh(int how) = 0;
    virtual int UpdateState(uint32_t msg, PackedPoint point) { return 1; }
    virtual void Setup() {}

    bool AcceptsKeys() const { return acceptsKeys_ != 0; }
    int GetChildCount() const { return static_cast<int>(children_.size()); }
    Control* GetChild(int i) const { return i >= 0 && i < GetChildCount() ? children_[i] : nullptr; }

protected:
    // The children the events go to, in order.
    void SetChildren(std::vector<Control*> children) { children_ = std::move(children); }

private:
    template <class Fn>
    int Pointer(PackedPoint point, Fn fn);

    uint8_t acceptsKeys_ = 0;
    std::vector<Control*> children_;
};
