/*
 * Keeps the noticed key press in one atomic flag, hidden behind a pointer.
 */
#include "console/platform.h"

#include <atomic>

namespace console {

struct Keyboard::PressFlag {
  std::atomic<bool> raised{false};
};

Keyboard::Keyboard() : press_(std::make_unique<PressFlag>()) {}

// Defined here because unique_ptr needs the complete PressFlag to delete it.
Keyboard::~Keyboard() = default;

bool Keyboard::pressNoticed() const { return press_->raised.load(std::memory_order_acquire); }

void Keyboard::notePress(bool noticed) { press_->raised.store(noticed, std::memory_order_release); }

// The exchange gives each press to one taker.
bool Keyboard::takePress() { return press_->raised.exchange(false, std::memory_order_acq_rel); }

}  // namespace console
