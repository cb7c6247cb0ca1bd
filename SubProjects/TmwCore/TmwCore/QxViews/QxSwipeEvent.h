#pragma once

// One horizontal scroll step as the page controller reads it: the movement in points
// (positive to the right) and the gesture phase, with the platform's phase values.
struct QxSwipeEvent
{
    enum Phase : int {
        None = 0,
        Began = 1,
        Stationary = 2,
        Changed = 4,
        Ended = 8,
        Cancelled = 16,
    };

    double dx = 0;
    Phase phase = None;
};
