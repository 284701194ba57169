/*
 * Shows fraction() of the trust in thousandths, where the fraction is the trust's place between
 * its stage's threshold and the next stage's.
 */
#include "app/TrustBar.h"

#include <algorithm>
#include <cmath>

#include "model/TrustStage.h"

TrustBar::TrustBar(double trust, QWidget* parent) : QProgressBar(parent) {
    setRange(0, steps);
    setTextVisible(false);
    setMaximumWidth(170);
    setMaximumHeight(8);
    setTrust(trust);
}

void TrustBar::setTrust(double trust) {
    trust_ = trust;
    const int value = static_cast<int>(std::lround(fraction(trust) * steps));
    // Set only on a change, so an unchanged trust does not trigger a repaint.
    if (value != this->value()) setValue(value);
}

double TrustBar::fraction(double trust) {
    if (!std::isfinite(trust)) return 0;
    const TrustStage stage = TrustStages::reached(trust);
    // A shadow shows a full bar, and the next threshold is never looked up for it.
    if (stage == TrustStage::shadow) return 1;
    const double lower = TrustStages::threshold(stage);
    const double upper = TrustStages::threshold(static_cast<TrustStage>(static_cast<int>(stage) + 1));
    // With thresholds 20 and 50 and trust 35: (35 - 20) / 30 = 0.5, which shows as 500 on the bar.
    return std::clamp((trust - lower) / (upper - lower), 0.0, 1.0);
}
