/*
 * Draws a dish card and manages the pop-up that a tap on it opens. fill keeps the dish's texts in
 * m_word and m_ingredientsText as well as putting them on the card, because buildPopupView may run
 * later, from showPopupView, with no record at hand. The pop-up starts as a hidden child of the
 * cell and passes to the shared modal panel when shown. Its superview therefore tells who holds
 * it: while that is contentView() the cell may refill or show it, otherwise a new one has to be
 * built.
 */
#include "info/CookbookCell.h"

#include "info/CookbookDishRecord.h"
#include "platform/ui/Color.h"
#include "platform/ui/Font.h"
#include "platform/ui/Image.h"
#include "platform/ui/ImageLoader.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/ModalPanel.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/TapGestureRecognizer.h"
#include "platform/ui/TextMeasure.h"

#include <QUrl>

namespace {

constexpr qreal cookbookCellBadgeSize = 43;
constexpr qreal cookbookCellBadgeTextSize = 25;
// A dish name wider than this is cut to it; the ingredients take the rest of the band.
constexpr qreal cookbookCellNameMaxWidth = 100;

} // namespace

const QString CookbookCell::kReuseIdentifier = QStringLiteral("CookbookCell");

CookbookCell::CookbookCell(const QRectF &frame, QWidget *parent)
    : CollectionViewCell(frame, parent)
{
    const qreal w = frame.width();
    const qreal h = frame.height();
    platform::View *content = contentView();

    // The picture goes in first and covers the whole card, so the badge and the band added after
    // it lie on top.
    m_dishImageView = new platform::ImageView(QRectF(0, 0, w, h));
    m_dishImageView->setBackgroundColor(platform::Color::rgb(240, 240, 240));
    // The tap recogniser below sits on this view, so it has to accept touches.
    m_dishImageView->setUserInteractionEnabled(true);
    m_dishImageView->setClipsToBounds(true);
    m_dishImageView->setBorderWidth(1.5);
    m_dishImageView->setBorderColor(platform::Color::white(1.0, 0.6));
    // The recogniser keeps a weak pointer, so a tap handled after the cell's deletion does
    // nothing.
    const QPointer<CookbookCell> cell(this);
    auto *tap = new platform::TapGestureRecognizer([cell](platform::GestureRecognizer *) {
        if (cell)
            cell->showPopupView();
    });
    tap->setNumberOfTapsRequired(1);
    m_dishImageView->addGestureRecognizer(tap);
    content->addSubview(m_dishImageView);

    m_rightImageView = new platform::ImageView(
        QRectF(w - cookbookCellBadgeSize, 0, cookbookCellBadgeSize, cookbookCellBadgeSize));
    content->addSubview(m_rightImageView);
    m_rightImageViewTextLabel = new platform::Label(
        QRectF(w - cookbookCellBadgeTextSize, 0, cookbookCellBadgeTextSize, cookbookCellBadgeTextSize));
    m_rightImageViewTextLabel->setTextColor(Qt::white);
    m_rightImageViewTextLabel->setBackgroundColor(Qt::transparent);
    m_rightImageViewTextLabel->setFont(platform::Font::system(12));
    content->addSubview(m_rightImageViewTextLabel);

    // The band is the bottom fifth: on the default card of 145 x 110 it starts at y 88 and is 22
    // high.
    m_clearView = new platform::View(QRectF(0, h * 4 / 5, w, h / 5));
    m_clearView->setBackgroundColor(Qt::white);
    m_clearView->setAlpha(0.8);
    const QSizeF band = m_clearView->bounds().size();
    // Both labels start with half the band each; fill divides it anew by the width of the dish's
    // name.
    m_dishNameLabel = new platform::Label(QRectF(5, 0, band.width() / 2, band.height()));
    m_dishNameLabel->setFont(platform::Font::system(14));
    m_clearView->addSubview(m_dishNameLabel);
    m_burdeningLabel = new platform::Label(QRectF(band.width() / 2 + 10, 0, band.width() / 2 - 10, band.height()));
    m_burdeningLabel->setTextColor(platform::Color::gray());
    m_burdeningLabel->setFont(platform::Font::system(12));
    m_clearView->addSubview(m_burdeningLabel);
    content->addSubview(m_clearView);

    buildPopupView();
}

