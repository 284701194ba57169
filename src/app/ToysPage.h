#pragma once

#include "app/CataloguePage.h"

// The eleven toys. The laser and the wand go on the cursor at once; every other toy arms the
// world's placing. The introduction says whether the cat plays yet; the cards work either way.
class ToysPage : public CataloguePage {
public:
    explicit ToysPage(const PageContext& context, QWidget* parent = nullptr);

    // Rewrites the introduction from the cat's stage; writes nothing.
    void refresh();
};
