#pragma once

#include <QPixmap>
#include <QWidget>

#include <optional>
#include <string>

#include "model/DNA.h"
#include "platform/ImageRef.h"
#include "render/gpu/PortraitRequest.h"

// The cat's face in a circle, `size` points across: its portrait drawn at twice the size in
// pixels, or the paw in the secondary colour when there is no cat or no image. A portrait not
// in the cache is drawn without waiting and shows when it comes; until then the portrait it
// replaces stays, or the circle is empty.
class CatPortrait : public QWidget {
public:
    CatPortrait(const std::optional<DNA>& dna, double size, QWidget* parent = nullptr);

    // Asks for the portrait again only when its key changed or the last one failed.
    void setDna(const std::optional<DNA>& dna);
    double size() const { return size_; }
    int pixels() const { return 2 * static_cast<int>(size_); }
    // Whether the portrait is shown (the paw or the empty circle otherwise).
    bool showsPortrait() const { return !pixmap_.isNull(); }
    // The image shown; none with the paw or the empty circle.
    const ImageRef& image() const { return image_; }
    // Whether the portrait asked for last is still to come.
    bool waiting() const { return request_.pending(); }

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void show(const ImageRef& image);

    std::string key_;
    double size_;
    ImageRef image_;
    QPixmap pixmap_;
    // Last: it goes first, so no portrait reaches a widget half destroyed.
    PortraitRequest request_;
};
