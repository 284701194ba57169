/*
 * Keeps a queue of text chips. show renders a chip and appends it, dropping the oldest past
 * maxShown. update ages every chip and drops expired ones. appendSprites stacks the chips downward
 * from the screen's top-right corner and slides each in and out according to its age.
 */
#include "world/Toasts.h"

#include <algorithm>
#include <cmath>

#include "world/BubbleArt.h"
#include "world/Keys.h"

void Toasts::show(std::string_view text, double life, const RGB& fill) {
    auto chip = BubbleArt::chip(text, 15, fill, Qt::white, 0.94);
    if (!chip) return;
    list.push_back(Toast{Keys::next(), std::move(chip->image), chip->size, 0, life, std::string(text)});
    if (list.size() > maxShown) list.erase(list.begin());
}

void Toasts::update(double dt) {
    for (Toast& toast : list) toast.age += dt;
    std::erase_if(list, [](const Toast& toast) { return toast.age > toast.life; });
}

void Toasts::appendSprites(std::vector<Sprite>& out, const std::optional<Rect>& screen) const {
    if (!screen) return;
    double top = screen->maxY() - 16;
    for (const Toast& toast : list) {
        const double w = toast.size.width;
        const double h = toast.size.height;
        // slide falls from 1 to 0 over the first 0.25 s, and leaving rises from 0 to 1 over the
        // last 0.3 s. Their sum pushes the chip right by up to w + 40, past the screen's right
        // edge. For example, at age 0.125 the slide is 0.5³ = 0.125.
        const double slide = std::pow(1 - std::min(4 * toast.age, 1.0), 3);  // eases in over 0.25 s
        const double leaving = std::max(0.0, (toast.age - toast.life + 0.3) / 0.3);  // the last 0.3 s
        const double x = screen->maxX() - w - 16 + (w + 40) * (slide + leaving);
        const double y = top - (h + 6);
        // With y up, each chip sits h + 6 below the one before, so later toasts stack under
        // earlier ones.
        top = y;
        out.push_back(Sprite{toast.key, toast.image, Rect{x, y, w, h}, 0, static_cast<float>(std::clamp(1 - leaving, 0.0, 1.0)), z, SpriteTarget::front});
    }
}