// Points the three pop-up members at new views without deleting the old ones. Call it only when
// there is no pop-up or the panel has taken it, or a hidden one would stay behind in the cell.
void CookbookCell::buildPopupView()
{
    // Kept hidden in the cell until shown: the panel takes it then and deletes it on close.
    m_popupView = new platform::ScrollView(QRectF(0, 0, 230, 160));
    m_popupView->setBackgroundColor(Qt::white);
    m_popupView->setCornerRadius(10);
    m_popupView->setClipsToBounds(true);
    m_popupView->setBorderWidth(1.5);
    m_popupView->setBorderColor(platform::Color::rgb(70, 163, 16));

    // Texts come from the stored members, so a pop-up built after fill already shows the current
    // dish; one built by the constructor starts empty.
    m_burdeningTitleLabel = new platform::Label(QRectF(15, 20, 200, 20), m_word);
    m_burdeningTitleLabel->setBackgroundColor(Qt::transparent);
    m_burdeningTitleLabel->setFont(platform::Font::system(20));
    m_popupView->addSubview(m_burdeningTitleLabel);

    m_burdeningLabelTwo = new platform::Label(QRectF(15, 45, 200, 95), m_ingredientsText);
    m_burdeningLabelTwo->setBackgroundColor(Qt::transparent);
    m_burdeningLabelTwo->setFont(platform::Font::system(18));
    m_burdeningLabelTwo->setTextColor(platform::Color::lightGray());
    m_burdeningLabelTwo->setNumberOfLines(0);
    m_burdeningLabelTwo->setTextAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    m_popupView->addSubview(m_burdeningLabelTwo);

    contentView()->addSubview(m_popupView);
    m_popupView->setHidden(true);
}

void CookbookCell::fill(const CookbookDishRecord &dish)
{
    // Both members have to be set before the pop-up is dealt with below, since buildPopupView
    // reads them.
    m_word = dish.word();
    m_ingredientsText = QStringLiteral("配料：%1").arg(dish.foodingredient());

    m_dishNameLabel->setText(m_word);
    const qreal band = m_clearView->frame().height();
    const qreal nameWidth =
        platform::TextMeasure::size(m_word, platform::Font::boldSystem(15), QSizeF(210, 2000)).width();
    // The name takes its measured width up to 100 and the ingredients the rest. On a card 145
    // wide, a name measured at 60 leaves the ingredients x 65 and width 80; one measured at 130 is
    // held to 100, leaving x 105 and width 40.
    m_dishNameLabel->setFrame(QRectF(5, 0, qMin(nameWidth, cookbookCellNameMaxWidth), band));
    const QRectF name = m_dishNameLabel->frame();
    m_burdeningLabel->setFrame(QRectF(name.x() + name.width(), 0, frame().width() - name.width() - 5, band));
    m_burdeningLabel->setText(m_ingredientsText);

    m_rightImageView->setImage(platform::Image::named(QStringLiteral("candianbackground.png")));
    m_rightImageViewTextLabel->setText(dish.breakfast());
    platform::ImageLoader::shared().setImage(m_dishImageView, QUrl(dish.pictures()));

    // A pop-up on show belongs to the panel now; the next tap gets one of its own.
    if (m_popupView && m_popupView->superview() != contentView())
        m_popupView = nullptr;
    // The pointer is null here if the panel has deleted the pop-up or if it was let go just above.
    // The new one is built with the new texts, so there is nothing left to set.
    if (!m_popupView) {
        buildPopupView();
        return;
    }
    // The pop-up is still the cell's own and hidden, so it is refilled in place.
    m_burdeningTitleLabel->setText(m_word);
    m_burdeningLabelTwo->setText(m_ingredientsText);
}

void CookbookCell::showPopupView()
{
    // The same ownership test as in fill: after an earlier tap the pop-up is either deleted or
    // still with the panel, and neither can be shown again from here.
    if (!m_popupView || m_popupView->superview() != contentView())
        buildPopupView();
    platform::ScrollView *popup = m_popupView;
    platform::ModalPanel::shared().showWithContentView(popup, true);
    // Shown only once it is the panel's: a view moved to another superview comes out hidden.
    popup->setHidden(false);
}
