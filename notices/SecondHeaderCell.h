#pragma once

// A header row of the notices family: a horn, the title "通知公告" and an orange
// "  发布通知" button on a white card with pale green edges. No screen shows it yet; the
// button has no action.

#include "platform/ui/TableViewCell.h"

namespace platform {
class Button;
class ImageView;
class Label;
class View;
}

class SecondHeaderCell : public platform::TableViewCell {
    Q_OBJECT
public:
    explicit SecondHeaderCell(Style style = Style::Default, const QString &reuseIdentifier = {}, QWidget *parent = nullptr);

    platform::View *backImage() const { return m_backImage; }
    platform::ImageView *topLine() const { return m_topLine; }
    platform::ImageView *leftLine() const { return m_leftLine; }
    platform::ImageView *rightLine() const { return m_rightLine; }
    platform::ImageView *voiceImage() const { return m_voiceImage; }
    platform::Label *hintLabel() const { return m_hintLabel; }
    platform::Button *publishNoticeButton() const { return m_publishNoticeButton; }

private:
    platform::View *m_backImage;
    platform::ImageView *m_topLine;
    platform::ImageView *m_leftLine;
    platform::ImageView *m_rightLine;
    platform::ImageView *m_voiceImage;
    platform::Label *m_hintLabel;
    platform::Button *m_publishNoticeButton;
};
