#pragma once

// The class address book: the teachers or the parents of the current class (of the current
// child's class for a parent) in sections by initial with an a-z index bar, a name search,
// and a call or text message per contact. The me tab pushes it.
//
// A segment tap cancels the fetch still under way, so a late reply for the other segment
// never replaces the list.

#include "core/UniversalViewController.h"
#include "media/contacts/AddressBookSections.h"
#include "platform/ui/TableViewDataSource.h"
#include "platform/ui/TableViewDelegate.h"

#include <QPointer>

#include <memory>

class CustomButton;
class GetAddressBookRequest;
namespace platform {
class Button;
class MessageComposeViewController;
class RefreshHeader;
class TableView;
class TextField;
class View;
} // namespace platform

class AddressBookViewController : public UniversalViewController,
                                  public platform::TableViewDataSource,
                                  public platform::TableViewDelegate {
    Q_OBJECT
public:
    static const QString kFetchingText;   // "正在获取数据"
    static const QString kEmptyText;      // "没有查询到数据，请您重试！"
    static const QString kFailedText;     // "获取数据失败"
    static const QString kNoSmsText;      // "该设备不支持短信功能!"
    static const QString kEmptySearchText; // "亲，您未输入任何搜索内容噢"

    explicit AddressBookViewController(QObject *parent = nullptr);
    ~AddressBookViewController() override;

    void postDataToService();
    void refreshInterfaceWithArray(const QList<QXAddressBookInfo> &contacts);
    void bottomButtonAction(platform::Button *button);
    void cellButtonAction(CustomButton *button);
    void searchPerson();
    void clearSearch();
    QStringList sectionIndexTitles() const { return indexArray; }
    int sectionForSectionIndexTitle(const QString &title) const;
    void jumpToIndexTitle(const QString &title);

    int memberState = 0; // 0 teachers, 1 parents, 2 children
    int pageNumber = 1;
    QList<QXAddressBookInfo> listArray;
    AddressBookSections sections;
    QStringList indexArray;
    QList<QXAddressBookInfo> searchDataArray;
    platform::Button *parentButton = nullptr;
    platform::Button *teacherButton = nullptr;
    platform::View *colorLineView = nullptr;
    platform::TableView *tableSection = nullptr;
    platform::RefreshHeader *header = nullptr;
    platform::TextField *searchTextField = nullptr;
    QPointer<platform::MessageComposeViewController> composer;

    // Tables
    int numberOfSections(platform::TableView &table) override;
    int numberOfRows(platform::TableView &table, int section) override;
    platform::TableViewCell *cellForRow(platform::TableView &table, const platform::IndexPath &path) override;
    QString titleForHeader(platform::TableView &table, int section) override;
    QStringList sectionIndexTitles(platform::TableView &table) override;
    int sectionForSectionIndexTitle(platform::TableView &table, const QString &title, int index) override;

protected:
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;

private:
    void selectSegment(int state);
    void fetchFinished(const QList<QXAddressBookInfo> &contacts);
    void fetchFailed(const QString &message);
    void doneWithView();
    void openComposer(const QString &phone);

    std::weak_ptr<GetAddressBookRequest> m_pending;
};
