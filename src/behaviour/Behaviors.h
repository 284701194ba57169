#pragma once

// Every behaviour of the cat.
#include "behaviour/Behavior.h"
#include "behaviour/ItemBehaviors.h"
#include "behaviour/TravelBehaviors.h"
#include "behaviour/UserBehaviors.h"
