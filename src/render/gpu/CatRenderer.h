#pragma once

#include <memory>

// The one renderer of the cat's image. For now it only has to be safe to prepare: it draws
// nothing, so the world starts with or without a GPU.
class CatRenderer {
public:
    virtual ~CatRenderer() = default;

    // The shared renderer, made on first use.
    static CatRenderer& shared();
    // Puts `renderer` in the shared one's place and hands back the one it replaces (none if
    // the default was never made). Tests install their own.
    static std::unique_ptr<CatRenderer> install(std::unique_ptr<CatRenderer> renderer);

    // Makes the shaders and the cat's mesh once. Cheap and safe without a GPU; never fails.
    virtual void prepare() {}
};
