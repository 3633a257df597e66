// The one main() of every comm test program: synchronous calls are woken through the Qt event
// loop of the thread that plays the GUI, so a QCoreApplication must exist.
#include <QCoreApplication>

#include <gtest/gtest.h>

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
