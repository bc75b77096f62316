#include "engine/core/engine_context.hpp"
#include "engine/core/log.hpp"

#include <gtest/gtest.h>

int main(int argc, char** argv) {
    testing::InitGoogleTest(&argc, argv);
    // One engine context for the whole test program, as the game has one for its process.
    engine::EngineContext context;
    // Tests read diagnostics through log captures; the console only needs the loud ones.
    engine::log::set_console_level(engine::log::Level::error);
    return RUN_ALL_TESTS();
}
