#pragma once
// What nearly every test file reads: GoogleTest and the engine's public headers, compiled once
// for every test program (longshot_test_headers). A test still includes what it uses itself, so
// it builds the same without this file.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "engine/anim/anim.hpp"
#include "engine/audio/audio.hpp"
#include "engine/core/core.hpp"
#include "engine/data/data.hpp"
#include "engine/input/input.hpp"
#include "engine/io/io.hpp"
#include "engine/math/math.hpp"
#include "engine/nav/nav.hpp"
#include "engine/net/net.hpp"
#include "engine/physics/physics.hpp"
#include "engine/render/render.hpp"
#include "engine/tween/tween.hpp"
#include "engine/ui/ui.hpp"
