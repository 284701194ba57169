#pragma once

#include <QPixmap>
#include <QWidget>

#include <optional>

#include "model/DNA.h"
#include "platform/ImageRef.h"

// The cat's face in a circle, `size` points across: its portrait drawn at twice the size in
// pixels, or the paw in the secondary colour when there is no cat or no image.
class CatPortrait : public QWidget {
public:
    CatPortrait(const std::optional<DNA>& dna, double size, QWidget* parent = nullptr);

    // Asks for the portrait again only when the DNA changed or the last one failed.
    void setDna(const std::optional<DNA>& dna);
    double size() const { return size_; }
    // Whether the portrait is shown (the paw otherwise).
    bool showsPortrait() const { return !pixmap_.isNull(); }

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void fetch();

    std::optional<DNA> dna_;
    double size_;
    ImageRef image_;
    QPixmap pixmap_;
};
