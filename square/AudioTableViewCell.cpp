/*
 * Builds, fills and supplies the table row for one audio resource. A row is asked for through
 * discoveryCellWithTableView, which falls back on discoveryCell and so on the layout factory
 * registered here; showResource then writes one item's data into it. The factory sets the member
 * pointers and finishes with awakeFromNib, so a cell comes out of it ready to fill. The play
 * button is wired once per cell and looks up the stored action at the moment of the tap, which
 * lets the same cell serve many rows.
 */
#include "square/AudioTableViewCell.h"

#include "square/ResourceItems.h"

#include "platform/ui/Color.h"
#include "platform/ui/Font.h"
#include "platform/ui/Image.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/LayoutRegistry.h"
#include "platform/ui/TableView.h"
#include "widgets/LayoutCell.h"

const QString AudioTableViewCell::kLayoutName = QStringLiteral("AudioTableViewCell");
const QString AudioTableViewCell::kReuseIdentifier = QStringLiteral("discoveryCell");

AudioTableViewCell::AudioTableViewCell() : TableViewCell(Style::Default, kReuseIdentifier)
{
}

void AudioTableViewCell::registerDefaultLayout()
{
    // Being written inside a static member, the lambda can reach the private constructor and the
    // private members it fills. The object passed to it is ignored, and each run builds a new
    // cell.
    platform::LayoutRegistry::shared().add(kLayoutName, [](QObject *) -> platform::View * {
        auto *cell = new AudioTableViewCell;
        cell->setFrame(QRectF(0, 0, 320, kRowHeight));
        cell->setBackgroundColor(Qt::transparent);
        platform::View *content = cell->contentView();
        auto *note = new platform::ImageView(QRectF(12, 16, 28, 28));
        note->setImage(platform::Image::named(QStringLiteral("audio_note_icon.png")));
        content->addSubview(note);
        cell->m_titleLabel = new platform::Label(QRectF(50, 9, 200, 22));
        cell->m_titleLabel->setFont(platform::Font::system(15));
        cell->m_titleLabel->setTextColor(platform::Color::rgb(51, 51, 51));
        content->addSubview(cell->m_titleLabel);
        cell->m_numberLabel = new platform::Label(QRectF(50, 33, 200, 16));
        cell->m_numberLabel->setFont(platform::Font::system(11));
        cell->m_numberLabel->setTextColor(platform::Color::rgb(153, 153, 153));
        content->addSubview(cell->m_numberLabel);
        // Across the 320-point row the button spans 264 to 304, and 10 to 50 of the 60-point
        // height, which centres it vertically.
        cell->m_playButton = new CustomButton(QRectF(264, 10, 40, 40));
        content->addSubview(cell->m_playButton);
        // With a 60-point row the line starts at 59.5 and ends exactly on the lower edge.
        auto *line = new platform::View(QRectF(12, kRowHeight - 0.5, 308, 0.5));
        line->setBackgroundColor(platform::Color::rgb(220, 220, 220));
        content->addSubview(line);
        // Has to follow the creation of m_playButton, which awakeFromNib uses without a null
        // check.
        cell->awakeFromNib();
        return cell;
    });
}

void AudioTableViewCell::awakeFromNib()
{
    // Half of the button's 40-point side, which turns the square into a circle; clipping cuts the
    // pictures to it.
    m_playButton->setCornerRadius(20);
    m_playButton->setClipsToBounds(true);
    m_playButton->setBackgroundImage(platform::Image::named(QStringLiteral("play_nor.png")));
    m_playButton->setBackgroundImage(platform::Image::named(QStringLiteral("play_sel_down.png")), platform::Control::Selected);
}

void AudioTableViewCell::showResource(const SquareResourceItem &item, const platform::IndexPath &path,
                                      std::function<void(CustomButton *)> play)
{
    if (m_titleLabel)
        m_titleLabel->setText(item.resourceName());
    if (m_numberLabel)
        m_numberLabel->setText(item.browseCount());
    // Replaced on every fill, even when the cell has no play button.
    m_play = std::move(play);
    if (!m_playButton)
        return;
    m_playButton->setIndexPath(path);
    // The flag keeps repeated fills from adding another target. A cell filled for row 2 and later
    // for row 9 still has one handler, and a tap runs the action stored for row 9.
    if (!m_playWired) {
        m_playWired = true;
        // The handler holds a guarded pointer, which turns null if the cell is destroyed, so a
        // late tap does nothing.
        const QPointer<AudioTableViewCell> cell(this);
        m_playButton->addTarget(platform::Control::Event::TouchUpInside, [cell](platform::Control *sender) {
            if (cell && cell->m_play)
                cell->m_play(qobject_cast<CustomButton *>(sender));
        });
    }
}

AudioTableViewCell *AudioTableViewCell::discoveryCell()
{
    return LayoutCell::load<AudioTableViewCell>(kLayoutName, &AudioTableViewCell::registerDefaultLayout);
}

AudioTableViewCell *AudioTableViewCell::discoveryCellWithTableView(platform::TableView *tableView)
{
    return LayoutCell::dequeueOr<AudioTableViewCell>(tableView, kReuseIdentifier, &AudioTableViewCell::discoveryCell);
}
