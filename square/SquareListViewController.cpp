/*
 * Loads the subcategories of one parent species and lets the user narrow the choice to a single
 * code, which the next screen receives. viewDidLoad() sets up an empty table and schedules the
 * request; the reply is cut into groups and reloads the table, while a failure shows an error
 * text. Table sections run one ahead of m_listDetailArray, because section 0 holds the single row
 * for the whole parent. A tap on a row and a tap on its text button both end in selectRow(), which
 * keeps m_selectNum and m_nextString in step for nextPressed().
 */
#include "square/SquareListViewController.h"

#include "core/foundation/BwkUIKit.h"
#include "platform/foundation/Dispatch.h"
#include "platform/ui/Color.h"
#include "platform/ui/Font.h"
#include "platform/ui/Image.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/NavigationItem.h"
#include "platform/ui/ProgressHUD.h"
#include "platform/ui/Screen.h"
#include "platform/ui/TableViewCell.h"
#include "square/ResourceServiceRequest.h"
#include "square/SquareMoreViewController.h"
#include "widgets/CustomButton.h"

const QString SquareListViewController::kAllRowTitle = QStringLiteral("全部");
const QString SquareListViewController::kDoneTitle = QStringLiteral("完成");

namespace {

const QString squareListCellIdentifier = QStringLiteral("FirstCellIdentifier");
const QString squareListFailedText = QStringLiteral("网络请求失败，请您重试");

QColor squareListBackground()
{
    return platform::Color::rgb(236, 246, 245);
}

} // namespace

SquareListViewController::SquareListViewController(QObject *parent) : UniversalViewController(parent) {}

qreal SquareListViewController::usableHeight()
{
    return platform::Screen::main().bounds().height();
}

void SquareListViewController::viewDidLoad()
{
    UniversalViewController::viewDidLoad();
    // The callbacks below can run after the screen is gone, so they hold it weakly and test it
    // before use.
    const QPointer<SquareListViewController> self(this);
    navigationItem()->setLeftBarButtonItem(BwkUIKit::imageBarButton(QStringLiteral("back_bth.png"), [self] {
        if (self && self->navigationController())
            self->navigationController()->popViewController(true);
    }));
    initNavigationItem(title());
    view()->setBackgroundColor(squareListBackground());

    // The table stops 20 pt above the done button, which is placed at usableHeight() - 140. With a
    // height of 568 the table ends at 408 and the button covers 428 to 463.
    m_settingsTableView = new platform::TableView(
        QRectF(0, 0, platform::Screen::main().bounds().width(), usableHeight() - 160), platform::TableView::Style::Plain);
    m_settingsTableView->setSeparatorStyle(platform::TableView::SeparatorStyle::None);
    m_settingsTableView->setBackgroundColor(platform::Color::clear());
    m_settingsTableView->setDataSource(this);
    m_settingsTableView->setDelegate(this);
    view()->addSubview(m_settingsTableView);

    m_listDetailArray.clear();
    m_selectNum.reset();
    // Without a tap the parent code itself is passed on. It is copied here, so setNextStringData()
    // has to be called before the view loads.
    m_nextString = m_nextStringData;
    platform::Dispatch::after(kSpeciesRequestDelayMs, this, [self] {
        if (self)
            self->getDataToSeivce();
    });
}

void SquareListViewController::viewWillDisappear(bool animated)
{
    // Matches the setOwner() call in getDataToSeivce(): the owner is what ties a running request
    // to this screen, so that leaving can cancel it.
    TolvaneRequest::cancelAllOwnedBy(this);
    UniversalViewController::viewWillDisappear(animated);
}

void SquareListViewController::getDataToSeivce()
{
    auto request = ResourceServiceRequest::speciesOf(m_nextStringData);
    request->setOwner(this);
    const QPointer<SquareListViewController> self(this);
    request->setFinishBlock([self](TolvaneRequest &r) {
        // The cast holds because this block is attached only to the request created above.
        const auto &reply = static_cast<ResourceServiceRequest &>(r);
        if (!self || reply.tag() != ResourceServiceRequest::kTagGet)
            return;
        // No body text comes back as an empty dictionary, which cuts like an empty text.
        const QVariant result = reply.result();
        self->getTypeRequstFinished(result.typeId() == QMetaType::QString ? result.toString() : QString());
    });
    request->setFailedBlock([self](TolvaneRequest &) {
        if (self)
            self->requestFailed();
    });
    request->startRun();
}

void SquareListViewController::requestFailed()
{
    platform::ProgressHUD::showLoadResult(platform::ProgressHUD::Kind::Error, squareListFailedText);
}

void SquareListViewController::getTypeRequstFinished(const QString &reply)
{
    // A text that cannot be cut is reported just like a failed request, and the list shown before
    // stays, since m_listDetailArray is written only after this check. A result with no groups
    // counts as a success and leaves the table without sections.
    const auto groups = SquareSpeciesCut::groups(reply);
    if (!groups) {
        requestFailed();
        return;
    }
    platform::ProgressHUD::dismissBusy();
    m_listDetailArray = *groups;
    if (m_settingsTableView)
        m_settingsTableView->reloadData();
}

platform::IndexPath SquareListViewController::chosenPath() const
{
    // Lets cellForRow() tick the first row while nothing has been chosen, without storing a
    // choice.
    return m_selectNum.value_or(platform::IndexPath{0, 0});
}

