#pragma once

#include <gtest/gtest.h>

#include <string>

#include "platform/Json.h"
#include "state/Archive.h"

namespace lodestar::test {

// Makes the saved game from the JSON text current: it is saved to slot 0 of the store and loaded
// back from there, as the game loads a save.
inline void loadGame(const std::string& json) {
    Ptr<JsonDocument> doc = JsonDocument::parse(json, "test game");
    ASSERT_TRUE(doc);
    Ptr<Archive> game = make<Archive>();
    ASSERT_TRUE(game->init(doc->root()));
    ASSERT_TRUE(game->save(0));
    ASSERT_TRUE(Archive::load(0));
}

}  // namespace lodestar::test
