/*
 * Shows the stored search words in a table above a panel of fixed hot words, and opens a search
 * for whichever word is typed or tapped. Typed and hot words go through searchFor(), which records
 * the word before pushing the results screen; a tapped history row pushes it without recording.
 * SettingData holds the lasting list, and m_dataArray is a copy that reloadView() refreshes at
 * each appearance. Table row 0 is a heading with the clear button, so row n shows word n - 1.
 */
#include "square/SearchHisstoryViewController.h"

#include "core/SettingData.h"
#include "core/foundation/BwkUIKit.h"
#include "core/requests/TolvaneRequest.h"
#include "platform/foundation/Dispatch.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/ui/BarButtonItem.h"
#include "platform/ui/Button.h"
#include "platform/ui/Color.h"
#include "platform/ui/Font.h"
#include "platform/ui/Image.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/NavigationItem.h"
#include "platform/ui/ProgressHUD.h"
#include "platform/ui/Screen.h"
#include "platform/ui/TableViewCell.h"
#include "square/ClassroomVideoGrid.h"
#include "square/SearchViewController.h"
#include "square/SquareHistoryViewController.h"
#include "widgets/HXAlertView.h"

// Observers match this string, so its spelling must stay the same on both sides.
const QString SearchHisstoryViewController::kSequreNotification = QStringLiteral("Notification_For_sequre");

namespace {

const QString searchHisstoryCellIdentifier = QStringLiteral("FirstCellIdentifier");
constexpr int searchHisstoryClearImageTag = 2;

// The row counts from 1 and picks a line of the panel; x and width are in the coordinates of the
// screen's view.
struct SearchHisstoryHotWord {
    int row;
    qreal x;
    qreal width;
    qreal fontSize;
};

// Where each hot word stands, in the order of hotWords().
const SearchHisstoryHotWord searchHisstoryHotWordPlaces[] = {
    {1, 20, 60, 20},  {2, 20, 100, 17}, {2, 140, 100, 17}, {3, 25, 90, 15},  {3, 125, 90, 15},
    {3, 225, 90, 15}, {4, 15, 50, 13},  {4, 70, 50, 13},   {4, 125, 50, 13}, {4, 190, 100, 13},
};

// Helvetica comes first and the system font's own family second, so text still has a font where
// Helvetica is not installed.
QFont searchHisstoryHelveticaBold(qreal size)
{
    QFont font = platform::Font::boldSystem(size);
    font.setFamilies({QStringLiteral("Helvetica"), font.family()});
    return font;
}

} // namespace

SearchHisstoryViewController::SearchHisstoryViewController(QObject *parent) : UniversalViewController(parent) {}

// The position in this list ties a word to its place in searchHisstoryHotWordPlaces and to its
// button's tag. Add, remove or reorder entries in both tables together: viewDidLoad() indexes the
// places by word without a bounds check.
const QStringList &SearchHisstoryViewController::hotWords()
{
    static const QStringList words{QStringLiteral("英语"), QStringLiteral("中华小神童"), QStringLiteral("数学"),
                                   QStringLiteral("开放探究问题"), QStringLiteral("音乐剧"), QStringLiteral("化学"),
                                   QStringLiteral("科学"), QStringLiteral("电"), QStringLiteral("unit"),
                                   QStringLiteral("一元二次方程")};
    return words;
}

// Puts a new word at the front, so the history runs from newest to oldest. A word already present
// keeps its old place: with ["b", "a"] stored, searching "a" again changes nothing. The comparison
// is exact, so "Unit" and "unit" are two entries.
void SearchHisstoryViewController::recordSearchWord(const QString &word)
{
    SettingData &settings = SettingData::sharedSettingData();
    QVariantList words = settings.searchArray;
    for (const QVariant &entry : words) {
        if (entry.toString() == word)
            return;
    }
    words.insert(0, word);
    settings.upDateSearchArray(words);
}

