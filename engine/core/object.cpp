/*
 * Makes and clears the life record through which handles see an object.
 */
#include "engine/core/object.h"

namespace engine {
namespace {
uint64_t nextObjectId = 1;
}

Object::Object() : life(std::make_shared<ObjectLife>()), id(nextObjectId++) { life->object = this; }

Object::~Object() { life->object = nullptr; }

}  // namespace engine
