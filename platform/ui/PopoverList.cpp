/*
 * Wraps a table view in a titled panel and puts it on screen inside a window from AlertLayer. The
 * table asks this class for its rows, and the questions go on to the owner's delegate, so the
 * delegate should be set before show(), which loads the rows. The done button and a tap on the
 * backdrop both tell the delegate first and then reach dismiss(), which closes the window.
 */
#include "platform/ui/PopoverList.h"

#include "platform/ui/AlertLayer.h"
#include "platform/ui/Animation.h"
#include "platform/ui/Button.h"
#include "platform/ui/Color.h"
#include "platform/ui/Font.h"
#include "platform/ui/Label.h"
#include "platform/ui/TableView.h"
#include "platform/ui/TableViewCell.h"
#include "platform/ui/TapGestureRecognizer.h"
#include "platform/ui/UiTrace.h"
#include "platform/ui/Window.h"

#include <QPainter>
#include <QPainterPath>

namespace platform {

namespace {

constexpr qreal kTitleHeight = 40;

// The done button's tick when it has no title.
Image tickImage()
{
    // A new QImage holds undefined pixels, hence the transparent fill before painting.
    QImage image(44, 44, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(Color::tint(), 4, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    QPainterPath tick;
    tick.moveTo(12, 23);
    tick.lineTo(19, 30);
    tick.lineTo(32, 15);
    painter.drawPath(tick);
    return Image(image, 2.0);
}

} // namespace

PopoverList::PopoverList(const QRectF &frame)
    : View(frame), m_title(new Label()), m_done(new Button()), m_list(new TableView(QRectF(), TableView::Style::Plain))
{
    setBackgroundColor(Color::rgb(239, 240, 239));
    setCornerRadius(6);
    setClipsToBounds(true);
    m_title->setFont(Font::boldSystem(16));
    m_title->setTextColor(Color::white(0.2));
    addSubview(m_title);
    m_done->setObjectName(QStringLiteral("popoverDone"));
    m_done->addTarget(Control::Event::TouchUpInside, [this](Control *) { done(); });
    setDoneButtonTitle(QString());
    addSubview(m_done);
    m_list->setBackgroundColor(Qt::transparent);
    m_list->setDataSource(this);
    m_list->setDelegate(this);
    addSubview(m_list);
    // The base constructor set the frame before this class's layoutSubviews() could be reached, so
    // the first layout is run by hand.
    layoutSubviews();
}

void PopoverList::setTitle(const QString &title)
{
    m_title->setText(title);
}

QString PopoverList::title() const
{
    return m_title->text();
}

void PopoverList::setDoneButtonTitle(const QString &title)
{
    // Title and image are both set on every call, so changing between a text and the tick leaves
    // nothing of the other behind.
    m_done->setTitle(title);
    m_done->setTitleColor(Color::tint());
    m_done->setImage(title.isEmpty() ? tickImage() : Image());
}

void PopoverList::reloadData()
{
    m_list->reloadData();
}

void PopoverList::layoutSubviews()
{
    if (!m_list)
        return;
    const QRectF b = bounds();
    // At the default width of 240 the title runs from 12 to 188 and the button from 190 to 240.
    m_title->setFrame(QRectF(12, 0, b.width() - 12 - 52, kTitleHeight));
    m_done->setFrame(QRectF(b.width() - 50, 0, 50, kTitleHeight));
    m_list->setFrame(QRectF(0, kTitleHeight, b.width(), b.height() - kTitleHeight));
}

void PopoverList::show()
{
    if (m_showing)
        return;
    m_backdrop = new View();
    m_backdrop->setBackgroundColor(QColor(0, 0, 0, 90));
    // The panel is a subview of the backdrop, so its frame() and the tap point must both be in the
    // backdrop's coordinates to be compared.
    m_backdrop->addGestureRecognizer(new TapGestureRecognizer([this](GestureRecognizer *g) {
        if (g->state() != GestureRecognizer::State::Ended)
            return;
        // Taps on the panel are its own; only the dimmed screen around it closes it.
        if (!frame().contains(g->locationInView(m_backdrop)))
            tapOutside();
    }));
    m_window = AlertLayer::open(m_backdrop, QStringLiteral("PopoverListWindow"));
    m_backdrop->addSubview(this);
    // The centre is read after open(), because the backdrop was created without a frame.
    setCenter(m_backdrop->bounds().center());
    m_showing = true;
    UiTrace::shared().record(QStringLiteral("popover"), title());
    m_list->reloadData();
    setAlpha(0);
    Animation::animate(0.2, [this] { setAlpha(1); });
}

void PopoverList::dismiss()
{
    if (!m_showing)
        return;
    // Cleared before closing, so a repeated dismiss() returns at once, as when the delegate has
    // already dismissed the list and done() then does so too.
    m_showing = false;
    AlertLayer::close(m_window);
}

void PopoverList::done()
{
    // The delegate or the handler may delete the panel, so the guard is checked again before
    // members are used after a call out.
    QPointer<PopoverList> self(this);
    if (auto *delegate = m_delegate.get())
        delegate->popoverListDoneButtonAction(*this);
    if (self && m_doneHandler)
        m_doneHandler();
    if (self)
        dismiss();
}

// Works like done(), except that the done handler is not run.
void PopoverList::tapOutside()
{
    QPointer<PopoverList> self(this);
    if (auto *delegate = m_delegate.get())
        delegate->popoverListCancelButtonAction(*this);
    if (self)
        dismiss();
}

int PopoverList::numberOfRows(TableView &, int section)
{
    auto *delegate = m_delegate.get();
    return delegate ? delegate->popoverListNumberOfRows(*this, section) : 0;
}

TableViewCell *PopoverList::cellForRow(TableView &, const IndexPath &path)
{
    auto *delegate = m_delegate.get();
    return delegate ? delegate->popoverListCellForRow(*this, path) : nullptr;
}

std::optional<qreal> PopoverList::heightForRow(TableView &, const IndexPath &path)
{
    // No delegate gives the same answer as a delegate that keeps the default: no height of its own
    // for the row.
    auto *delegate = m_delegate.get();
    return delegate ? delegate->popoverListHeightForRow(*this, path) : std::nullopt;
}

void PopoverList::didSelectRow(TableView &, const IndexPath &path)
{
    if (auto *delegate = m_delegate.get())
        delegate->popoverListDidSelectRow(*this, path);
}

void PopoverList::didDeselectRow(TableView &, const IndexPath &path)
{
    if (auto *delegate = m_delegate.get())
        delegate->popoverListDidDeselectRow(*this, path);
}

} // namespace platform
