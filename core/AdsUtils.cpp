/*
 * Copies the built-in piece for slot 3 into the storage key.
 */
#include "core/AdsUtils.h"

#include "core/CryptoUtils.h"

namespace lodestar {

void AdsUtils::initAdId() {
    initAESKey(3, CryptoUtils::defaultKeyPiece(3).data());
}

}  // namespace lodestar
