#pragma once

#include "models/HasCondition.h"
#include "platform/Json.h"
#include "platform/ParticleSystem.h"
#include "platform/Ref.h"

namespace lodestar {

// One weather entry of a scene: rain or snow while its mission condition holds.
class Weather : public Ref, public HasCondition {
  public:
    enum Kind : int { None = 0, Rain = 1, Snow = 2 };

    static Ptr<Weather> parse(const JsonValue& json);
    virtual bool init(const JsonValue& json);
    Kind getKind() const { return kind_; }

    // The kind of the first entry whose condition holds, else none.
    static Kind choose(const JsonValue& entries);
    // The engine's particle system for a kind (null for none).
    static Ptr<ParticleSystem> createParticles(Kind kind);

  private:
    Kind kind_ = None;
};

}  // namespace lodestar
