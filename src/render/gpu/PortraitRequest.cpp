#include "render/gpu/PortraitRequest.h"

#include "render/gpu/CatPreview.h"
#include "render/gpu/CatRenderer.h"
#include "render/gpu/MainThreadInbox.h"

#include <algorithm>
#include <cstdint>
#include <deque>
#include <string>
#include <utility>

struct PortraitRequest::Line {
    struct Wanted {
        DNA dna;
        int pixels = 0;
        std::string key;
    };

    std::function<void(const ImageRef&)> show;
    Order order = Order::inTurn;
    // The key of the portrait last asked for, until it is shown; empty when nothing is to come.
    std::string newest;
    // The portrait to draw once the one being drawn is done.
    std::optional<Wanted> waiting;
    bool queued = false;
};

namespace {

using Line = PortraitRequest::Line;

// The views with a portrait waiting, in the order they are drawn, and whether the renderer is
// drawing one. Main thread only.
struct Schedule {
    std::deque<std::weak_ptr<Line>> queue;
    bool drawing = false;
};

Schedule& schedule() {
    static Schedule s;
    return s;
}

void pump();

void deliver(Line& line, const std::string& key, const ImageRef& image) {
    if (line.newest != key) return;
    line.newest.clear();
    line.show(image);
}

// The answer of one portrait job reaches the main thread exactly once: with its image, or with
// none when the job is dropped unrun (the renderer stopped, or the job threw).
class Completion {
public:
    explicit Completion(std::function<void(ImageRef)> done) : done_(std::move(done)) {}
    ~Completion() {
        if (done_) MainThreadInbox::post([done = std::move(done_)] { done(nullptr); });
    }
    Completion(const Completion&) = delete;
    Completion& operator=(const Completion&) = delete;

    void complete(ImageRef image) {
        MainThreadInbox::post([done = std::move(done_), image = std::move(image)] { done(image); });
        done_ = nullptr;
    }

private:
    std::function<void(ImageRef)> done_;
};

void draw(const std::shared_ptr<Line>& line, Line::Wanted wanted) {
    Schedule& s = schedule();
    s.drawing = true;
    const std::uint64_t since = CatPreview::clears();
    const std::weak_ptr<Line> weak = line;
    auto completion = std::make_shared<Completion>([weak, wanted, since](ImageRef image) {
        schedule().drawing = false;
        image = CatPreview::keep(wanted.dna, wanted.pixels, std::move(image), since);
        if (const std::shared_ptr<Line> alive = weak.lock()) deliver(*alive, wanted.key, image);
        pump();
    });
    CatRenderer& renderer = CatRenderer::shared();
    // Refused, the job goes unrun and its completion answers none.
    renderer.post([&renderer, completion, dna = std::move(wanted.dna), pixels = wanted.pixels] {
        completion->complete(CatPreview::renderPortrait(renderer, dna, pixels));
    });
}

// Starts the next portrait unless one is being drawn. A portrait drawn meanwhile for another
// view is shown from the cache instead.
void pump() {
    Schedule& s = schedule();
    while (!s.drawing && !s.queue.empty()) {
        const std::shared_ptr<Line> line = s.queue.front().lock();
        s.queue.pop_front();
        if (!line) continue;
        line->queued = false;
        if (!line->waiting) continue;
        Line::Wanted wanted = std::move(*line->waiting);
        line->waiting.reset();
        if (const ImageRef image = CatPreview::cached(wanted.dna, wanted.pixels)) {
            deliver(*line, wanted.key, image);
            continue;
        }
        draw(line, std::move(wanted));
    }
}

void enqueue(const std::shared_ptr<Line>& line) {
    if (line->queued) return;
    line->queued = true;
    std::deque<std::weak_ptr<Line>>& queue = schedule().queue;
    auto at = queue.end();
    if (line->order == PortraitRequest::Order::first)
        at = std::find_if(queue.begin(), queue.end(), [](const std::weak_ptr<Line>& entry) {
            const std::shared_ptr<Line> other = entry.lock();
            return other && other->order == PortraitRequest::Order::inTurn;
        });
    queue.insert(at, line);
}

}  // namespace

PortraitRequest::PortraitRequest(std::function<void(const ImageRef&)> show, Order order)
    : line_(std::make_shared<Line>()) {
    line_->show = std::move(show);
    line_->order = order;
}

PortraitRequest::~PortraitRequest() = default;

void PortraitRequest::ask(const std::optional<DNA>& dna, int pixels) {
    Line& line = *line_;
    ImageRef now;
    const bool drawable = dna && dna->coat && pixels > 0;
    if (drawable) now = CatPreview::cached(*dna, pixels);
    // Without an application no answer could come back: none is shown at once instead.
    if (drawable && !now && MainThreadInbox::open()) {
        std::string key = CatPreview::key(*dna, pixels);
        if (key == line.newest) return;  // being drawn or waiting already
        line.newest = key;
        line.waiting = Line::Wanted{*dna, pixels, std::move(key)};
        enqueue(line_);
        pump();
        return;
    }
    line.waiting.reset();
    line.newest.clear();
    line.show(now);
}

bool PortraitRequest::pending() const { return !line_->newest.empty(); }

std::size_t PortraitRequest::outstanding() {
    const Schedule& s = schedule();
    std::size_t count = s.drawing ? 1 : 0;
    for (const std::weak_ptr<Line>& entry : s.queue) {
        const std::shared_ptr<Line> line = entry.lock();
        if (line && line->waiting) ++count;
    }
    return count;
}
