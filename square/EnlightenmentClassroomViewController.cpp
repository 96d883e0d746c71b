/*
 * Fills a sectioned video grid in two steps: the properties reply gives the section names, and
 * once they are read the request for the videos goes out. The results rest in m_titleArray and
 * m_classDictionary, and the data source methods derive names, codes and videos from them on
 * demand, with the section number as the common key. viewWillAppear starts the load again while
 * both are empty; viewWillDisappear cancels the requests and drops the observers. Taps go to the
 * delegate when m_squardFromHomepage is set, and are otherwise handled here by playing the video
 * or pushing a screen.
 */
#include "square/EnlightenmentClassroomViewController.h"

#include "core/foundation/BwkUIKit.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/ui/Color.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/NavigationItem.h"
#include "platform/ui/ProgressHUD.h"
#include "platform/ui/Screen.h"
#include "platform/ui/TextMeasure.h"
#include "square/ClassroomPropertiesReply.h"
#include "square/ClassroomPropertiesRequest.h"
#include "square/ClassroomVideoGrid.h"
#include "square/ResourceServiceRequest.h"
#include "square/SearchHisstoryViewController.h"
#include "square/SquareHeaderView.h"
#include "square/SquareHistoryViewController.h"
#include "square/SquareKindSwitch.h"
#include "square/SquareListViewController.h"
#include "square/SquareMoreViewController.h"
#include "square/SquarePlayHistory.h"
#include "square/StudySourceCell.h"

#include <algorithm>

const QString EnlightenmentClassroomViewController::kTitle = QStringLiteral("启蒙课堂");

namespace {

const QString enlightenmentFailedText = QStringLiteral("网络请求失败，请您重试");
// The header band as the sections lay it out: 18 points of band and the 10-point top inset
// under it, which the name label reaches into. A widget cannot draw outside itself, so the
// band takes both and the items keep their place.
constexpr qreal enlightenmentHeaderBand = 18;
constexpr qreal enlightenmentInset = 10;

} // namespace

EnlightenmentClassroomViewController::EnlightenmentClassroomViewController(QObject *parent)
    : UniversalViewController(parent)
{
}

EnlightenmentClassroomViewController::~EnlightenmentClassroomViewController()
{
    // The observers are registered under the raw this pointer, so none may remain once the object
    // is gone, even if viewWillDisappear did not run.
    platform::NotificationCenter::defaultCenter().removeObserver(this);
}

EnlightenmentClassroomDelegate *EnlightenmentClassroomViewController::delegate() const
{
    // A QObject host that was destroyed has turned m_delegateObject null while m_delegate still
    // holds its old address. The flag tells that case from a host that is no QObject, whose
    // pointer is returned as it stands.
    if (m_delegateIsObject && !m_delegateObject)
        return nullptr;
    return m_delegate;
}

void EnlightenmentClassroomViewController::setDelegate(EnlightenmentClassroomDelegate *delegate)
{
    m_delegate = delegate;
    // The interface does not derive from QObject, so this is a cross-cast at run time, possible
    // because the interface has virtual methods. A null delegate gives null, leaves the flag
    // false, and delegate() then returns null.
    m_delegateObject = dynamic_cast<QObject *>(delegate);
    m_delegateIsObject = m_delegateObject != nullptr;
}

int EnlightenmentClassroomViewController::sectionCount(qsizetype replyKeys)
{
    // Counts members without looking at their codes: 6 members give 4 sections, 12 give 9 and are
    // cut to 5, and an empty reply gives -2, raised to 0.
    return int(std::clamp<qsizetype>(replyKeys - kReplyExtraKeys, 0, kMaxSections));
}

QString EnlightenmentClassroomViewController::sectionCode(int section)
{
    // Section 2 gives 2 + 1, so "0503"; section 3 gives 3 + 3, so "0506". The prefix leaves room
    // for a single digit: section 7 would give "05010", which kMaxSections keeps out of the grid.
    return QStringLiteral("050") + QString::number(section <= 2 ? section + 1 : section + 3);
}

