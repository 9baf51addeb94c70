#include "wnd/social/lookorgtravelwnd.h"

LookOrgTravelWnd::LookOrgTravelWnd(void*, int x0, int y0, int w, int h)
    : TribeListWnd(x0, y0, w, h, Kind::kVisit) {}
