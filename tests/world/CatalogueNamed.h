#pragma once

#include <string>

#include "model/DeskObject.h"
#include "model/Toy.h"

// Catalogue entries by id, for tests that know the id exists.
inline Toy toyNamed(const std::string& id) { return *Toy::byID(id); }
inline DeskObject objectNamed(const std::string& id) { return *DeskObject::byID(id); }
