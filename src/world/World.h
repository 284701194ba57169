#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "model/DeskObject.h"
#include "model/FileDescriptor.h"
#include "model/Food.h"
#include "model/FindContext.h"
#include "model/GameStore.h"
#include "model/Mind.h"
#include "model/Toy.h"
#include "model/TrustStage.h"
#include "model/TrustEvent.h"
#include "model/Uuid.h"
#include "platform/Geometry.h"
#include "platform/Handles.h"
#include "platform/OverlayInput.h"
#include "platform/Platform.h"
#include "world/ItemWorld.h"
#include "world/OverlayManager.h"
#include "world/Particles.h"
#include "world/Sensors.h"
#include "world/Sprite.h"
#include "world/Toasts.h"
#include "world/WindowTracker.h"

class Brain;
class CatActor;
class ContextMenu;
class WorldItem;

// The desktop scene and its frame loop: owns the sensors, the window tracker, the overlay
// panels, the effects, the loose items, the brain and, while the cat is on screen, its actor.
// One per process in the program; tests make many. Main thread only.
//
// The fields are public: the brain, the behaviours, the cat and the developer channel read and
// set them. Positions are global points with y up; `time` is world time (the sum of clamped tick
// steps); media time is the desktop's monotonic clock; dates are its wall clock.
class World : public platform::OverlayInput, public ItemWorld {
public:
    using WallTime = std::chrono::system_clock::time_point;
    // What the next click on the desktop puts down.
    using Placing = std::variant<Food, Toy, DeskObject>;

    struct MouseSample {
        double t = 0;  // media time
        Point p;
    };

    // Makes the owned parts and takes the world's three sprite keys; starts nothing.
    World(GameStore& store, platform::Platform& desktop);
    // Cancels every timer and ends every subscription: no callback reaches a dead world.
    ~World() override;
    World(const World&) = delete;
    World& operator=(const World&) = delete;

    // One-time wiring at launch: screens, panels, day, sound, sensors, tracker, desktop
    // events, the frame loop at 30 ticks a second and the cat's first arrival.
    void start();
    // At quit: stops the frame loop and saves. A second call does nothing.
    void stop();
    // Re-reads the screens, restarts the frame driver, rebuilds the panels and brings back a
    // cat or items left off screen.
    void rebuildScreens();

    // Geometry.
    std::vector<Rect> usableScreens() const;             // visible frames, in screen order
    double renderScale() const;                          // largest backing scale; 2 without screens
    Rect screenFrame(Point p) const;                     // the screen holding p, else the nearest
    double supportY(Point p, double x) const;            // highest floor or window top under x at or below p.y
    Point confined(Point pos, double radius) const override;  // kept on the screens
    Brain& brain();                                      // made on first use
    // The desk objects among the items, in list order.
    std::vector<std::shared_ptr<WorldItem>> objects() const;

    // Player actions and settings. Without a point, food lands ahead of the cat, a toy flies
    // from the cat's head (or the middle of the screens) and a desk object drops in somewhere
    // along the first screen.
    void applySettings();
    bool escape();                                       // whether something was cancelled
    void call();
    void suggestNap();
    void putOut(const Food& food, std::optional<Point> at = std::nullopt);
    void tossToy(const Toy& toy, std::optional<Point> at = std::nullopt);
    void place(const DeskObject& object, std::optional<Point> at = std::nullopt);
    void beginPlacing(const Placing& what);
    // Nothing for an item that is already gone or no longer on the desktop.
    void putAway(std::shared_ptr<WorldItem> item);
    void putAway(const Uuid& placed);                    // the desk object of that placement
    void putAwayAllObjects();
    void setHidden(std::optional<WallTime> until);
    // Publishes the live state, only when it differs from what the views already have.
    void syncLive();
    void savePlacements();

