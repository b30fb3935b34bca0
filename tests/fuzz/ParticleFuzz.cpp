// Particle files (property lists) from any text: a configuration or an error, never a fault.
#include <cstdint>
#include <string>

#include "platform/ParticleConfig.h"
#include "platform/Plist.h"

using namespace lodestar;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string text(reinterpret_cast<const char*>(data), size);
    std::string error;
    (void)parsePlist(text, &error);
    (void)ParticleConfig::parseText(text, "/nonexistent/fx.plist", &error);
    return 0;
}
