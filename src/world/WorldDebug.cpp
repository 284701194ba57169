// The world's members for the developer channel: the scene snapshot and the shortcuts that
// stand in for a user's gestures.

#include <algorithm>
#include <cmath>
#include <numbers>

#include <QImage>
#include <QPainter>
#include <QPen>
#include <QRectF>

#include "behaviour/CatActor.h"
#include "behaviour/ItemBehaviors.h"
#include "world/Bitmap.h"
#include "world/World.h"
#include "world/WorldItem.h"

namespace {

// Snapshot colours: background, window fill and outline, and platform bars.
const RGB snapshotBackground{0.16, 0.17, 0.22};
const RGB snapshotWindowFill{0.55, 0.58, 0.66};
const RGB snapshotWindowOutline{0.9, 0.9, 1.0};
const RGB snapshotPlatform{0.2, 1.0, 0.5};

}  // namespace

ImageRef World::debugSnapshot() const {
    std::vector<Sprite> sprites;
    // Collects the same scene sprites as a frame and draws them over the tracked windows and
    // platforms on the first screen's frame, or on the bounds when there is no screen.
    appendSceneSprites(sprites);
    // The frame's own list leaves the toasts out when there is no screen to lay them out on.
    if (screens.empty()) toasts.appendSprites(sprites, bounds);
    return drawSnapshot(screens.empty() ? bounds : screens.front().frame, tracker.windows(), tracker.platforms(),
                        std::move(sprites));
}

ImageRef World::drawSnapshot(const Rect& canvas, const std::vector<TrackedWindow>& windows,
                             const std::vector<::Platform>& platforms, std::vector<Sprite> sprites) {
    // stable_sort keeps sprites with equal z in the order they were appended, so later ones draw
    // on top.
    std::stable_sort(sprites.begin(), sprites.end(), [](const Sprite& a, const Sprite& b) { return a.z < b.z; });
    return Bitmap::make({canvas.w, canvas.h}, 1, [&](QPainter& painter) {
        // Global points from here on: the canvas's lower-left corner is pixel (0, 0).
        painter.translate(-canvas.x, -canvas.y);
        painter.fillRect(QRectF(canvas.x, canvas.y, canvas.w, canvas.h), Bitmap::color(snapshotBackground));

        QPen outline(Bitmap::color(snapshotWindowOutline));
        outline.setWidthF(1);
        // Windows are painted last to first, so the first listed ends up on top.
        for (auto window = windows.rbegin(); window != windows.rend(); ++window) {
            const QRectF frame(window->frame.x, window->frame.y, window->frame.w, window->frame.h);
            painter.fillRect(frame, Bitmap::color(snapshotWindowFill));
            painter.setPen(outline);
            painter.setBrush(Qt::NoBrush);
            painter.drawRect(frame);
        }
        painter.setPen(Qt::NoPen);
        for (const ::Platform& bar : platforms)
            painter.fillRect(QRectF(bar.x0, bar.y - 1, bar.x1 - bar.x0, 2), Bitmap::color(snapshotPlatform));

        for (const Sprite& sprite : sprites) {
            if (!sprite.image) continue;
            painter.save();
            painter.setOpacity(sprite.opacity);
            // Moving to the frame's centre makes the rotation turn the sprite about its middle.
            painter.translate(sprite.frame.midX(), sprite.frame.midY());
            // Counter-clockwise on the picture: the painter's space is y-up.
            painter.rotate(sprite.rotation * 180 / std::numbers::pi);
            Bitmap::drawImageUpright(painter, QRectF(-sprite.frame.w / 2, -sprite.frame.h / 2, sprite.frame.w, sprite.frame.h),
                                     *sprite.image);
            painter.restore();
        }
    });
}

void World::debugUseObject(std::string_view name) {
    // Held across run(): it ends the running behaviour.
    const std::shared_ptr<CatActor> cat = actor;
    if (!cat) return;
    // deskObject() is dereferenced without a check, so this relies on objects() yielding only desk
    // objects.
    for (const std::shared_ptr<WorldItem>& item : objects()) {
        if (item->deskObject()->object.id != name) continue;
        // The first object with a matching id ends the search, even when UseObjectB::make returns
        // null and nothing runs.
        if (std::shared_ptr<UseObjectB> use = UseObjectB::make(item, 20, false)) cat->run(std::move(use));
        return;
    }
}

void World::debugCollectFirst() {
    // Iterates over a copy so collect() may change items without invalidating the iterator.
    const std::vector<std::shared_ptr<WorldItem>> lying = items;
    const auto first = std::find_if(lying.begin(), lying.end(), [](const std::shared_ptr<WorldItem>& item) {
        return item->find() && !item->isCarried && !item->gone;
    });
    // Only the first findable item that is neither carried nor gone is collected.
    if (first != lying.end()) collect(*first);
}

void World::changeMind(const std::function<void(Mind&)>& change) {
    // The check is repeated inside mutate; a cat without a mind starts from a default Mind, which
    // is written back after the change.
    if (!store.state().cat) return;
    store.mutate([&](GameState& s) {
        if (!s.cat) return;
        Mind mind = s.cat->mind.value_or(Mind());
        change(mind);
        s.cat->mind = mind;
    });
}
