#pragma once

// A colour definition as screens keep them in constants: red, green and blue from 0 to 255,
// alpha from 0 to 1, and a shadow offset in points. Setters take a pointer; null means the
// zero definition (transparent black, no offset).
struct tagCommonColorData {
    float red = 0;
    float green = 0;
    float blue = 0;
    float alpha = 0;
    float shadowOffsetX = 0;
    float shadowOffsetY = 0;
};
