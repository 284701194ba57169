#pragma once

#include <QAbstractButton>

#include <cstdint>
#include <optional>

#include "model/CatCoats.h"
#include "platform/ImageRef.h"

// One coat of the catalogue on the looks page: the cat's face in that coat, 64 points across,
// ringed in the accent colour while it is the cat's coat, over the coat's name on one line.
// Until its portrait comes the circle stays empty.
class CoatCell : public QAbstractButton {
public:
    static constexpr int portrait = 64;
    static constexpr int pixels = 2 * portrait;
    static constexpr int minimumWidth = 92;

    explicit CoatCell(CatCoats::Named entry, QWidget* parent = nullptr);

    const CatCoats::Named& entry() const { return entry_; }

    // The portrait drawn for the cat of that seed; none leaves the circle empty.
    void setPortrait(ImageRef image, std::uint32_t seed);
    bool showsPortrait() const { return image_ != nullptr; }
    // The seed of the cat the portrait shown was drawn for.
    std::optional<std::uint32_t> portraitSeed() const { return seed_; }

    bool chosen() const { return chosen_; }
    void setChosen(bool chosen);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    CatCoats::Named entry_;
    ImageRef image_;
    std::optional<std::uint32_t> seed_;
    bool chosen_ = false;
};
