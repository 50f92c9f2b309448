/*
 * Checks a module order and packs it with its input into one word, so a single atomic store or
 * load carries a whole routing.
 */
#include "processor/ModuleRouting.h"

bool RoutingOrder::isValid() const noexcept
{
    bool seen[numModules] = {};
    for (auto id : order)
    {
        // The range test comes first because it guards the index into seen; six in-range ids
        // without a repeat leave no module out.
        if (id < 0 || id >= numModules || seen[id])
            return false;
        seen[id] = true;
    }
    return input >= 0 && input < numModules;
}

RoutingOrder RoutingOrder::validOrDefault() const noexcept
{
    return isValid() ? *this : RoutingOrder();
}

int RoutingOrder::slotOf (int moduleId) const noexcept
{
    for (int slot = 0; slot < numModules; ++slot)
        if (order[(std::size_t) slot] == moduleId)
            return slot;
    return -1;
}

std::uint32_t RoutingOrder::pack() const noexcept
{
    std::uint32_t word = 0;
    // In the default order slot 2 holds id 2 and adds 2 << 6 = 128.
    for (int slot = 0; slot < numModules; ++slot)
        word |= (std::uint32_t) (order[(std::size_t) slot] & 7) << (3 * slot);
    return word | (std::uint32_t) (input & 7) << (3 * numModules);
}

RoutingOrder RoutingOrder::unpack (std::uint32_t word) noexcept
{
    RoutingOrder routing;
    for (int slot = 0; slot < numModules; ++slot)
        routing.order[(std::size_t) slot] = (int) ((word >> (3 * slot)) & 7);
    // Three bits can also hold 6 or 7, so isValid decides about foreign words.
    routing.input = (int) ((word >> (3 * numModules)) & 7);
    return routing;
}

bool ModuleRouting::store (const RoutingOrder& routing) noexcept
{
    if (! routing.isValid())
        return false;
    word.store (routing.pack(), std::memory_order_release);
    return true;
}

void ModuleRouting::setInput (int moduleId) noexcept
{
    auto routing = load();
    routing.input = moduleId;
    // An id outside 0..5 is refused here, leaving the old input.
    store (routing);
}
