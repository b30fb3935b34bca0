#pragma once

#include <string>
#include <vector>

#include "platform/Node.h"
#include "platform/Renderer.h"
#include "platform/Texture2D.h"

namespace lodestar {

// Text drawn from a character-map picture: equal cells of itemWidth x itemHeight, left to right
// and top to bottom, the first cell showing `startChar` (the combat numbers: 28 x 40 from '0').
// Characters outside the map leave a blank cell.
class LabelAtlas : public Node {
  public:
    static Ptr<LabelAtlas> create(const std::string& text, const std::string& charMapFile, int itemWidth,
                                  int itemHeight, char startChar);
    bool init(const std::string& text, const std::string& charMapFile, int itemWidth, int itemHeight,
              char startChar);
    void setString(const std::string& text);
    const std::string& getString() const { return text_; }
    void draw(Renderer& renderer, const AffineTransform& transform) override;

  private:
    Ptr<Texture2D> texture_;
    std::string text_;
    int itemWidth_ = 0, itemHeight_ = 0;
    unsigned char startChar_ = 0;
};

}  // namespace lodestar
