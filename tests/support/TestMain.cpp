#include <gtest/gtest.h>

#include <cstdlib>

#include "framework/FrameworkTypes.h"

int main(int argc, char** argv) {
    testing::InitGoogleTest(&argc, argv);
    // Simulation must be reproducible: every test starts from the same seeds.
    srand48(1);
    // Tests build descriptions as the launched game does.
    registerFrameworkTypes();
    return RUN_ALL_TESTS();
}