void SearchHisstoryViewController::viewDidLoad()
{
    UniversalViewController::viewDidLoad();
    const QRectF screen = platform::Screen::main().bounds();
    const qreal width = screen.width();
    const qreal height = screen.height();
    view()->setBackgroundColor(platform::Color::rgb(236, 246, 245));
    // The closures below may outlive the controller, so they hold a guarded pointer that turns
    // null with it, and test it before use.
    const QPointer<SearchHisstoryViewController> self(this);
    navigationItem()->setLeftBarButtonItem(BwkUIKit::imageBarButton(QStringLiteral("back_bth.png"), [self] {
        if (self)
            self->popController();
    }));

    m_searchBar = new SquareSearchBar(width);
    // Ending the edit with an empty field starts no search, which also keeps empty words from the
    // bar out of the history.
    m_searchBar->didEndEditing = [self](const QString &text) {
        if (self && !text.isEmpty())
            self->searchFor(text);
    };
    view()->addSubview(m_searchBar);

    // On a height of 568 the table runs from 50 to 314 and the panel from 324 to 494, leaving a
    // gap of 10. The 304 here and the 244 below depend on each other.
    m_settingsTableView = new platform::TableView(QRectF(10, 50, width - 20, height - 304));
    m_settingsTableView->setDataSource(this);
    m_settingsTableView->setDelegate(this);
    view()->addSubview(m_settingsTableView);

    auto *panel = new platform::ImageView(QRectF(10, height - 244, width - 20, 170));
    panel->setBackgroundColor(Qt::white);
    auto *heading = new platform::Label(QRectF(10, 10, 80, 20), QStringLiteral("热词推荐"));
    heading->setFont(platform::Font::boldSystem(18));
    heading->setTextColor(platform::Color::darkGray());
    heading->setBackgroundColor(platform::Color::clear());
    panel->addSubview(heading);
    view()->addSubview(panel);

    // Tops of the four hot-word lines, 30 apart like the buttons' height. The last line ends at
    // height - 84, ten above the panel's lower edge at height - 74.
    const QList<qreal> rowTops{height - 204, height - 174, height - 144, height - 114};
    for (int index = 0; index < hotWords().size(); ++index) {
        const SearchHisstoryHotWord &place = searchHisstoryHotWordPlaces[index];
        // Word 3, for example, has row 3 and so uses rowTops.at(2), which is height - 144. The
        // buttons are added to the screen's view, not to the panel, so they need screen
        // coordinates and must be added after the panel to lie over it.
        auto *button = new platform::Button(QRectF(place.x, rowTops.at(place.row - 1), place.width, 30));
        button->setBackgroundColor(platform::Color::clear());
        button->setTitle(hotWords().at(index));
        button->setTitleFont(searchHisstoryHelveticaBold(place.fontSize));
        button->setTitleColor(place.row == 1 ? platform::Color::rgb(158, 210, 225) : platform::Color::rgb(48, 128, 172));
        // nextPressedAction() subtracts the same base to get back to the word.
        button->setTag(kHotWordTagBase + index);
        button->addTarget(platform::Control::Event::TouchUpInside, [self](platform::Control *sender) {
            if (self)
                self->nextPressedAction(sender);
        });
        view()->addSubview(button);
    }

    initNavigationItem(QStringLiteral("搜索历史"));
    m_dataArray.clear();

    auto *history = new platform::Button(QRectF(0, 0, 30, 30));
    history->setBackgroundImage(platform::Image::named(QStringLiteral("mvideohistory")));
    history->setBackgroundImage(platform::Image::named(QStringLiteral("mvideohistory_click")), platform::Control::Highlighted);
    history->setTitleColor(Qt::white);
    history->addTarget(platform::Control::Event::TouchUpInside, [self](platform::Control *) {
        if (self)
            self->historyButtonAction();
    });
    navigationItem()->setRightBarButtonItem(new platform::BarButtonItem(history));
}

void SearchHisstoryViewController::viewWillAppear(bool animated)
{
    UniversalViewController::viewWillAppear(animated);
    reloadView();
}

void SearchHisstoryViewController::viewWillDisappear(bool animated)
{
    TolvaneRequest::cancelAllOwnedBy(this);
    UniversalViewController::viewWillDisappear(animated);
}

// Runs at each appearance, so a word recorded by searchFor() is in the table when the user comes
// back from the results. The table pointer is tested because the table exists only after
// viewDidLoad().
void SearchHisstoryViewController::reloadView()
{
    m_dataArray.clear();
    for (const QVariant &word : SettingData::sharedSettingData().searchArray)
        m_dataArray.append(word.toString());
    if (m_settingsTableView)
        m_settingsTableView->reloadData();
}

void SearchHisstoryViewController::nextPressedAction(platform::Control *sender)
{
    // A null sender gives -1, which the range check rejects together with foreign tags.
    const int index = sender ? sender->tag() - kHotWordTagBase : -1;
    if (index < 0 || index >= hotWords().size())
        return;
    searchFor(hotWords().at(index));
}

void SearchHisstoryViewController::searchFor(const QString &word)
{
    // Recording comes first and does not depend on the push, so the word is kept even without a
    // navigation controller.
    recordSearchWord(word);
    auto *search = new SearchViewController;
    search->setSearchString(word);
    if (navigationController())
        navigationController()->pushViewController(search, true);
    else
        delete search;
}

