#include <gtest/gtest.h>

#include <cstdlib>

int main(int argc, char** argv) {
    testing::InitGoogleTest(&argc, argv);
    // Simulation must be reproducible: every test starts from the same seeds.
    srand48(1);
    return RUN_ALL_TESTS();
}