    // Trust and journal.
    // The user paid the cat attention: loneliness and annoyance fall by the amount.
    void gaveAttention(double amount);
    // Writes the journal line only the first time the key is seen.
    void noteFirst(std::string_view key, std::string_view text);
    // Records a trust event; a new stage is announced, re-times the visit and is saved at once.
    void earn(TrustEvent event);
    // The cat took its last bite of the item: counts, tastes, hearts, and a lie-down when full.
    void finishTreat(CatActor& cat, WorldItem& item);
    // The cat would not eat the food: it is left to expire and the taste is learned.
    void refuse(WorldItem& item, const Food& food);
    void played();
    // The first use of each kind of desk object goes into the journal.
    void noteUse(const DeskObject& object, bool sleeping);
    // Sends the item flying over; direction is +1 or -1.
    void knockOver(WorldItem& item, double direction);
    // A bid for attention ended unanswered; the third in a row queues a sulk.
    void bidWentUnanswered(CatActor& cat);
    // Patience comes back over the seconds gathered by the once-a-second step.
    void recoverPatience(double seconds);
    // The stage of the cat's trust; stranger without a cat.
    TrustStage stage() const;

    // Visits. The once-a-second step calls catArrives once the absent cat's return is due;
    // LeaveB calls catLeft from inside the actor's own tick, when the cat is off screen.
    void catArrives();
    // Sets leaveAt and onErrand from the stage: how long this visit lasts, or that it stays.
    void rollVisitLength();
    // The first arrival: makes the stray's record, notes the meeting and saves.
    void meetStray();
    void catLeft();
    // Scares the cat off: a scared face and a bolt for the nearer edge.
    void startle(CatActor& cat);
    // Lets go of the find the cat brought.
    void dropWhatItBrought(CatActor& cat);
    // What the sensors say now about the find an arriving cat may bring.
    FindContext findContext() const;

    // The user's moment and the cat's, computed on each read.
    // The user is busy: typing fast, in a call or on the microphone (or a developer says so).
    bool isFocused() const;
    bool keepsQuiet() const;
    Mind::Situation situation() const;
    // The visit's end is due and nothing keeps the cat.
    bool visitIsOver() const;
    // One line on what the cat is doing, for the panel header.
    std::string statusLine() const;

    // Pointer gestures, also driven by the developer channel.
    // One stroke of the cat by the user, under the petting rules.
    void stroke(std::shared_ptr<CatActor> cat);
    // A click on a find: shelved, noted, toasted and saved. Other items are left alone.
    void collect(std::shared_ptr<WorldItem> item);
    // The topmost item under p that is neither carried nor gone; the cat wins over desk objects.
    std::shared_ptr<WorldItem> itemHit(Point p) const;
    // The item is still on the desktop: in the list and not marked gone.
    bool isOut(const WorldItem& item) const;
    // Points a second, from the pointer samples of the last 0.12 s; (0, 0) without enough.
    Vec throwVelocity() const;
    // The right-click menu, made on first use by `makeContextMenu`; none without a maker.
    ContextMenu* contextMenu();

    // p moved into the area shrunk by the margin on every side.
    static Point clampInto(Point p, const Rect& area, double margin);
    // The catalogue name of what is being placed.
    static std::string placingName(const Placing& what);

    // Appends this frame's sprites in drawing order: items, the cat, particles, cursor things,
    // toasts. The render and the developer snapshot both use it.
    void appendSceneSprites(std::vector<Sprite>& out) const;

    // OverlayInput: the panels' pointer events and drops.
    void overlayMouseDown(Point) override;
    void overlayMouseDragged(Point) override;
    void overlayMouseUp(Point) override;
    void overlayRightClick(Point) override;
    void overlayScroll(Point, double dy) override;
    bool overlayCanDrop(Point) override;
    bool overlayDrop(const std::vector<std::string>& paths, Point) override;

    // Owned parts and the scene.
    GameStore& store;
    platform::Platform& desktop;
    Sensors sensors;
    WindowTracker tracker;
    OverlayManager overlays;
    Particles particles;
    Toasts toasts;
    std::shared_ptr<CatActor> actor;                     // while the cat is on screen
    std::vector<std::shared_ptr<WorldItem>> items;       // insertion order; the last is topmost

