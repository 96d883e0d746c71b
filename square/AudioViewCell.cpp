/*
 * Lays out an audio grid item in code. The constructor creates the views once; the labels keep
 * fixed frames, while the play mark gets its frame in layoutSubviews, which the constructor also
 * runs once itself. Texts and the mark's picture are set by the users of the cell through its
 * accessors.
 */
#include "square/AudioViewCell.h"

#include "platform/ui/Color.h"
#include "platform/ui/Font.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"

const QString AudioViewCell::kPlaysText = QStringLiteral("播放:");

namespace {
// Side of the play mark in points; the corner radius is derived from it, so the mark stays round
// if it changes.
constexpr qreal kAudioViewCellPlayMark = 40;
}

AudioViewCell::AudioViewCell(const QRectF &frame, QWidget *parent)
    : CollectionViewCell(frame, parent)
{
    platform::View *content = contentView();

    m_titleLabel = new platform::Label(QRectF(15, 10, 120, 20));
    m_titleLabel->setBackgroundColor(platform::Color::clear());
    m_titleLabel->setFont(platform::Font::boldSystem(15));
    content->addSubview(m_titleLabel);

    // Ten below the title; the count follows five to its right.
    m_playsLabel = new platform::Label(QRectF(15, 40, 30, 20), kPlaysText);
    m_playsLabel->setFont(platform::Font::boldSystem(12));
    m_playsLabel->setTextAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    m_playsLabel->setBackgroundColor(platform::Color::clear());
    content->addSubview(m_playsLabel);

    m_browseCountLabel = new platform::Label(QRectF(50, 40, 100, 20));
    m_browseCountLabel->setBackgroundColor(platform::Color::clear());
    m_browseCountLabel->setFont(platform::Font::boldSystem(12));
    content->addSubview(m_browseCountLabel);

    // The empty frame is only a placeholder until layoutSubviews places the mark.
    m_playIconView = new platform::ImageView(QRectF());
    m_playIconView->setUserInteractionEnabled(true);
    m_playIconView->setCornerRadius(kAudioViewCellPlayMark / 2);
    m_playIconView->setClipsToBounds(true);
    content->addSubview(m_playIconView);
    // Comes last because layoutSubviews uses m_playIconView unchecked.
    layoutSubviews();
}

void AudioViewCell::layoutSubviews()
{
    CollectionViewCell::layoutSubviews();
    // The mark keeps its place against the right edge whatever size the grid gives the item.
    const QSizeF size = bounds().size();
    // An item 160 wide puts the mark at x 105, ending at 145, which leaves 15 points to the right
    // edge.
    m_playIconView->setFrame(QRectF(size.width() - 55, (size.height() - 45) / 2, kAudioViewCellPlayMark,
                                    kAudioViewCellPlayMark));
}
