#pragma once

#include <QColor>
#include <QPointer>

namespace platform {

class View;

// What a list cell shows behind its content while a finger rests on it or while it is
// chosen: the cell's own selected background when it has one, else a plain fill (none when
// the fill colour is invalid). It shows at once; taken back with animation it fades out over
// a moment, as a phone's row does after its tap was handled.
class CellSelectionLook {
public:
    // The look lives among the subviews of `cell`, right below `content`; it has no plain
    // fill until setFill(), called once `content` is in the cell.
    CellSelectionLook(View *cell, View *content);

    // The cell's own selected background; the cell takes it and deletes the one it replaces.
    // nullptr goes back to the plain fill.
    View *customView() const { return m_custom; }
    void setCustomView(View *view);
    // An invalid colour: no fill.
    void setFill(const QColor &fill);

    // Shows or hides the look; hiding with `animated` fades it out.
    void show(bool shown, bool animated);
    // Whether any of it is on screen now (while it fades out, too).
    bool isOnScreen() const;
    void layout();

private:
    View *current() const;
    void place(View *view);
    void showCurrentOnly();

    View *m_cell;
    View *m_content;
    QPointer<View> m_fill;
    QPointer<View> m_custom;
    bool m_shown = false;
};

} // namespace platform
