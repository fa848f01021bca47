#pragma once

#include <cstdint>

// An integer that never stands in memory as its plain value, so that a memory scanner cannot find
// and patch a counter by searching for the number it shows. Each instance has its own mask.
class DeInt {
public:
    DeInt(int value = 0);

    int get() const { return static_cast<int>(masked_ ^ mask_); }
    void set(int value) { masked_ = static_cast<std::uint32_t>(value) ^ mask_; }
    operator int() const { return get(); }
    DeInt& operator=(int value) {
        set(value);
        return *this;
    }
    DeInt& operator+=(int delta) {
        set(static_cast<int>(static_cast<std::uint32_t>(get()) + static_cast<std::uint32_t>(delta)));
        return *this;
    }

private:
    std::uint32_t mask_;
    std::uint32_t masked_;
};