    // Geometry.
    Rect bounds{0, 0, 1000, 800};                        // union of the usable areas
    std::vector<platform::ScreenInfo> screens;           // at the last rebuild, primary first

    // Pointer.
    Point mouse;
    double mouseSpeed = 0;                               // smoothed, points a second

    // Clocks and frame driving.
    double time = 0;
    std::unique_ptr<platform::Timer> timer;              // for intervals above 0.04 s
    double timerInterval = 0;                            // last scheduled; 0 = none yet
    double lastTickStart = 0;                            // media time
    std::unique_ptr<platform::FrameLink> displayLink;    // for 0.04 s or less
    std::unique_ptr<platform::Timer> watchdog;           // beside the link
    double lastTick = 0;                                 // media time of the last step
    double secondAccumulator = 0;
    double trackerAccumulator = 0;
    double interruptAccumulator = 0;

    std::optional<WallTime> hiddenUntil;
    bool paused = false;                                 // the screens sleep

    // Pointer input.
    double rubAmount = 0;
    double rubReward = 0;
    bool pressedCat = false;
    std::shared_ptr<WorldItem> pressedItem;
    Point pressOrigin;
    bool dragging = false;
    Vec heldOffset;
    double lastHeldX = 0;
    std::vector<MouseSample> mouseHistory;               // at most 8, oldest first

    // Visits, trust, away.
    double returnAt = 0;
    std::optional<double> leaveAt;
    double companySeconds = 0;
    double lastStroke = -100;
    bool edgeOfPatience = false;
    bool wasAway = false;
    std::optional<WallTime> screensSleptAt;
    bool onErrand = false;
    bool bringingSomething = false;
    double lastAttention = -100;
    bool welcomeBack = false;

    // Developer overrides.
    std::optional<Point> debugMouse;
    bool debugFocus = false;
    bool debugPresent = false;

    // Developer shortcuts (WorldDebug.cpp). Each does nothing without its cat, object or find.
    // The scene as one picture of the first screen (of `bounds` without screens): windows,
    // walkable edges and every sprite of the frame. None when no bitmap can be made.
    ImageRef debugSnapshot() const;
    // The snapshot's drawing on a canvas of global points: the windows from the last to the
    // first, the walkable edges as bars and the sprites by z, equal z in list order.
    static ImageRef drawSnapshot(const Rect& canvas, const std::vector<TrackedWindow>& windows,
                                 const std::vector<::Platform>& platforms, std::vector<Sprite> sprites);
    // The cat uses the first desk object of that id lying out, for 20 s, awake.
    void debugUseObject(std::string_view name);
    // Collects the first find lying out that the cat does not carry.
    void debugCollectFirst();
    // Changes the saved cat's drives (from the defaults when it has none) through the store;
    // the values are kept as the change leaves them.
    void changeMind(const std::function<void(Mind&)>& change);

    // Placing.
    std::optional<Placing> placing;
    std::optional<Toy> cursorToy;
    double cursorToyUntil = 0;
    const std::int64_t cursorKey;
    const std::int64_t cursorStringKey;
    const std::int64_t ghostKey;
    int mealsThisVisit = 0;
    bool placementsDirty = false;

    // The application's callbacks.
    std::function<std::unique_ptr<ContextMenu>(World&)> makeContextMenu;
    std::function<void()> showPanel;
    std::function<void()> stateChanged;

    // Developer statistics and recordings.
    std::vector<double> tickIntervals;                   // seconds between tick starts
    double tickCost = 0;                                 // ms, exponential average
    float longestLeg = 0;
    FileDescriptor recorder;                             // the motion trace's open file, under out/
    double recordUntil = 0;
    FileDescriptor dumpFolder;                           // the frame dump's open folder, under out/
    int dumpEvery = 1;
    int dumpLeft = 0;
    int dumpCount = 0;

