/*
 * Lays out person tiles in a grid of three columns and keeps the add tile in the slot after the
 * last one. showPersons() reuses the tiles in the pool by index and calls addPerson() when the
 * pool runs out. The cap on shown persons goes into both the row height and the number of tiles,
 * so the two count alike. Taps are passed on through the two callbacks, which the cell's user
 * sets.
 */
#include "pickup/RecognizeImagesCell.h"

#include "pickup/CustmoasButton.h"
#include "platform/ui/Color.h"
#include "platform/ui/Font.h"
#include "platform/ui/Image.h"
#include "platform/ui/ImageLoader.h"
#include "platform/ui/Label.h"

#include <QUrl>

#include <algorithm>

const QString RecognizeImagesCell::kReuseIdentifier = QStringLiteral("recognizeImagesCellIdentifier");

namespace {

// A family names a handful of persons allowed to pick its child up. Ten rows of tiles hold
// more than any family's; past them a reply would only grow the row and the view tree,
// a picture per tile, so the rest are left out.
constexpr int kRecognizeMaxShownPersons = 30;

// Both callers must count through here: 31 persons give 30 tiles and the height for 30.
int recognizeShownPersons(qsizetype n)
{
    return int(std::clamp<qsizetype>(n, 0, kRecognizeMaxShownPersons));
}

} // namespace

RecognizeImagesCell::RecognizeImagesCell(qreal width)
    : TableViewCell(Style::Default, kReuseIdentifier)
{
    setFrame(QRectF(0, 0, width, heightForPersons(0)));
    setBackgroundColor(Qt::transparent);
    setSelectionStyle(SelectionStyle::None);
    titleLabel = new platform::Label(QRectF(0, 0, 80, 15), QStringLiteral("接送人信息"));
    titleLabel->setFont(platform::Font::system(12));
    titleLabel->setBackgroundColor(Qt::transparent);
    contentView()->addSubview(titleLabel);
    infoLabel = new platform::Label(QRectF());
    infoLabel->setFont(platform::Font::system(12));
    infoLabel->setTextColor(platform::Color::gray());
    contentView()->addSubview(infoLabel);
    pictureImageViews.reserve(6);
    addPersonButton = new CustmoasButton(tileFrame(0));
    addPersonButton->setImage(platform::Image::named(QStringLiteral("add_bth.png")));
    addPersonButton->setTitle(QStringLiteral("添加接送人"));
    addPersonButton->setBorderWidth(1);
    addPersonButton->setBorderColor(QColor(241, 245, 245));
    addPersonButton->setBackgroundColor(Qt::white);
    // The callback is looked up at the tap, so it may be set after construction; while it is empty
    // a tap does nothing.
    addPersonButton->addTarget(platform::Control::Event::TouchUpInside, [this](platform::Control *) {
        if (onAddTapped)
            onAddTapped();
    });
    contentView()->addSubview(addPersonButton);
}

qreal RecognizeImagesCell::heightForPersons(qsizetype n)
{
    // Whole division is enough because the add tile fills the next slot: 0 to 2 persons share its
    // row and give 170, while 3 persons push it to a second row and give 295.
    return 170 + (recognizeShownPersons(n) / 3) * 125;
}

QRectF RecognizeImagesCell::tileFrame(int i)
{
    // Columns are 100 apart and rows 130, which leaves gaps of 5 and 10 between tiles. Index 4 is
    // column 1, row 1, so its tile starts at x 110, y 155.
    return QRectF((i % 3) * 100 + 10, (i / 3) * 130 + 25, 95, 120);
}

CustmoasButton *RecognizeImagesCell::addPerson()
{
    // The tile starts with an empty frame; showPersons() places it right after this call.
    auto *tile = new CustmoasButton(QRectF());
    tile->setBackgroundColor(QColor(240, 240, 240));
    tile->addTarget(platform::Control::Event::TouchUpInside, [this, tile](platform::Control *) {
        if (onPersonTapped)
            onPersonTapped(tile);
    });
    pictureImageViews.append(tile);
    contentView()->addSubview(tile);
    return tile;
}

void RecognizeImagesCell::showPersons(const QVariantList &persons)
{
    // Clears the whole pool first, since the new list may be shorter. After 5 persons, a list of 2
    // leaves tiles 2 to 4 hidden and moves the add tile to index 2.
    for (CustmoasButton *tile : pictureImageViews) {
        tile->setHidden(true);
        tile->setFrame(QRectF());
    }
    const int shown = recognizeShownPersons(persons.size());
    for (int i = 0; i < shown; ++i) {
        const QVariantMap person = persons.at(i).toMap();
        CustmoasButton *tile = i < pictureImageViews.size() ? pictureImageViews.at(i) : addPerson();
        tile->setHidden(false);
        tile->setFrame(tileFrame(i));
        platform::ImageLoader::shared().setImage(tile, QUrl(person.value(QStringLiteral("smallPhotoUrl")).toString()),
                                                 platform::Button::Normal);
        tile->setTitle(person.value(QStringLiteral("name")).toString());
        // The tap callback receives just the tile, so the person's id travels on it.
        tile->setPkID(person.value(QStringLiteral("pkid")).toString());
    }
    addPersonButton->setFrame(tileFrame(shown));
}
