#include "model/TrustStage.h"

namespace TrustStages {

double threshold(TrustStage stage) {
    switch (stage) {
        case TrustStage::stranger: return 0;
        case TrustStage::visitor: return 12;
        case TrustStage::regular: return 35;
        case TrustStage::friend_: return 65;
        case TrustStage::shadow: return 100;
    }
    return 0;
}

TrustStage reached(double trust) {
    // A chain of >= tests, so NaN falls through to stranger.
    if (trust >= 100) return TrustStage::shadow;
    if (trust >= 65) return TrustStage::friend_;
    if (trust >= 35) return TrustStage::regular;
    if (trust >= 12) return TrustStage::visitor;
    return TrustStage::stranger;
}

}  // namespace TrustStages
