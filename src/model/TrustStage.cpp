/*
 * Maps trust to five ordered stages. It gives each stage's threshold, finds the stage a trust
 * value has reached, and supplies the names and one-line descriptions the user reads. The return
 * after each switch gives stranger's values for an enum value outside the five.
 */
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

// Tests from the highest threshold down and stops at the first one met. For example, trust 40
// fails 100 and 65 and returns regular. These numbers must stay in step with threshold().
TrustStage reached(double trust) {
    // A chain of >= tests, so NaN falls through to stranger.
    if (trust >= 100) return TrustStage::shadow;
    if (trust >= 65) return TrustStage::friend_;
    if (trust >= 35) return TrustStage::regular;
    if (trust >= 12) return TrustStage::visitor;
    return TrustStage::stranger;
}

std::string_view name(TrustStage stage) {
    switch (stage) {
        case TrustStage::stranger: return "Stranger";
        case TrustStage::visitor: return "Visitor";
        case TrustStage::regular: return "Regular";
        case TrustStage::friend_: return "Friend";
        case TrustStage::shadow: return "Shadow";
    }
    // Fallback for a value outside the enum, matching stranger.
    return "Stranger";
}

std::string_view description(TrustStage stage) {
    switch (stage) {
        case TrustStage::stranger:
            return "Keeps to the edge of the screen. Keep your cursor well away and it may take a treat.";
        case TrustStage::visitor: return "Drops by now and then. Move slowly and it'll let you stroke it.";
        case TrustStage::regular: return "Explores your windows and stays a while.";
        case TrustStage::friend_: return "Comes to see you, sits on the window you're using, and lets you pick it up.";
        case TrustStage::shadow: return "Lives here now. Goes where you go.";
    }
    // Same fallback as name(): stranger's line.
    return "Keeps to the edge of the screen. Keep your cursor well away and it may take a treat.";
}

}  // namespace TrustStages
