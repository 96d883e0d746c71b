#pragma once

// Test movies written with libavcodec itself: a moving test pattern with a white block in
// the stored picture's top-left corner, so a test can tell which way the picture stands.

#include <QString>

namespace testsupport {

struct MovieRecipe {
    enum class Codec { Mpeg4, Ffv1 };   // MPEG-4 carries the first, not the second
    Codec codec = Codec::Mpeg4;
    int width = 160;
    int height = 96;
    int frames = 25;
    int fps = 25;
    // Degrees clockwise the picture is meant to be turned for showing ("rotate" tag).
    int rotation = 0;
    // A sound track of 16-bit PCM (which MPEG-4 does not carry): a 440 Hz tone at half
    // scale as long as the picture, when audioChannels is above 0.
    int audioChannels = 0;
    int audioRate = 8000;
};

// Writes a Matroska file; false when libav could not.
bool writeTestMovie(const QString &path, const MovieRecipe &recipe);

} // namespace testsupport
