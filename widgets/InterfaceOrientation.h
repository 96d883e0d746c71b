#pragma once

// The interface orientations the screens of this module reason about, with the phone's
// numbering (the orientation mask of one orientation is 1 << its value).
enum class InterfaceOrientation {
    Unknown = 0,
    Portrait = 1,
    PortraitUpsideDown = 2,
    LandscapeRight = 3,
    LandscapeLeft = 4,
};
