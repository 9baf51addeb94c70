/*
 * Sets up the shared tribe list as its visit variant.
 */
#include "wnd/social/lookorgtravelwnd.h"

LookOrgTravelWnd::LookOrgTravelWnd(const WindowContext& context) : TribeListWnd(context, Kind::kVisit) {}