void SquareListViewController::selectRow(const platform::IndexPath &path)
{
    if (path.section == 0) {
        if (path.row != 0)
            return;
        m_nextString = m_nextStringData;
    } else {
        // Undoes the section shift: section 2, row 1 is the second entry of group 1. A group or
        // row past the end returns before anything is written, so the earlier choice and its code
        // stay together.
        const int group = path.section - 1;
        if (group >= m_listDetailArray.size() || path.row < 0 || path.row >= m_listDetailArray.at(group).size())
            return;
        m_nextString = m_listDetailArray.at(group).at(path.row).code;
    }
    m_selectNum = path;
    // The whole table is reloaded because the row chosen before has to lose its tick as well.
    if (m_settingsTableView)
        m_settingsTableView->reloadData();
}

void SquareListViewController::checkmarkButtonAction(platform::Control *sender)
{
    if (auto *button = qobject_cast<CustomButton *>(sender))
        selectRow(button->indexPath());
}

void SquareListViewController::nextPressed()
{
    if (!navigationController())
        return;
    auto *list = new SquareMoreViewController;
    // m_nextString already holds either the parent code or the chosen one, so the selection need
    // not be looked up again.
    list->setUpString(m_nextString);
    navigationController()->pushViewController(list, true);
}

void SquareListViewController::showDoneButton()
{
    // cellForRow() calls this for each row it builds, and the check keeps it to one button. While
    // the list is empty there are no rows, so the button does not appear either.
    if (m_button)
        return;
    m_button = new platform::Button(QRectF(120, usableHeight() - 140, 80, 35), platform::Button::Type::System);
    m_button->setBackgroundImage(platform::Image::named(QStringLiteral("check_other_studentprogress_n.png")));
    m_button->setTitle(kDoneTitle);
    m_button->setTitleColor(Qt::white);
    m_button->setTitleFont(platform::Font::boldSystem(18));
    const QPointer<SquareListViewController> self(this);
    m_button->addTarget(platform::Control::Event::TouchUpInside, [self](platform::Control *) {
        if (self)
            self->nextPressed();
    });
    view()->addSubview(m_button);
}

int SquareListViewController::numberOfSections(platform::TableView &)
{
    // Three groups give four sections. An empty list gives none, so the row for the whole parent
    // is not offered before the species have arrived.
    return m_listDetailArray.isEmpty() ? 0 : int(m_listDetailArray.size()) + 1;
}

int SquareListViewController::numberOfRows(platform::TableView &, int section)
{
    if (section == 0)
        return m_listDetailArray.isEmpty() ? 0 : 1;
    return section - 1 < m_listDetailArray.size() ? int(m_listDetailArray.at(section - 1).size()) : 0;
}

std::optional<qreal> SquareListViewController::heightForRow(platform::TableView &, const platform::IndexPath &)
{
    return kRowHeight;
}

platform::TableViewCell *SquareListViewController::cellForRow(platform::TableView &table, const platform::IndexPath &path)
{
    platform::TableViewCell *cell = table.dequeueReusableCell(squareListCellIdentifier);
    if (!cell) {
        cell = new platform::TableViewCell(platform::TableViewCell::Style::Default, squareListCellIdentifier);
        cell->setSelectionStyle(platform::TableViewCell::SelectionStyle::None);
    }
    // A reused row is built again from nothing, so no part of its last row stays behind.
    for (platform::View *old : cell->contentView()->subviews()) {
        // deleteLater() puts the deletion off until control is back in the event loop. That
        // matters because a tap on one of these buttons itself sets off a reload, and its handler
        // must be able to finish.
        old->removeFromSuperview();
        old->deleteLater();
    }
    cell->setBackgroundColor(squareListBackground());
    cell->contentView()->setBackgroundColor(squareListBackground());

    // The first row of each group is its heading, with a larger font and a smaller indent. It can
    // still be chosen like the others and has a code of its own.
    const bool heading = path.section == 0 || path.row == 0;
    const bool chosen = path == chosenPath();
    QString text = kAllRowTitle;
    // value() returns a default entry for a row past the end, where at() would not allow it.
    if (path.section > 0 && path.section - 1 < m_listDetailArray.size())
        text = m_listDetailArray.at(path.section - 1).value(path.row).name;

    auto *line = new platform::View(QRectF(0, 39, 320, 1));
    line->setBackgroundColor(platform::Color::gray());
    cell->contentView()->addSubview(line);

    auto *textButton = new CustomButton(QRectF(heading ? 10 : 25, 0, 180, 40));
    // The handler receives only the sender, so the button has to carry its row's path for
    // checkmarkButtonAction().
    textButton->setIndexPath(path);
    textButton->setTitle(text);
    textButton->setContentHorizontalAlignment(Qt::AlignLeft);
    textButton->setTitleFont(platform::Font::system(heading ? 16 : 13));
    textButton->setTitleColor(Qt::black);
    // "全部" takes the kit's plain green when chosen, the species rows a darker one.
    textButton->setTitleColor(path.section == 0 ? QColor(0, 255, 0) : platform::Color::rgb(0, 146, 13),
                              platform::Control::Selected);
    textButton->setSelected(chosen);
    const QPointer<SquareListViewController> self(this);
    textButton->addTarget(platform::Control::Event::TouchUpInside, [self](platform::Control *sender) {
        if (self)
            self->checkmarkButtonAction(sender);
    });
    cell->contentView()->addSubview(textButton);

    auto *mark = new platform::Button(QRectF(280, 5, 30, 30));
    mark->setImage(platform::Image::named(QStringLiteral("uncheck.png")));
    mark->setImage(platform::Image::named(QStringLiteral("check.png")), platform::Control::Selected);
    mark->setSelected(chosen);
    cell->contentView()->addSubview(mark);

    showDoneButton();
    return cell;
}

void SquareListViewController::didSelectRow(platform::TableView &, const platform::IndexPath &path)
{
    selectRow(path);
}
