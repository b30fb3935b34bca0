#pragma once

#include <rapidjson/document.h>

#include <string>
#include <vector>

namespace lodestar::assetgen {

// Synthesises the sound effects and tunes: plucked-string (guqin, pipa), bamboo flute (dizi),
// bell, drum and woodblock voices on pentatonic modes; tunes with a "length" are themes of
// developing sections; "ambient" loops are the sounds of a place. Tunes that loop are rendered onto a ring,
// so the tails of the last notes fall into the first bars and the join has no click.
class AudioRecipes {
  public:
    static constexpr int kRate = 22050;

    bool render(const rapidjson::Value& entry, std::vector<float>& out, std::string& error) const;
    // Ogg Vorbis at a low quality; the stream serial comes from the name so the bytes are repeatable.
    static bool encodeOgg(const std::vector<float>& samples, unsigned serial, std::string& bytes,
                          std::string& error);

  private:
    bool theme(const rapidjson::Value& entry, std::vector<float>& out, std::string& error) const;
    bool ambient(const rapidjson::Value& entry, std::vector<float>& out, std::string& error) const;
};

}  // namespace lodestar::assetgen
