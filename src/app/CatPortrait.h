#pragma once

#include <QPixmap>
#include <QWidget>

#include <optional>
#include <string>

#include "model/DNA.h"
#include "platform/ImageRef.h"

class PortraitQueue;

// The cat's face in a circle, `size` points across: its portrait drawn at twice the size in
// pixels, or the paw in the secondary colour when there is no cat or no image.
// Given a queue, a portrait that is not in the cache is drawn later through it, one per turn,
// and the empty circle (or the portrait it replaces) shows until then; otherwise it is drawn
// at once, blocking.
class CatPortrait : public QWidget {
public:
    CatPortrait(const std::optional<DNA>& dna, double size, QWidget* parent = nullptr, PortraitQueue* later = nullptr);

    // Asks for the portrait again only when its key changed or the last one failed.
    void setDna(const std::optional<DNA>& dna);
    double size() const { return size_; }
    int pixels() const { return 2 * static_cast<int>(size_); }
    // Whether the portrait is shown (the paw or the empty circle otherwise).
    bool showsPortrait() const { return !pixmap_.isNull(); }
    // Whether a portrait is still to be drawn through the queue.
    bool waiting() const { return waiting_; }

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void fetch();
    void draw();
    void show(ImageRef image);

    std::optional<DNA> dna_;
    std::string key_;
    double size_;
    PortraitQueue* later_;
    bool posted_ = false;   // a job is in the queue
    bool waiting_ = false;  // and the portrait of the current key is still to come from it
    ImageRef image_;
    QPixmap pixmap_;
};
