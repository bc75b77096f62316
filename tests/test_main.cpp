#include "engine/core/log.hpp"

#include <gtest/gtest.h>

int main(int argc, char** argv) {
    testing::InitGoogleTest(&argc, argv);
    // Tests read diagnostics through log captures; the console only needs the loud ones.
    engine::log::set_console_level(engine::log::Level::error);
    return RUN_ALL_TESTS();
}
