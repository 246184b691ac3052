// The launcher's waiting loop while its window is open. The toolkit sleeps in
// its wait until something happens; SDL's events are pumped from toolkit
// callbacks (a quit signal's byte in a watched pipe, and a slow timer that
// follows controller hot-plug), so the pumping goes on while a menu or a
// message box runs a loop of its own.
#pragma once

struct LoopTiming {
    // Between two looks at SDL when nothing wakes the loop: how late a
    // controller plugged in or out is noticed, and the idle wake-ups a second.
    double pollSeconds;
    // The same while a controller is connected: a press acts within it.
    double controllerPollSeconds;
};

constexpr LoopTiming kWindowLoopTiming{0.25, 0.025};

// Until no window is shown.
void runWindowLoop(const LoopTiming& timing = kWindowLoopTiming);

// One look at SDL: its events through the launcher's filter, then the layer's
// update, which also empties the layer's controller button queue.
void windowLoopPass();
