#pragma once

// Which way a new chapter enters: NONE from above (a chapter picked or restored), LEFT
// from the left (the previous chapter), RIGHT from the right (the next one).
enum class PagorinChapterViewTransitionDirection : int {
    NONE = 0,
    LEFT = 1,
    RIGHT = 2,
};
