#pragma once

#include "platform/ui/CellSelectionLook.h"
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
    // Taken back with `animated`, the selected background fades out instead of going at once.
    virtual void setSelected(bool selected, bool animated = false);
    // Pressed: the finger rests on the item (the grid sets it).
    bool isHighlighted() const { return m_highlighted; }
    virtual void setHighlighted(bool highlighted);
    // Shown behind the content while pressed or chosen; the cell takes it and deletes the one
    // it replaces. An item has no selected look of its own.
    View *selectedBackgroundView() const { return m_selectionLook.customView(); }
    void setSelectedBackgroundView(View *view) { m_selectionLook.setCustomView(view); }
    // Whether the selected background is on screen now (also while it fades out).
    bool showsSelectionLook() const { return m_selectionLook.isOnScreen(); }

    virtual void prepareForReuse();

protected:
    void layoutSubviews() override;

private:
    void updateSelectionLook(bool animated);

    QString m_reuseIdentifier;
    View *m_content;
    CellSelectionLook m_selectionLook;
    bool m_selected = false;
    bool m_highlighted = false;
};

} // namespace platform
