#pragma once

#include <array>
#include <atomic>
#include <cstddef>
#include <cstdint>

// The order of the six modules and the module the input enters before, as one value. The editor
// writes it whole and the audio thread reads it whole once per block, so no block can see half a
// reordering (a module run twice or skipped). Ids: 0 speaker, 1 microphone, 2 drive,
// 3 compressor, 4 filter, 5 noise.
struct RoutingOrder
{
    static constexpr int numModules = 6;

    std::array<int, numModules> order { 0, 1, 2, 3, 4, 5 };
    int input = 0;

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