int EnlightenmentClassroomViewController::descriptionIndex(int section)
{
    // Stays one below the last digit of sectionCode: section 3 has code "0506" and description 5.
    // Changing one of the two formulas alone would put names over the wrong videos.
    return section <= 2 ? section : section + 2;
}

QString EnlightenmentClassroomViewController::sectionName(int section) const
{
    // value() gives an invalid variant past the end, so a short or still empty title list is not
    // read out of bounds.
    return ClassroomPropertiesReply::descriptionName(m_titleArray.value(descriptionIndex(section)));
}

QVariantList EnlightenmentClassroomViewController::sectionVideos(int section) const
{
    // The objects of a list, as the resource client reads every list of its replies.
    return ResourceServiceRequest::resourceList(m_classDictionary.value(sectionCode(section)));
}

void EnlightenmentClassroomViewController::viewDidLoad()
{
    UniversalViewController::viewDidLoad();
    view()->setBackgroundColor(Qt::white);
    initNavigationItem(kTitle);
    const QPointer<EnlightenmentClassroomViewController> self(this);
    navigationItem()->setRightBarButtonItem(SquareKindSwitch::searchAndHistoryItem(
        [self] {
            if (self)
                self->searchButtonAction();
        },
        [self] {
            if (self)
                self->historyButtonAction();
        }));

    const QRectF screen = platform::Screen::main().bounds();
    // On a screen 667 points high the grid gets 603, or 527 when embedded. This is worked out
    // once, so setting the flag after loading would reroute the taps but leave the height as it
    // was.
    const qreal height = screen.height() - 64 - (m_squardFromHomepage ? kHomepageShortening : 0);
    m_squareCollectionView = ClassroomVideoGrid::makeGrid(QRectF(0, 0, screen.width(), height),
                                                          QSizeF(StudySourceCell::kWidth, StudySourceCell::kHeight), false);
    // Gives 18 + 10 = 28 points, the height viewForHeader builds its header with; the two have to
    // stay equal. The top inset below is 0 because the header already includes those 10 points.
    m_squareCollectionView->layout().headerReferenceSize = QSizeF(0, enlightenmentHeaderBand + enlightenmentInset);
    m_squareCollectionView->layout().sectionInset =
        QMarginsF(enlightenmentInset, 0, enlightenmentInset, enlightenmentInset);
    m_squareCollectionView->setBackgroundColor(platform::Color::clear());
    m_squareCollectionView->setDataSource(this);
    m_squareCollectionView->setDelegate(this);
    view()->addSubview(m_squareCollectionView);

    navigationItem()->setLeftBarButtonItem(BwkUIKit::imageBarButton(QStringLiteral("back_bth.png"), [self] {
        if (self && self->navigationController())
            self->navigationController()->popViewController(true);
    }));

    // Indexed by section number in nextButtonAction, so the order must follow the sections: entry
    // 3 belongs to the section with code "0506". There is one entry for each of the kMaxSections
    // sections.
    m_nextArr = {QStringLiteral("T11,T011;"), QStringLiteral("T11,T012;"), QStringLiteral("T11,T021;"),
                 QStringLiteral("T11,T017;"), QStringLiteral("T11,T028;")};
    m_titleArray.clear();
    m_classDictionary.clear();
    postDataToService();
}

void EnlightenmentClassroomViewController::viewWillAppear(bool animated)
{
    UniversalViewController::viewWillAppear(animated);
    auto &center = platform::NotificationCenter::defaultCenter();
    // Clears earlier registrations first, so that a second appearance without a disappearance
    // between them does not leave two observers and push the same screen twice for one
    // notification.
    center.removeObserver(this);
    const QPointer<EnlightenmentClassroomViewController> self(this);
    center.addObserver(this, SquareMoreViewController::kSearchNotification, [self](const platform::Notification &) {
        if (self)
            self->searchButtonAction();
    });
    center.addObserver(this, SquareMoreViewController::kSequreNotification, [self](const platform::Notification &) {
        if (self)
            self->historyButtonAction();
    });
    if (m_classDictionary.isEmpty() && m_titleArray.isEmpty())
        postDataToService();
}

