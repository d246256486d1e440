#include <gmock/gmock.h>

#include <cstdlib>

// Every test program: ctest runs many at once, and Mesa's software renderer otherwise starts a drawing thread
// per core in each window test, which crowds out everything else on the machine.
int main(int argc, char** argv) {
    ::setenv("LP_NUM_THREADS", "2", 0);
    testing::InitGoogleMock(&argc, argv);
    return RUN_ALL_TESTS();
}
