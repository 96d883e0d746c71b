#pragma once

// Phone calls, text messages, adding a contact, clearing the caches folder and the
// load-failure alert, for the settings and address-book screens.

#include <QUrl>
#include <QVariant>

#include <memory>

class ToolClass {
public:
    static std::unique_ptr<ToolClass> toolClass() { return std::make_unique<ToolClass>(); }

    // Devices that cannot phone get the HUD error "当前设备不能打电话!"; others are asked to
    // confirm a call of the number.
    void makePhoneCallWithPhoneNumber(const QString &number);
    // The same test ("当前设备不能发短信!"), then the message composer for the number.
    void makePhoneSmsWithPhoneNumber(const QString &number);
    // Keeps the contact ("companyname" as first name, "contactman" as last name, "tel" as
    // main phone, "address" as work street) as a vCard in Library/AddressBook; the HUD
    // reports "联系人添加成功" only when the card was written. Nothing for nil.
    void addContactToListWithInfomation(const QVariant &information);
    // Empties Library/Caches (what cannot be removed stays), then reports success.
    void clearCache();
    // "失败" / "读取数据失败" with one "OK" button.
    void showAlertView();

    // The folder the contacts go to.
    static QString addressBookPath();
    // The number as a URL path: everything but digits, "+", "*" and "#" %-encoded, so that
    // a number from server data cannot change what the URL does.
    static QString encodedNumber(const QString &number);
    // "<scheme>:<encoded number>".
    static QUrl numberUrl(const QString &scheme, const QString &number);

private:
    bool deviceCanPhone() const;
};
