#pragma once

#include <array>
#include <atomic>
#include <cstddef>
#include <cstdint>

// The six modules. The value is the module's id in the routing, the state block and the editor.
namespace ModuleId
{
enum : int
{
    speaker, microphone, drive, compressor, filter, noise,
    count
};
}

// The order of the six modules and the module the input enters before, as one value. The editor
// writes it whole and the audio thread reads it whole once per block, so no block can see half a
// reordering (a module run twice or skipped).
struct RoutingOrder
{
    static constexpr int numModules = ModuleId::count;

    std::array<int, numModules> order { ModuleId::speaker, ModuleId::microphone, ModuleId::drive,
                                        ModuleId::compressor, ModuleId::filter, ModuleId::noise };
    int input = ModuleId::speaker;

    // Each module once, and the input one of them: anything else (a preset or pasted text that
    // names a module twice, or an id outside 0..5) would skip or repeat modules.
    bool isValid() const noexcept;
    // This order when valid, else the default order with the input before the speaker.
    RoutingOrder validOrDefault() const noexcept;
    // The slot of a module, or -1.
    int slotOf (int moduleId) const noexcept;

    bool operator== (const RoutingOrder& other) const noexcept { return order == other.order && input == other.input; }
    bool operator!= (const RoutingOrder& other) const noexcept { return ! operator== (other); }

    // Six 3-bit ids and the 3-bit input id in the low 21 bits of one word.
    std::uint32_t pack() const noexcept;
    static RoutingOrder unpack (std::uint32_t word) noexcept;
};

// Threads: store on the message thread (editor, restore, preset), load anywhere.
class ModuleRouting
{
public:
    ModuleRouting() noexcept : word (RoutingOrder().pack()) {}

    RoutingOrder load() const noexcept { return RoutingOrder::unpack (word.load (std::memory_order_acquire)); }
    // Stores the order when it is valid; an invalid one leaves the routing as it was.
    bool store (const RoutingOrder& routing) noexcept;

    int getInput() const noexcept { return load().input; }
    void setInput (int moduleId) noexcept;

private:
    std::atomic<std::uint32_t> word;
};
