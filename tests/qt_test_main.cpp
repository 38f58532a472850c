// The entry point of the Qt tests: the test run inside a QApplication. Without a chosen
// platform Qt draws offscreen, since the build lists the tests with no display.
#include <gtest/gtest.h>

#include <QApplication>

#include "TestDeadline.h"

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    ::testing::InitGoogleTest(&argc, argv);
    QApplication app(argc, argv);
    CTestDeadline::AddToTests();
    return RUN_ALL_TESTS();
}
