#pragma once

#include "platform/ui/View.h"

namespace platform {

// An item of a grid. Subclasses put their views into contentView(); the grid sets the
// frame and the selection, and calls prepareForReuse() before handing a pooled cell out.
class CollectionViewCell : public View {
    Q_OBJECT
public:
    explicit CollectionViewCell(const QRectF &frame = QRectF(), QWidget *parent = nullptr);

    QString reuseIdentifier() const { return m_reuseIdentifier; }
    void setReuseIdentifier(const QString &identifier) { m_reuseIdentifier = identifier; }
    View *contentView() const { return m_content; }

    bool isSelected() const { return m_selected; }
    virtual void setSelected(bool selected);
    bool isHighlighted() const { return m_highlighted; }
    virtual void setHighlighted(bool highlighted);

    virtual void prepareForReuse();

protected:
    void layoutSubviews() override;

private:
    QString m_reuseIdentifier;
    View *m_content;
    bool m_selected = false;
    bool m_highlighted = false;
};

} // namespace platform
