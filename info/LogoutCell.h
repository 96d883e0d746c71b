#pragma once

// A spare row with one picture for a logout button; no list shows it.

#include "widgets/BaseCell.h"

namespace platform {
class ImageView;
}

class LogoutCell : public BaseCell {
    Q_OBJECT
public:
    explicit LogoutCell(Style style = Style::Default, const QString &reuseIdentifier = {}, QWidget *parent = nullptr);

    platform::ImageView *exitOutImagV() const { return m_exitOutImagV; }

private:
    platform::ImageView *m_exitOutImagV;
};
