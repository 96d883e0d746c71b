/*
 * Phone, message, contact and cache actions that report to the user through the HUD or an alert.
 * Calls and messages first check the device name from UIDeviceHardware, then build an encoded URL
 * and hand it to UrlOpener. A contact goes from a decoded value to a dictionary, to escaped vCard
 * text and finally to its own file in the folder that addressBookPath() creates. The class holds
 * no state, so its actions can run in any order.
 */
#include "core/foundation/ToolClass.h"

#include "core/foundation/HXJModel.h"
#include "core/foundation/StorageKit.h"
#include "core/foundation/UIDeviceHardware.h"
#include "platform/foundation/AtomicFile.h"
#include "platform/foundation/Sandbox.h"
#include "platform/foundation/UrlOpener.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/ProgressHUD.h"

#include <QUrl>
#include <QUuid>

#include <cstdio>

namespace {

// vCard text values: the characters that would end a value or a line are escaped, so data
// from a reply cannot add properties to the card.
QString vcardValue(const QVariant &value)
{
    QString text = HXJModel::toStringWithJsonValue(value);
    // The backslash has to be escaped first. Done later, it would double the backslashes the other
    // replacements add, and "a,b" would end with two of them before the comma.
    text.replace(QLatin1Char('\\'), QLatin1String("\\\\"));
    text.replace(QLatin1Char(','), QLatin1String("\\,"));
    text.replace(QLatin1Char(';'), QLatin1String("\\;"));
    // The CR LF pair is replaced before the single characters, so that one line break becomes one
    // \n escape and not two.
    text.replace(QLatin1String("\r\n"), QLatin1String("\\n"));
    text.replace(QLatin1Char('\n'), QLatin1String("\\n"));
    text.replace(QLatin1Char('\r'), QLatin1String("\\n"));
    return text;
}

bool writeContact(const QVariantMap &info)
{
    const QString first = vcardValue(info.value(QStringLiteral("companyname")));
    const QString last = vcardValue(info.value(QStringLiteral("contactman")));
    const QString tel = vcardValue(info.value(QStringLiteral("tel")));
    const QString street = vcardValue(info.value(QStringLiteral("address")));
    const QString fullName = (first + QLatin1Char(' ') + last).trimmed();
    // The single arg() call with all five texts fills the places in one pass, so a value that
    // itself contains "%2" is not taken for a placeholder. N lists the family name first, hence
    // `last` before `first`, while FN reads in the opposite order.
    const QString card = QStringLiteral("BEGIN:VCARD\r\nVERSION:3.0\r\n"
                                        "N:%1;%2;;;\r\nFN:%3\r\n"
                                        "TEL;TYPE=MAIN:%4\r\n"
                                        "ADR;TYPE=WORK:;;%5;;;;\r\n"
                                        "END:VCARD\r\n")
                             .arg(last, first, fullName, tel, street);

    // A fresh UUID names each file, so adding the same contact twice leaves two cards and
    // overwrites neither.
    const QString path = ToolClass::addressBookPath() + QLatin1Char('/')
        + QUuid::createUuid().toString(QUuid::WithoutBraces) + QStringLiteral(".vcf");
    return platform::AtomicFile::write(path, card.toUtf8());
}

} // namespace

bool ToolClass::deviceCanPhone() const
{
    // These names must match the texts in UIDeviceHardware's table letter for letter, so a change
    // there has to be repeated here. A name not listed, including an unknown identifier passed
    // through unchanged, counts as able to phone.
    static const char *const cannot[] = {"iPod Touch 1G", "iPod Touch 2G", "iPod Touch 3G", "iPod Touch 4G",
                                         "Simulator", "iPad 2 (GSM)", "iPad 2 (WiFi)", "iPad 2 (CDMA)"};
    const QString name = UIDeviceHardware::platformString();
    for (const char *model : cannot) {
        if (name == QLatin1String(model))
            return false;
    }
    return true;
}

QString ToolClass::encodedNumber(const QString &number)
{
    QString out;
    // The loop runs over UTF-8 bytes, so a character outside ASCII becomes several escapes.
    for (const char byte : number.toUtf8()) {
        if ((byte >= '0' && byte <= '9') || byte == '+' || byte == '*' || byte == '#')
            out += QLatin1Char(byte);
        else
            out += QStringLiteral("%%1").arg(uint(uchar(byte)), 2, 16, QLatin1Char('0')).toUpper();
    }
    return out;
}

QUrl ToolClass::numberUrl(const QString &scheme, const QString &number)
{
    // The number goes in the path ("sms:+86..."): a URL authority cannot hold "+" or "*".
    return QUrl(scheme + QLatin1Char(':') + encodedNumber(number), QUrl::StrictMode);
}

void ToolClass::makePhoneCallWithPhoneNumber(const QString &number)
{
    if (!deviceCanPhone()) {
        platform::ProgressHUD::showError(QStringLiteral("当前设备不能打电话!"));
        return;
    }
    platform::UrlOpener::openURL(numberUrl(QStringLiteral("telprompt"), number));
}

void ToolClass::makePhoneSmsWithPhoneNumber(const QString &number)
{
    if (!deviceCanPhone()) {
        platform::ProgressHUD::showError(QStringLiteral("当前设备不能发短信!"));
        return;
    }
    platform::UrlOpener::openURL(numberUrl(QStringLiteral("sms"), number));
}

QString ToolClass::addressBookPath()
{
    const QString path = platform::Sandbox::library() + QStringLiteral("/AddressBook");
    // The folder is requested on every call, so a caller can write into the returned path without
    // preparing it first.
    StorageKit::makeDirectory(path);
    return path;
}

void ToolClass::addContactToListWithInfomation(const QVariant &information)
{
    if (HXJModel::isNilOrNull(information))
        return;
    std::fputs("--------addToContact----Execute!!!------\n", stdout);
    std::fflush(stdout);
    const std::optional<QVariantMap> info = HXJModel::toDictionaryWithJsonValue(information);
    // The dictionary is tested first, so writeContact() is not run without one. A value that
    // yields no dictionary and a failed write end in the same error message.
    if (info && writeContact(*info))
        platform::ProgressHUD::showSuccess(QStringLiteral("联系人添加成功"));
    else
        platform::ProgressHUD::showError(QStringLiteral("联系人添加失败"));
}

void ToolClass::clearCache()
{
    // The outcome of the clearing is not looked at, so the success message appears even when some
    // files stay behind.
    StorageKit::clearDirectoryWithPath(platform::Sandbox::caches());
    platform::ProgressHUD::showSuccess(QStringLiteral("亲,缓存清理完毕!"));
}

void ToolClass::showAlertView()
{
    auto *alert = new platform::AlertView(QStringLiteral("失败"), QStringLiteral("读取数据失败"), nullptr,
                                          QStringLiteral("OK"));
    alert->show();
}
