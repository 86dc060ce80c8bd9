/*
 * Keeps one table of factories by name; registering a name again replaces its factory, and every
 * creation calls the factory afresh.
 */
#include "engine/anim/state_behaviour.h"

#include <map>

namespace engine {
namespace {
// Built on first use, so registering during static initialization works. The transparent
// comparator lets string_view lookups avoid a temporary string.
std::map<std::string, StateBehaviourFactory, std::less<>>& Registry() {
    static std::map<std::string, StateBehaviourFactory, std::less<>> registry;
    return registry;
}
}  // namespace

void StateBehaviours::Register(std::string name, StateBehaviourFactory factory) {
    Registry()[std::move(name)] = std::move(factory);
}

bool StateBehaviours::IsRegistered(std::string_view name) { return Registry().find(name) != Registry().end(); }

std::unique_ptr<StateBehaviour> StateBehaviours::Create(std::string_view name) {
    auto it = Registry().find(name);
    return it == Registry().end() ? nullptr : it->second();
}

}  // namespace engine
