/*
 * Builds, lays out and paints a table row. The labels and image live inside m_content, while the
 * standard accessory marks and the separator are painted straight onto the cell. Making a label or
 * changing the accessory asks for a layout, in which layoutSubviews() first sizes m_content and
 * then places the parts within its bounds. A non-null m_deleteButton switches the row into its
 * delete state: the content moves left, the accessory disappears, and both showing and hiding the
 * button run the layout at once.
 */
#include "platform/ui/TableViewCell.h"

#include "platform/ui/Button.h"
#include "platform/ui/Color.h"
#include "platform/ui/Font.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/TextLayout.h"

#include <QPainter>
#include <QPainterPath>

namespace platform {

namespace {

constexpr qreal kCellMargin = 15;
constexpr qreal kAccessoryWidth = 33;
constexpr qreal kDeleteWidth = 82;

QColor chevronColor() { return Color::rgb(199, 199, 204); }

} // namespace

// The selection look receives m_content and the fill comes from m_selectedColor, so both must stay
// declared before m_selectionLook: members are initialised in declaration order.
TableViewCell::TableViewCell(Style style, const QString &reuseIdentifier, QWidget *parent)
    : View(parent)
    , m_style(style)
    , m_reuseIdentifier(reuseIdentifier)
    , m_content(new View())
    , m_selectedColor(Color::white(0.85))
    , m_selectionLook(this, m_content)
{
    setBackgroundColor(Qt::white);
    m_separatorColor = Color::separator();
    addSubview(m_content);
    m_selectionLook.setFill(m_selectedColor);
}

TableViewCell::~TableViewCell() = default;

// Passing the current view again must return early, or it would be deleted and then inserted. Null
// just removes the old one.
void TableViewCell::setBackgroundView(View *view)
{
    if (m_backgroundView == view)
        return;
    delete m_backgroundView.data();
    m_backgroundView = view;
    if (view) {
        // Index 0 puts the view behind its siblings. Its frame is set here because no layout is
        // requested.
        insertSubview(view, 0);
        view->setFrame(bounds());
    }
}

// Even a read creates the label, so callers never get null. The font is chosen only at creation,
// and a caller's later change to it survives reuse.
Label *TableViewCell::textLabel()
{
    if (!m_textLabel) {
        m_textLabel = new Label();
        m_textLabel->setFont(m_style == Style::Subtitle ? Font::system(16) : Font::system(17));
        m_content->addSubview(m_textLabel);
        setNeedsLayout();
    }
    return m_textLabel;
}

Label *TableViewCell::detailTextLabel()
{
    if (!m_detailLabel) {
        m_detailLabel = new Label();
        const bool small = m_style == Style::Subtitle || m_style == Style::Value2;
        m_detailLabel->setFont(Font::system(small ? 12 : 17));
        m_detailLabel->setTextColor(m_style == Style::Subtitle ? Qt::black : Color::rgb(142, 142, 147));
        if (m_style == Style::Value1)
            m_detailLabel->setTextAlignment(Qt::AlignRight);
        m_content->addSubview(m_detailLabel);
        setNeedsLayout();
    }
    return m_detailLabel;
}

ImageView *TableViewCell::imageView()
{
    if (!m_imageView) {
        m_imageView = new ImageView();
        m_content->addSubview(m_imageView);
        setNeedsLayout();
    }
    return m_imageView;
}

void TableViewCell::setAccessoryType(Accessory accessory)
{
    m_accessory = accessory;
    // The mark is kept when the accessory changes again. drawContent() uses it unchecked for this
    // accessory, so it has to exist before the type can be painted.
    if (accessory == Accessory::DetailDisclosureButton && !m_infoMark) {
        m_infoMark = std::make_unique<TextLayout>();
        m_infoMark->setText(QStringLiteral("i"));
        m_infoMark->setFont(Font::boldSystem(13));
    }
    // The layout changes the content's width; the repaint is needed as well because the marks are
    // painted, not views.
    setNeedsLayout();
    update();
}

void TableViewCell::setAccessoryView(View *view)
{
    if (view == m_accessoryView)
        return;
    if (m_accessoryView) {
        m_accessoryView->removeFromSuperview();
        m_accessoryView->deleteLater();
    }
    m_accessoryView = view;
    if (view)
        addSubview(view);
    setNeedsLayout();
    update();
}

void TableViewCell::setSelected(bool selected, bool animated)
{
    if (m_selected == selected)
        return;
    m_selected = selected;
    updateSelectionLook(animated);
}

void TableViewCell::setHighlighted(bool highlighted)
{
    if (m_highlighted == highlighted)
        return;
    m_highlighted = highlighted;
    updateSelectionLook(false);
}

void TableViewCell::setSelectionStyle(SelectionStyle style)
{
    m_selectionStyle = style;
    updateSelectionLook(false);
}

void TableViewCell::setSelectedBackgroundColor(const QColor &color)
{
    m_selectedColor = color;
    m_selectionLook.setFill(color);
}

// Selected and pressed share one look, so lifting the finger from a selected row leaves it
// showing.
void TableViewCell::updateSelectionLook(bool animated)
{
    m_selectionLook.show((m_selected || m_highlighted) && m_selectionStyle != SelectionStyle::None, animated);
}

void TableViewCell::setSeparator(bool shown, const QColor &color)
{
    if (m_separator == shown && m_separatorColor == color)
        return;
    m_separator = shown;
    m_separatorColor = color;
    update();
}

// Width taken from the content at the right. A custom view wins over the standard type: one 20
// wide takes 35.
qreal TableViewCell::accessoryWidth() const
{
    if (m_accessoryView)
        return m_accessoryView->frame().width() + kCellMargin;
    return m_accessory == Accessory::None ? 0 : kAccessoryWidth;
}

void TableViewCell::showDeleteConfirmation(const QString &title, std::function<void()> onDelete)
{
    // Keeps at most one button on the row; a second call replaces the first along with its
    // callback.
    hideDeleteConfirmation();
    auto *button = new Button(Button::Type::Custom);
    button->setTitle(title);
    button->setTitleColor(Qt::white);
    button->setTitleFont(Font::system(17));
    button->setBackgroundColor(Color::destructive());
    button->setObjectName(QStringLiteral("deleteConfirmationButton"));
    button->addTarget(Control::Event::TouchUpInside, [onDelete = std::move(onDelete)](Control *) {
        if (onDelete)
            onDelete();
    });
    m_deleteButton = button;
    addSubview(button);
    layoutSubviews();
}

bool TableViewCell::isShowingDeleteConfirmation() const
{
    return !m_deleteButton.isNull();
}

Button *TableViewCell::deleteConfirmationButton() const
{
    return m_deleteButton;
}

void TableViewCell::hideDeleteConfirmation()
{
    if (!m_deleteButton)
        return;
    Button *button = m_deleteButton;
    // Cleared before the layout below, since deleteLater() leaves the object alive for now and a
    // pointer still set would keep the content shifted.
    m_deleteButton = nullptr;
    button->removeFromSuperview();
    // The button may be the one whose tap brought us here: let its press finish first.
    button->deleteLater();
    layoutSubviews();
}

// Resets only the delete button, selection and press. Texts, image, accessory and background stay
// from the previous row, so whoever fills a reused cell must set or clear them.
void TableViewCell::prepareForReuse()
{
    hideDeleteConfirmation();
    setSelected(false);
    setHighlighted(false);
}

void TableViewCell::layoutSubviews()
{
    const QRectF b = bounds();
    const qreal shift = m_deleteButton ? kDeleteWidth : 0;
    if (m_backgroundView)
        m_backgroundView->setFrame(b);
    m_selectionLook.layout();
    if (m_deleteButton)
        m_deleteButton->setFrame(QRectF(b.width() - kDeleteWidth, 0, kDeleteWidth, b.height()));
    // In the delete state the content keeps its full width and just moves: in a row 320 wide it
    // spans -82 to 238, ending where the button starts.
    const qreal accessory = shift > 0 ? 0 : accessoryWidth();
    m_content->setFrame(QRectF(-shift, 0, b.width() - accessory, b.height()));
    if (m_accessoryView) {
        const QSizeF s = m_accessoryView->frame().size();
        m_accessoryView->setFrame(QRectF(b.width() - kCellMargin - s.width(), (b.height() - s.height()) / 2, s.width(), s.height()));
        m_accessoryView->setHidden(shift > 0);
    }

    const QRectF c = m_content->bounds();
    qreal left = kCellMargin;
    if (m_imageView && !m_imageView->image().isNull()) {
        // Width and height are capped separately, not scaled together: in a row 44 high the cap is
        // 36, so a 60 by 30 image gets a 36 by 30 frame.
        const QSizeF s = m_imageView->image().size().boundedTo(QSizeF(c.height() - 8, c.height() - 8));
        m_imageView->setFrame(QRectF(kCellMargin, (c.height() - s.height()) / 2, s.width(), s.height()));
        left = kCellMargin + s.width() + kCellMargin;
    }
    // The accessory's strip already includes the right margin, so the margin is subtracted only
    // without one. At 320 wide the text ends at 305, or at 287 beside a chevron.
    const qreal right = c.width() - (accessory > 0 ? 0 : kCellMargin);
    const qreal width = std::max<qreal>(0, right - left);
    const bool hasDetail = m_detailLabel && !m_detailLabel->text().isEmpty();
    switch (m_style) {
    // With detail text, a row 44 high puts the title at 2 to 22 and the detail at 23 to 39.
    // Without it, the title takes the full height and is centred by the label.
    case Style::Subtitle:
        if (m_textLabel)
            m_textLabel->setFrame(QRectF(left, hasDetail ? c.height() / 2 - 20 : 0, width, hasDetail ? 20 : c.height()));
        if (m_detailLabel)
            m_detailLabel->setFrame(QRectF(left, c.height() / 2 + 1, width, 16));
        break;
    // Each label gets 60% of the width, so the frames share the middle fifth: for 290 from 15, the
    // title spans 15 to 189 and the detail 131 to 305.
    case Style::Value1:
        if (m_textLabel)
            m_textLabel->setFrame(QRectF(left, 0, width * 0.6, c.height()));
        if (m_detailLabel)
            m_detailLabel->setFrame(QRectF(left + width * 0.4, 0, width * 0.6, c.height()));
        break;
    case Style::Value2:
        if (m_textLabel)
            m_textLabel->setFrame(QRectF(left, 0, 70, c.height()));
        if (m_detailLabel)
            m_detailLabel->setFrame(QRectF(left + 76, 0, std::max<qreal>(0, width - 76), c.height()));
        break;
    case Style::Default:
        if (m_textLabel)
            m_textLabel->setFrame(QRectF(left, 0, width, c.height()));
        // This style shows no detail, so a label created anyway gets an empty frame.
        if (m_detailLabel)
            m_detailLabel->setFrame(QRectF());
        break;
    }
}

void TableViewCell::drawContent(QPainter &painter)
{
    const QRectF b = bounds();
    painter.setRenderHint(QPainter::Antialiasing);
    if (!m_accessoryView && !m_deleteButton && m_accessory != Accessory::None) {
        const qreal cx = b.width() - kCellMargin - 4;
        const qreal cy = b.height() / 2;
        if (m_accessory == Accessory::Checkmark) {
            painter.setPen(QPen(Color::tint(), 2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
            QPainterPath tick;
            tick.moveTo(cx - 10, cy);
            tick.lineTo(cx - 5, cy + 5);
            tick.lineTo(cx + 4, cy - 6);
            painter.drawPath(tick);
        } else {
            painter.setPen(QPen(chevronColor(), 2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
            painter.drawLine(QPointF(cx - 4, cy - 6.5), QPointF(cx + 2, cy));
            painter.drawLine(QPointF(cx + 2, cy), QPointF(cx - 4, cy + 6.5));
            if (m_accessory == Accessory::DetailDisclosureButton) {
                painter.setPen(QPen(Color::tint(), 1));
                const QPointF info(cx - 22, cy);
                painter.drawEllipse(info, 10, 10);
                m_infoMark->draw(painter, QRectF(info.x() - 10, info.y() - 10, 20, 20), Qt::AlignCenter);
            }
        }
    }
    if (m_separator) {
        // A hairline: one device pixel, whatever the screen's scale.
        painter.setRenderHint(QPainter::Antialiasing, false);
        painter.setPen(QPen(m_separatorColor, 0));
        // At a scale of 2, a row 44 high gives 43.5, the last device pixel row; a line at the full
        // height would fall outside the cell.
        const qreal y = b.height() - 1.0 / painter.device()->devicePixelRatioF();
        painter.drawLine(QPointF(m_separatorInset, y), QPointF(b.width(), y));
    }
}

} // namespace platform
