#pragma once

#include <functional>
#include <map>
#include <string>

#include "platform/Scene.h"

namespace lodestar {

// The menu screens a designer opens by name at launch (lodestar --menu NAME), over the game
// scene. Every menu screen adds its line to the table in MenuCatalog.cpp.
class MenuCatalog {
  public:
    using Maker = std::function<Ptr<Layer>()>;
    static constexpr const char* ShopWaresFile = "data/designer/shop.dat";

    static const std::map<std::string, Maker>& entries();
    // The names, comma-separated, for messages.
    static std::string names();
    // The screen of that name; null with the reason in `error` when the name is unknown or the
    // screen cannot be made.
    static Ptr<Layer> make(const std::string& name, std::string* error = nullptr);
};

}  // namespace lodestar