    // Media time of the world's last save of the store; the periodic save counts from it.
    double lastSaveMedia = 0;

    // The default pet scale for a first launch on screens of these frames: the tallest height
    // over 1080, 1 when not above 1, at most 1.7.
    static double defaultScale(const std::vector<platform::ScreenInfo>& screens);
    // The union of the screens' usable areas; a side dock is not cut off. (0, 0, 1000, 800)
    // without screens.
    static Rect boundsOf(const std::vector<platform::ScreenInfo>& screens);
    // The tick's time step from the raw media-time difference: a stall counts as 0.05 s.
    static double clampStep(double raw) { return raw > 0.2 ? 0.05 : raw; }

    static constexpr double fastInterval = 1.0 / 60.0;
    static constexpr double normalInterval = 1.0 / 30.0;
    static constexpr double idleInterval = 1.0 / 6.0;
    static constexpr double batteryFloor = 0.05;
    static constexpr double hiddenInterval = 1;
    static constexpr double saveEvery = 30;              // media seconds between periodic saves
    static constexpr double awayAfter = 600;             // seconds of sleep or idleness
    static constexpr double cursorToySeconds = 120;      // world time a cursor toy stays out
    static constexpr double toyUntouchedSeconds = 180;   // world time before a loose toy goes
    static constexpr std::size_t looseToyLimit = 6;

private:
    class Events;

    // Frame loop.
    void schedule(double interval);
    void restartFrameDriver();
    void tick();
    void everySecond(double seconds);
    void render();
    void adaptFrameRate();
    void recordStatistics(double tickStart);

    // Start-up and bookkeeping.
    void chooseDefaultScale();
    void rollOverDay();
    std::string todayKey();
    void refreshTracker();
    void saveStore();
    void screensSlept();
    void screensWoke();

    // Pointer: position, speed and history; then whatever is held follows it.
    void updateMouse(double now, double dt);
    void followPointer(Point p, bool primaryDown);
    void updateRubbing(double dt);
    bool catUnder(Point p) const;                        // on screen and p inside its hit rectangle
    // The frontmost tracked window under p is one of the program's own, such as the main window.
    bool overOwnWindow(Point p) const;
    void finishPress(Point p);
    void refuseToBeHeld(std::shared_ptr<CatActor> cat);
    void appendCursorThings(std::vector<Sprite>& out) const;
    void updateMouseGate();

    // ItemWorld
    const std::vector<platform::ScreenInfo>& itemScreens() const override { return screens; }
    const std::vector<::Platform>& itemPlatforms() const override { return tracker.platforms(); }
    Rect itemBounds() const override { return bounds; }
    Particles& itemParticles() override { return particles; }

    // Items.
    std::shared_ptr<WorldItem> makeToy(const Toy& toy, Point at, Vec velocity);
    std::shared_ptr<WorldItem> makeObject(const DeskObject& object, const Uuid& placement, Point at);
    double objectRadius(const DeskObject& object) const;
    void startCursorToy(const Toy& toy);
    void removeGoneItems();
    void restoreObjects();
    void carryItemsOnMovedWindows();
    void stepItems(double dt);
    void updateItems();
    void appendItemSprites(std::vector<Sprite>& out) const;
    void confineItemsToBounds();
    bool anyItemInTheAir() const;
    void shelveFindsLyingOut();
    void putAwayCursorToyWhenDue();

    // Visits and trust.
    Date wallDate();

    // Whether the running behaviour is the cat's arrival or its leaving.
    bool catIsArrivingOrLeaving(const CatActor& cat) const;

    std::unique_ptr<Brain> brainInstance;
    std::unique_ptr<ContextMenu> menu;
    std::unique_ptr<Events> events;
    std::unique_ptr<platform::Subscription> observers;
    // Callbacks hold this weakly; it dies first in the destructor.
    std::shared_ptr<World*> self;
    bool started = false;
    bool stopped = false;
};
