#pragma once
/// The front end: main menu and scene loading, level and environment selection, gun shop,
/// settings and small panels.

#include "game/frontend/Guns_Selection.hpp"
#include "game/frontend/MainMenuScript.hpp"