void EnlightenmentClassroomViewController::viewWillDisappear(bool animated)
{
    // Reaches both the properties and the video request, since each is given this screen as its
    // owner before it runs.
    TolvaneRequest::cancelAllOwnedBy(this);
    platform::NotificationCenter::defaultCenter().removeObserver(this);
    UniversalViewController::viewWillDisappear(animated);
}

void EnlightenmentClassroomViewController::postDataToService()
{
    auto request = ClassroomPropertiesRequest::initRequest();
    request->setOwner(this);
    const QPointer<EnlightenmentClassroomViewController> self(this);
    request->setFinishBlock([self](TolvaneRequest &r) {
        const QString text = static_cast<ClassroomPropertiesRequest &>(r).text();
        if (self && !text.isEmpty())
            self->postTypeRequstFinished(text);
    });
    request->setFailedBlock([self](TolvaneRequest &) {
        if (self)
            self->requestFailed();
    });
    request->startRun();
}

void EnlightenmentClassroomViewController::postTypeRequstFinished(const QString &propertiesText)
{
    const QString value = ClassroomPropertiesReply::read(propertiesText).value(ClassroomPropertiesReply::kSectionsKey);
    // A reply without the sections member ends the load quietly and no videos are requested;
    // descriptions that are present but cannot be read show the failure message instead.
    if (value.isEmpty())
        return;
    const auto descriptions = ClassroomPropertiesReply::sectionDescriptions(value);
    if (!descriptions) {
        requestFailed();
        return;
    }
    // Stored before the videos are asked for, because the reload after the video reply draws the
    // headers from it. No reload is needed here: the number of sections depends on
    // m_classDictionary alone.
    m_titleArray = *descriptions;
    getDataToService();
}

void EnlightenmentClassroomViewController::getDataToService()
{
    auto request = ResourceServiceRequest::classroomSections();
    request->setOwner(this);
    const QPointer<EnlightenmentClassroomViewController> self(this);
    request->setFinishBlock([self](TolvaneRequest &r) {
        if (self)
            self->getTypeRequstFinished(static_cast<ResourceServiceRequest &>(r).result());
    });
    request->setFailedBlock([self](TolvaneRequest &) {
        if (self)
            self->requestFailed();
    });
    request->startRun();
}

void EnlightenmentClassroomViewController::getTypeRequstFinished(const QVariant &reply)
{
    const QVariantMap sections = ResourceServiceRequest::classroomReply(reply);
    // A reply without sections leaves m_classDictionary untouched, so videos already on screen
    // stay there under the error message.
    if (sections.isEmpty()) {
        requestFailed();
        return;
    }
    m_classDictionary = sections;
    if (m_squareCollectionView)
        m_squareCollectionView->reloadData();
}

void EnlightenmentClassroomViewController::requestFailed()
{
    platform::ProgressHUD::showError(enlightenmentFailedText);
}

void EnlightenmentClassroomViewController::squareSelectItemWithDictionary(const QVariantMap &item)
{
    // Plays without writing the history, which didSelectItem has done before it calls this.
    ClassroomVideoGrid::play(*this, item);
}

void EnlightenmentClassroomViewController::nextButtonAction(int section)
{
    // The number comes from a button's tag and m_nextArr is empty until the view has loaded, so
    // the range is checked before at().
    if (section < 0 || section >= m_nextArr.size())
        return;
    const QString category = m_nextArr.at(section);
    const QString name = sectionName(section);
    if (m_squardFromHomepage) {
        // An embedded screen without a delegate ignores the tap; it does not fall back to pushing
        // the list itself.
        if (EnlightenmentClassroomDelegate *host = delegate())
            host->buttonAction({{QStringLiteral("title"), name}, {QStringLiteral("sectionNum"), category}});
        return;
    }
    if (!navigationController())
        return;
    auto *species = new SquareListViewController;
    // Category and title are set before the push, so the new screen has both by the time it is
    // shown.
    species->setNextStringData(category);
    species->setTitle(name);
    navigationController()->pushViewController(species, true);
}

