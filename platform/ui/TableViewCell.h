#pragma once

#include "platform/ui/CellSelectionLook.h"
#include "platform/ui/View.h"

#include <QPointer>
#include <QString>

#include <functional>
#include <memory>

namespace platform {

class Button;
class ImageView;
class Label;
class TextLayout;

// A row of a table. The standard parts (image, text, detail text, accessory) are made on
// first use and placed by the cell's style; custom rows put their views into contentView().
// A table reuses rows by their identifier: prepareForReuse() runs before a row is handed
// out again, and the table sets the frame, selection and separator.
class TableViewCell : public View {
    Q_OBJECT
public:
    enum class Style { Default, Value1, Value2, Subtitle };
    enum class Accessory { None, DisclosureIndicator, DetailDisclosureButton, Checkmark };
    enum class SelectionStyle { None, Blue, Gray, Default };

    explicit TableViewCell(Style style = Style::Default, const QString &reuseIdentifier = {},
                           QWidget *parent = nullptr);
    ~TableViewCell() override;

    Style style() const { return m_style; }
    QString reuseIdentifier() const { return m_reuseIdentifier; }

    View *contentView() const { return m_content; }
    // A view behind the content that fills the cell (a picture behind a header row); the cell
    // takes it and deletes the one it replaces.
    View *backgroundView() const { return m_backgroundView; }
    void setBackgroundView(View *view);
    Label *textLabel();
    Label *detailTextLabel();
    ImageView *imageView();

    Accessory accessoryType() const { return m_accessory; }
    void setAccessoryType(Accessory accessory);
    // A view shown in place of the standard accessory; the cell takes it.
    View *accessoryView() const { return m_accessoryView; }
    void setAccessoryView(View *view);

    // With SelectionStyle::None a row shows nothing while pressed or chosen.
    SelectionStyle selectionStyle() const { return m_selectionStyle; }
    void setSelectionStyle(SelectionStyle style);
    bool isSelected() const { return m_selected; }
    // Taken back with `animated`, the selected look fades out instead of going at once.
    void setSelected(bool selected, bool animated = false);
    // Pressed: the finger rests on the row (the table sets it).
    bool isHighlighted() const { return m_highlighted; }
    void setHighlighted(bool highlighted);
    // The view shown behind the content while pressed or chosen; the cell takes it and
    // deletes the one it replaces. Without one, the row is filled in selectedBackgroundColor().
    View *selectedBackgroundView() const { return m_selectionLook.customView(); }
    void setSelectedBackgroundView(View *view) { m_selectionLook.setCustomView(view); }
    QColor selectedBackgroundColor() const { return m_selectedColor; }
    void setSelectedBackgroundColor(const QColor &color);
    // Whether the selected look is on screen now (also while it fades out).
    bool showsSelectionLook() const { return m_selectionLook.isOnScreen(); }

    // Left inset of the separator line drawn along the bottom edge; the table sets whether
    // the line shows and its colour.
    qreal separatorInset() const { return m_separatorInset; }
    void setSeparatorInset(qreal inset) { m_separatorInset = inset; update(); }
    void setSeparator(bool shown, const QColor &color);
    bool showsSeparator() const { return m_separator; }

    // Swipe-to-delete: the red button at the right edge; the content slides left under it.
    void showDeleteConfirmation(const QString &title, std::function<void()> onDelete);
    void hideDeleteConfirmation();
    bool isShowingDeleteConfirmation() const;
    Button *deleteConfirmationButton() const;

    virtual void prepareForReuse();

protected:
    void layoutSubviews() override;
    void drawContent(QPainter &painter) override;

private:
    qreal accessoryWidth() const;
    void updateSelectionLook(bool animated);

    Style m_style;
    QString m_reuseIdentifier;
    View *m_content;
    Label *m_textLabel = nullptr;
    Label *m_detailLabel = nullptr;
    ImageView *m_imageView = nullptr;
    Accessory m_accessory = Accessory::None;
    View *m_accessoryView = nullptr;
    QPointer<View> m_backgroundView;
    SelectionStyle m_selectionStyle = SelectionStyle::Default;
    bool m_selected = false;
    bool m_highlighted = false;
    QColor m_selectedColor;
    CellSelectionLook m_selectionLook;
    qreal m_separatorInset = 15;
    bool m_separator = false;
    QColor m_separatorColor;
    QPointer<Button> m_deleteButton;
    // The "i" of the detail button, laid out when a cell first takes that accessory.
    std::unique_ptr<TextLayout> m_infoMark;
};

} // namespace platform
