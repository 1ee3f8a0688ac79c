// GoogleTest main for tests that need a Qt application (event loops, serial ports, processes).
#include <gtest/gtest.h>

#include <QCoreApplication>

#include <cstring>

int main(int argc, char** argv) {
    bool listing = false;
    for (int i = 1; i < argc; ++i)
        listing = listing || std::strcmp(argv[i], "--gtest_list_tests") == 0;
    ::testing::InitGoogleTest(&argc, argv);
    // Listing the tests (CTest discovery) needs no application.
    if (listing) return RUN_ALL_TESTS();
    QCoreApplication app(argc, argv);
    return RUN_ALL_TESTS();
}
