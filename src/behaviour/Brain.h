#pragma once

class CatActor;
class World;

// Chooses what the cat does next and breaks in when something more pressing comes up. It has
// no state of its own; it reads the world and the cat.
class Brain {
public:
    explicit Brain(World& world) : world(&world) {}

    // When no behaviour runs: runs the next one (or leaves the cat without one).
    void choose(CatActor& cat);
    // Every 0.2 s of world time while the cat is on screen.
    void checkInterrupts(CatActor& cat);
    // Sends the cat to sleep for the seconds, where it sleeps best.
    void nap(CatActor& cat, double seconds);

    World* world;  // non-owning: the world outlives its brain
};
