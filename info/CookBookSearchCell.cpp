/*
 * Builds and measures one week row. nameSize is the shared measure: rowHeight adds fixed space to
 * it and fill uses it for the title's frame, so the row's height and the labels' places follow the
 * same wrapping. The constructor sets up the views and their looks; fill then gives both labels
 * their final frames and texts, and has to run again when a reused row gets another week.
 */
#include "info/CookBookSearchCell.h"

#include "platform/ui/Color.h"
#include "platform/ui/Font.h"
#include "platform/ui/Label.h"
#include "platform/ui/Screen.h"
#include "platform/ui/TextMeasure.h"

namespace {

constexpr qreal cookBookSearchCellDatesHeight = 30;
// 10 above the title, 5 between title and dates, 5 under the dates.
constexpr qreal cookBookSearchCellMargins = 10 + 5 + 5;

QColor cookBookSearchCellTextColor()
{
    return platform::Color::rgb(62, 62, 62);
}

} // namespace

const QString CookBookSearchCell::kReuseIdentifier = QStringLiteral("CookBookSearchCell");

CookBookSearchCell::CookBookSearchCell(Style style, const QString &reuseIdentifier, QWidget *parent)
    : TableViewCell(style, reuseIdentifier, parent)
{
    const qreal width = platform::Screen::main().bounds().width();
    setBackgroundColor(Qt::transparent);

    m_topLineView = new platform::View(QRectF(0, 0, width, 1));
    m_topLineView->setBackgroundColor(platform::Color::lightGray());
    contentView()->addSubview(m_topLineView);

    m_firstLabel = new platform::Label(QRectF(10, 6, width - 20, 30));
    m_firstLabel->setBackgroundColor(Qt::transparent);
    m_firstLabel->setTextColor(cookBookSearchCellTextColor());
    m_firstLabel->setFont(platform::Font::system(16));
    // Zero lifts the line limit, so a long title can wrap to the height that nameSize measured.
    m_firstLabel->setNumberOfLines(0);
    contentView()->addSubview(m_firstLabel);

    m_secondLabel = new platform::Label(QRectF(10, 36, width, cookBookSearchCellDatesHeight));
    m_secondLabel->setBackgroundColor(Qt::transparent);
    m_secondLabel->setFont(platform::Font::system(14));
    m_secondLabel->setTextColor(cookBookSearchCellTextColor());
    m_secondLabel->setAlpha(0.5);
    contentView()->addSubview(m_secondLabel);
}

QSizeF CookBookSearchCell::nameSize(const QString &weeksname)
{
    // The font has to stay the one set on m_firstLabel, or the title would no longer fit the frame
    // measured for it.
    return platform::TextMeasure::size(weeksname, platform::Font::system(16), QSizeF(300, 2000));
}

qreal CookBookSearchCell::rowHeight(const QString &weeksname)
{
    // A title 40 high gives a row of 40 + 20 + 30 = 90.
    return nameSize(weeksname).height() + cookBookSearchCellMargins + cookBookSearchCellDatesHeight;
}

void CookBookSearchCell::fill(const QString &weeksname, const QString &weeksdata)
{
    const QSizeF name = nameSize(weeksname);
    m_firstLabel->setFrame(QRectF(10, 10, name.width(), name.height()));
    m_firstLabel->setText(weeksname);
    const QRectF first = m_firstLabel->frame();
    // The dates hang from the title's bottom edge: a title 40 high puts them at y 50.
    m_secondLabel->setFrame(QRectF(10, first.y() + first.height(),
                                   platform::Screen::main().bounds().width() - 20, cookBookSearchCellDatesHeight));
    m_secondLabel->setText(QStringLiteral("(%1)").arg(weeksdata));
}
