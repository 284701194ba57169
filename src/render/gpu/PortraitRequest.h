#pragma once

#include "model/DNA.h"
#include "platform/ImageRef.h"

#include <cstddef>
#include <functional>
#include <memory>
#include <optional>

// One view's portrait, asked for without waiting: a portrait in the cache is shown at once;
// any other is drawn by the shared renderer on its own thread and reaches `show` on the main
// thread in a later turn of the event loop, or none when it cannot be drawn.
//
// Newest wins: a view has at most one portrait being drawn and one waiting, and a newer ask
// replaces the waiting one; an image that is no longer the newest asked for is cached but not
// shown. The renderer draws one portrait at a time, those of `first` views before the others,
// so the live cat's images are never held behind a page of them. Nothing reaches `show` once
// the request is gone. Main thread only, with a QCoreApplication.
class PortraitRequest {
public:
    enum class Order { first, inTurn };

    explicit PortraitRequest(std::function<void(const ImageRef&)> show, Order order = Order::inTurn);
    ~PortraitRequest();
    PortraitRequest(const PortraitRequest&) = delete;
    PortraitRequest& operator=(const PortraitRequest&) = delete;

    // The portrait of `dna` at `pixels` a side. Shown at once, before this returns: a cached
    // portrait, or none without a DNA, a coat or a size.
    void ask(const std::optional<DNA>& dna, int pixels);
    // Whether the portrait last asked for is still to come.
    bool pending() const;

    // Portraits being drawn or waiting to be, over every view.
    static std::size_t outstanding();

    struct Line;

private:
    std::shared_ptr<Line> line_;
};
