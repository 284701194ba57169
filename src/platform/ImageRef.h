#pragma once

#include <memory>

class QImage;

// A sprite bitmap shared between its producer and the overlay. Identity is pointer identity:
// the overlay re-uploads a layer's contents only when it is handed a different object.
using ImageRef = std::shared_ptr<const QImage>;
