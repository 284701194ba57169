#pragma once

#include <QProgressBar>

// How far the cat's trust has come within its current stage, as a thin bar at most 170 points
// wide. Full for a shadow.
class TrustBar : public QProgressBar {
public:
    explicit TrustBar(double trust, QWidget* parent = nullptr);

    void setTrust(double trust);
    double trust() const { return trust_; }

    // 0 to 1 within the stage; 0 for a trust that is not a number.
    static double fraction(double trust);
    // The bar's range: the fraction in thousandths.
    static constexpr int steps = 1000;

private:
    double trust_ = 0;
};
