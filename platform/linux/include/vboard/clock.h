#pragma once
// The board's clock for hardware models and tests. Models schedule their delayed effects
// (a self-clearing bit, a PLL lock, a frame received) as events on it; events run on the
// board's hardware context, in time order, and must not sleep.
#include <cstdint>
#include <functional>

namespace vboard {

using event_id = uint64_t;

uint64_t now_ns();
event_id call_at(uint64_t at_ns, std::function<void()> fn, const char *what = "hw event");
event_id call_after(uint64_t delay_ns, std::function<void()> fn, const char *what = "hw event");
// An event that alone does not keep the board's clock moving (a periodic tick): it runs when
// the clock passes its time on the way to something else that is due, but a board where only
// background events are left counts as idle (or stuck), as a tickless kernel's would.
event_id call_at_background(uint64_t at_ns, std::function<void()> fn, const char *what = "hw event");
// False when the event already ran or was cancelled.
bool cancel_event(event_id id);

} // namespace vboard
