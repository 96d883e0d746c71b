/*
 * Shows nine category buttons in three rows of three and opens a video list for the one tapped.
 * viewDidLoad fills parallel arrays of titles, icons and categories, and a button's index in them
 * travels in its tag to nextButtonAction, which looks up the category and pushes the list. The bar
 * buttons lead back, to search and to the history, and each of these moves needs a navigation
 * controller, without which the tap does nothing.
 */
#include "square/EnlightenmentNewClassroomViewController.h"

#include "core/foundation/BwkUIKit.h"
#include "media/TabBarItem.h"
#include "platform/ui/Image.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/NavigationItem.h"
#include "platform/ui/Screen.h"
#include "platform/ui/View.h"
#include "square/ResourceItems.h"
#include "square/SearchSquareViewController.h"
#include "square/SquareKindSwitch.h"
#include "square/SquareListsHistoryViewController.h"
#include "square/SquareVedioListViewController.h"

EnlightenmentNewClassroomViewController::EnlightenmentNewClassroomViewController(QObject *parent)
    : UniversalViewController(parent)
{
}

void EnlightenmentNewClassroomViewController::viewDidLoad()
{
    UniversalViewController::viewDidLoad();
    // Title, icon and category of a button share one index, so an entry added, removed or moved
    // here needs the same change in the other two lists. The loop below runs over the titles and
    // reads the icons with at(), which must not go past their end.
    m_titleButtonArray = {QStringLiteral("睡前故事"), QStringLiteral("儿歌童谣"), QStringLiteral("故事王国"),
                          QStringLiteral("国学启蒙"), QStringLiteral("唐诗宋词"), QStringLiteral("儿童绘本"),
                          QStringLiteral("宝宝英语"), QStringLiteral("科普益智"), QStringLiteral("学前课堂")};
    m_imgsButtonArray = {QStringLiteral("bedtimestories_icon.png"), QStringLiteral("childrensongs_icon.png"),
                         QStringLiteral("storykingdom_icon.png"),   QStringLiteral("chineseclassics_icon.png"),
                         QStringLiteral("tangandsong_icon.png"),    QStringLiteral("childrenspicturebooks_icon.png"),
                         QStringLiteral("babyenglish_icon.png"),    QStringLiteral("popularsciencepuzzle_icon.png"),
                         QStringLiteral("Preschool class_icon .png")};
    // The service's order of the nine categories is the grid's.
    m_nextArr = ResourceSpeciesList::earlyEducationCategories();

    initNavigationItem(QStringLiteral("启蒙教育"));
    const QPointer<EnlightenmentNewClassroomViewController> screen(this);
    navigationItem()->setLeftBarButtonItem(BwkUIKit::imageBarButton(QStringLiteral("back_bth.png"), [screen] {
        if (screen)
            screen->popViewController();
    }));
    navigationItem()->setRightBarButtonItem(SquareKindSwitch::searchAndHistoryItem(
        [screen] {
            if (screen)
                screen->searchButtonAction();
        },
        [screen] {
            if (screen)
                screen->timeButtonAction();
        }));

    // Single precision, as the grid has always been measured.
    const float w = (float(platform::Screen::main().bounds().width()) - 20.0f) / 3.0f;
    // The 20 points taken off the width are four gaps of 5. On a screen 320 wide w is 100; button
    // 4 has column 4 % 3 = 1 and row 4 / 3 = 1, so it sits at x 110, y 110.
    for (int i = 0; i < m_titleButtonArray.size(); ++i) {
        auto *button = new TabBarItem(QRectF(5 + (w + 5) * (i % 3), 5 + 105 * (i / 3), w, 100));
        button->setImage(platform::Image::named(m_imgsButtonArray.at(i)), platform::Button::Normal);
        button->setTitle(m_titleButtonArray.at(i), platform::Button::Normal);
        button->setBorderColor(Qt::white);
        button->setBorderWidth(1);
        button->setCornerRadius(10);
        // nextButtonAction subtracts the same base to get the index back.
        button->setTag(kCategoryButtonTag + i);
        button->addTarget(platform::Control::Event::TouchUpInside, [screen](platform::Control *sender) {
            if (screen)
                screen->nextButtonAction(sender);
        });
        view()->addSubview(button);
    }
}

void EnlightenmentNewClassroomViewController::searchButtonAction()
{
    if (navigationController())
        navigationController()->pushViewController(new SearchSquareViewController, true);
}

void EnlightenmentNewClassroomViewController::timeButtonAction()
{
    if (navigationController())
        navigationController()->pushViewController(new SquareListsHistoryViewController, true);
}

void EnlightenmentNewClassroomViewController::nextButtonAction(platform::Control *sender)
{
    // A null sender becomes -1 and fails the range check. The limit is the number of categories,
    // not of titles, so a button without a category does nothing.
    const int index = sender ? sender->tag() - kCategoryButtonTag : -1;
    if (index < 0 || index >= m_nextArr.size() || !navigationController())
        return;
    auto *list = new SquareVedioListViewController;
    // Set before the push, so the list knows its category by the time it is shown.
    list->setNextStringData(m_nextArr.at(index));
    list->setIsVedio(true);
    navigationController()->pushViewController(list, true);
}

void EnlightenmentNewClassroomViewController::popViewController()
{
    if (navigationController())
        navigationController()->popViewController(true);
}
