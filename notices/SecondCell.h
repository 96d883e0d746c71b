#pragma once

// A notice row of the notices family: a voice view, a text and a time on a white card with
// a green and pale green edges. No screen shows it yet; its views keep empty frames until
// a screen lays them out.

#include "platform/ui/TableViewCell.h"

#include <QColor>

class CustomVoiceView;

namespace platform {
class ImageView;
class Label;
class View;
}

class SecondCell : public platform::TableViewCell {
    Q_OBJECT
public:
    explicit SecondCell(Style style = Style::Default, const QString &reuseIdentifier = {}, QWidget *parent = nullptr);

    // The family's colours: the green of titles and lines, the pale green of card edges.
    static QColor green();
    static QColor paleGreen();

    platform::View *backView() const { return m_backView; }
    platform::ImageView *greenLine() const { return m_greenLine; }
    platform::ImageView *leftLine() const { return m_leftLine; }
    platform::ImageView *rightLine() const { return m_rightLine; }
    CustomVoiceView *voiceView() const { return m_voiceView; }
    // The row's own text label, in place of the base cell's.
    platform::Label *textLabel() const { return m_textLabel; }
    platform::Label *timeLabel() const { return m_timeLabel; }
    platform::ImageView *shadowImage() const { return m_shadowImage; }

private:
    platform::View *m_backView;
    platform::ImageView *m_greenLine;
    platform::ImageView *m_leftLine;
    platform::ImageView *m_rightLine;
    CustomVoiceView *m_voiceView;
    platform::Label *m_textLabel;
    platform::Label *m_timeLabel;
    platform::ImageView *m_shadowImage;
};
