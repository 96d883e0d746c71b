#pragma once

// A screen transition as a layer animation describes it; the screen that runs it reads
// these fields.
struct TransitionAnimation {
    enum class Type { Fade, MoveIn, Push, Reveal };
    enum class Subtype { FromRight, FromLeft, FromTop, FromBottom };

    Type type = Type::Fade;
    Subtype subtype = Subtype::FromRight;
    double duration = 0.25;
    bool hasTimingFunction = false;
    bool fillModeForwards = false;
    bool removedOnCompletion = true;
};
