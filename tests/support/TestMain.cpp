#include <gtest/gtest.h>

#include <cstdlib>

#include "engine/core/Random.h"
#include "framework/FrameworkTypes.h"

int main(int argc, char** argv) {
    testing::InitGoogleTest(&argc, argv);
    // Simulation must be reproducible: every test starts from the same seeds.
    srand48(1);
    engine::Random::seed(1);
    // Tests build descriptions as the launched game does.
    registerFrameworkTypes();
    return RUN_ALL_TESTS();
}
