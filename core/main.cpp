#include <cstdio>

#include "platform/FileUtils.h"

int main(int argc, char** argv) {
    lodestar::FileUtils::getInstance().configure(argc, argv);
    std::printf("Lodestar: the engine and the game are still being built; there is nothing to play yet.\n");
    return 0;
}
