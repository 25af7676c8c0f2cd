// Puts the local outside services on screen: the local ad service's house cards open as the
// card popup, and the local store's purchases ask through its sheet, on the popups of whichever
// screen is in use (the world map or the battle). The cards and timings come from
// data/ui/houseads.json. A real SDK installed in place of a local service draws its own screens
// and is left alone.
#pragma once

#include <functional>
#include <string>

#include "common/LoadError.h"
#include "platform/ui/Popups.h"

namespace gw {

// Reads the house cards (path: data/ui/houseads.json) and hooks the local services to the
// popups that popupsInUse hands out (none: nothing can be shown now).
LoadStatus installServiceScreens(const std::string& path, std::function<ui::Popups*()> popupsInUse);
// Unhooks them (the screens are going).
void removeServiceScreens();

}  // namespace gw