// Asks before emptying the history; with no words there is nothing to confirm and no alert
// appears.
void SearchHisstoryViewController::clearPressed()
{
    if (m_dataArray.isEmpty())
        return;
    const QPointer<SearchHisstoryViewController> self(this);
    auto *alert = new HXAlertView(QStringLiteral("友情提示"), QStringLiteral("亲~是清空全部信息哦，您要继续吗？"),
                                  {QStringLiteral("取消"), QStringLiteral("确定")},
                                  [self](HXAlertView &, qint64 index) {
                                      // The index follows the order of the button titles: 0
                                      // cancels, 1 confirms.
                                      if (index != 1) // "确定"
                                          return;
                                      // The stored list is emptied even if the controller is gone
                                      // by now; only the copy and the table need it alive.
                                      SettingData::sharedSettingData().upDateSearchArray({});
                                      if (self) {
                                          self->m_dataArray.clear();
                                          if (self->m_settingsTableView)
                                              self->m_settingsTableView->reloadData();
                                      }
                                      platform::Dispatch::after(600, [] { platform::ProgressHUD::dismiss(); });
                                  });
    alert->show();
}

void SearchHisstoryViewController::historyButtonAction()
{
    if (navigationController())
        navigationController()->pushViewController(new SquareHistoryViewController, true);
}

void SearchHisstoryViewController::popController()
{
    ClassroomVideoGrid::popToSecondScreen(*this);
}

void SearchHisstoryViewController::sendNotification()
{
    platform::NotificationCenter::defaultCenter().post(kSequreNotification, this);
}

int SearchHisstoryViewController::numberOfRows(platform::TableView &, int)
{
    // One extra row for the heading: three words make four rows, and an empty history still shows
    // the heading.
    return int(m_dataArray.size()) + 1;
}

// Heading and word rows share one reuse identifier, so a recycled cell may have served as either.
// Whatever differs between them, meaning text, font, colour and the clear button's visibility,
// must be set on each call, outside the creation branch.
platform::TableViewCell *SearchHisstoryViewController::cellForRow(platform::TableView &table, const platform::IndexPath &path)
{
    platform::TableViewCell *cell = table.dequeueReusableCell(searchHisstoryCellIdentifier);
    if (!cell) {
        cell = new platform::TableViewCell(platform::TableViewCell::Style::Default, searchHisstoryCellIdentifier);
        cell->setSelectedBackgroundColor(platform::Color::rgb(76, 217, 100));
        // Each new cell gets the button, since any of them may later be reused as the heading; the
        // code after the branch finds it by tag and hides it on word rows.
        auto *clear = new platform::Button(QRectF(230, 10, 60, 20));
        clear->setBackgroundColor(platform::Color::clear());
        clear->setTitle(QStringLiteral(" 清空"));
        clear->setTitleColor(platform::Color::lightGray());
        QFont font = platform::Font::system(11);
        font.setFamilies({QStringLiteral("Helvetica"), font.family()});
        clear->setTitleFont(font);
        clear->setTag(kClearButtonTag);
        const QPointer<SearchHisstoryViewController> self(this);
        clear->addTarget(platform::Control::Event::TouchUpInside, [self](platform::Control *) {
            if (self)
                self->clearPressed();
        });
        auto *icon = new platform::ImageView(QRectF(8, 5, 8, 10), platform::Image::named(QStringLiteral("clear")));
        icon->setTag(searchHisstoryClearImageTag);
        clear->addSubview(icon);
        cell->contentView()->addSubview(clear);
    }
    platform::View *clear = cell->contentView()->viewWithTag(kClearButtonTag);
    if (path.row == 0) {
        cell->textLabel()->setText(QStringLiteral("搜索历史"));
        cell->textLabel()->setFont(searchHisstoryHelveticaBold(18));
        cell->textLabel()->setTextColor(platform::Color::darkGray());
    } else {
        // value() returns an empty string for a row beyond the list, where at() would assert.
        cell->textLabel()->setText(m_dataArray.value(path.row - 1));
        cell->textLabel()->setFont(platform::Font::system(14));
        cell->textLabel()->setTextColor(Qt::black);
    }
    if (clear)
        clear->setVisible(path.row == 0);
    return cell;
}

std::optional<qreal> SearchHisstoryViewController::heightForRow(platform::TableView &, const platform::IndexPath &path)
{
    // With three words the content is 40 + 3 * 30 = 130 high.
    return path.row == 0 ? 40 : 30;
}

void SearchHisstoryViewController::didSelectRow(platform::TableView &table, const platform::IndexPath &path)
{
    // Done before the checks, so the heading row loses its highlight too although it opens
    // nothing.
    table.deselectRow(path, true);
    // Valid rows are 1 to size(), matching the - 1 below. Testing the navigation controller here
    // means that no screen is created without an owner to take it.
    if (path.row < 1 || path.row > m_dataArray.size() || !navigationController())
        return;
    auto *search = new SearchViewController;
    // The word comes from the history itself, so it is not recorded again and the order of the
    // list stays as it was.
    search->setSearchString(m_dataArray.at(path.row - 1));
    navigationController()->pushViewController(search, true);
}
