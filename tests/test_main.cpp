// The entry point of the test programs that need no main of their own: Google Test's, with
// a deadline for each test.
#include "TestDeadline.h"

int main(int argc, char** argv) {
    ::testing::InitGoogleTest(&argc, argv);
    CTestDeadline::AddToTests();
    return RUN_ALL_TESTS();
}