void EnlightenmentClassroomViewController::searchButtonAction()
{
    if (navigationController())
        navigationController()->pushViewController(new SearchHisstoryViewController, true);
}

void EnlightenmentClassroomViewController::historyButtonAction()
{
    if (navigationController())
        navigationController()->pushViewController(new SquareHistoryViewController, true);
}

int EnlightenmentClassroomViewController::numberOfSections(platform::CollectionView &)
{
    return sectionCount(m_classDictionary.size());
}

int EnlightenmentClassroomViewController::numberOfItems(platform::CollectionView &, int section)
{
    return int(sectionVideos(section).size());
}

platform::CollectionViewCell *EnlightenmentClassroomViewController::cellForItem(platform::CollectionView &view,
                                                                                const platform::IndexPath &path)
{
    platform::CollectionViewCell *cell = view.dequeueReusableCell(StudySourceCell::kReuseIdentifier, path);
    // An item past the end of its section reads as an empty map, so the cell is filled from that
    // and no bounds are broken.
    if (auto *study = qobject_cast<StudySourceCell *>(cell))
        ClassroomVideoGrid::fill(*study, sectionVideos(path.section).value(path.item()).toMap());
    return cell;
}

platform::View *EnlightenmentClassroomViewController::viewForHeader(platform::CollectionView &view, int section)
{
    auto *header = new SquareHeaderView(QRectF(0, 0, view.bounds().width(), enlightenmentHeaderBand + enlightenmentInset));
    header->setBackgroundColor(platform::Color::clear());
    header->imageView()->setBackgroundColor(platform::Color::rgb(70, 163, 16));
    platform::Label *label = header->headerLabel();
    const QString name = sectionName(section);
    label->setText(name);
    // The limit of 200 by 18 keeps the label inside the header: placed at y 10, a text 18 high
    // ends at 28, the header's full height.
    const QSizeF size = platform::TextMeasure::size(name, label->font(), QSizeF(200, 18), platform::TextMeasure::Wrap::Word);
    label->setFrame(QRectF(16, 10, size.width(), size.height()));
    // The arrow follows the measured name: a text 64 wide starts at 16 and ends at 80, which puts
    // the arrow at 82.
    header->arrowImage()->setFrame(QRectF(label->frame().right() + 2, 15, 6, 10));
    platform::Button *more = header->nextButton();
    // The tag carries the section to nextButtonAction, as the handler learns it from the sender
    // and captures no section number.
    more->setTag(section);
    const QPointer<EnlightenmentClassroomViewController> self(this);
    more->addTarget(platform::Control::Event::TouchUpInside, [self](platform::Control *sender) {
        if (self && sender)
            self->nextButtonAction(sender->tag());
    });
    // The casts give the four parts one pointer type, which the braced list needs for its element
    // type to be deduced.
    for (platform::View *part : {static_cast<platform::View *>(header->imageView()), static_cast<platform::View *>(label),
                                 static_cast<platform::View *>(more), static_cast<platform::View *>(header->arrowImage())})
        part->setVisible(true);
    return header;
}

void EnlightenmentClassroomViewController::didSelectItem(platform::CollectionView &, const platform::IndexPath &path)
{
    const QVariantList videos = sectionVideos(path.section);
    if (path.item() < 0 || path.item() >= videos.size())
        return;
    // The prepared entry is what the host or the player receives, while addSectionEntry takes the
    // video as it came in the reply. The history is written before the branch, so an embedding
    // host gets a tap that is already recorded.
    const QVariantMap item = SquarePlayHistory::sectionEntry(videos.at(path.item()).toMap());
    SquarePlayHistory::addSectionEntry(videos.at(path.item()).toMap());
    if (m_squardFromHomepage) {
        if (EnlightenmentClassroomDelegate *host = delegate())
            host->squareSelectItemWithDictionary(item);
        return;
    }
    squareSelectItemWithDictionary(item);
}
